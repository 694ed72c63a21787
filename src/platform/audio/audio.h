#pragma once

// audio: sound clips, sources and the mixer, and haptics. Uses base, core and content.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/component.h"

namespace ink {

/// A sound file under `sounds/` of the resources, named by its path there without extension
/// ("click", "jingles/win_0"). Clips are looked up once per run and cached.
class AudioClip {
 public:
  AudioClip(std::string path, std::filesystem::path file)
      : path_(std::move(path)), file_(std::move(file)) {}

  /// The clip `path` names: sounds/<path>.ogg, else sounds/<path>.wav. Nullptr when there is
  /// none or the path is not a plain relative path; that writes one diagnostic line per path.
  static std::shared_ptr<const AudioClip> Load(const std::string& path);

  const std::string& path() const { return path_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  std::string path_;
  std::filesystem::path file_;
};

/// Plays clips for its object. The main voice plays one clip at a time and `Play` restarts it;
/// one-shots overlap the main voice and each other without replacing its clip. A muted source
/// keeps playing silently, so unmuting makes it audible where it is. Volume and mute apply to
/// everything the source plays, at once.
class AudioSource : public Component {
  INK_COMPONENT(AudioSource)
 public:
  const std::string& clip() const { return clip_; }
  /// The clip that the next `Play` starts; what plays now goes on.
  void SetClip(std::string path) { clip_ = std::move(path); }
  float volume() const { return volume_; }
  /// Clamped to 0..1.
  void SetVolume(float volume);
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  /// The main voice starts over when its clip ends.
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  /// The main voice is streamed from its file rather than decoded up front, as music is. Only one
  /// streamed voice plays at a time: a second one takes over from the first.
  bool stream() const { return stream_; }
  void SetStream(bool stream) { stream_ = stream; }

  /// Starts `clip` on the main voice from its beginning. Nothing plays on an inactive source,
  /// without a clip, or when the clip is missing.
  void Play();
  /// Plays `clip` once beside what the source plays, at `volume` × `volumeScale`.
  void PlayOneShot(const std::string& clip, float volumeScale = 1);
  /// Stops the main voice and every one-shot of the source.
  void Stop();

  void Fields(FieldVisitor& v) override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool CanPlay(const std::string& clip) const;

  std::string clip_;
  float volume_ = 1;
  bool mute_ = false;
  bool loop_ = false;
  bool stream_ = false;
};

/// Where audio sources send their sound: the sound device, silence, or a recorder in tests.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts `clip` on the source's main voice from its beginning, replacing what it played.
  virtual void Play(const AudioSource& source, const AudioClip& clip) = 0;
  /// Starts `clip` once beside what the source plays, at its volume × `volumeScale`.
  virtual void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) = 0;
  /// Stops everything the source plays.
  virtual void Stop(const AudioSource& source) = 0;
  /// The source's volume or mute flag changed; applies it to what the source plays now.
  virtual void Refresh(const AudioSource& source) = 0;
  /// The source is going away: stops it and forgets it.
  virtual void Release(const AudioSource& source) = 0;
};

namespace Audio {

/// The back-end that sources play through: silence unless one is installed. Each run-state
/// reset returns to silence.
AudioBackend& Backend();
/// Makes `backend` the one sources play through (nullptr: silence), closing the previous one.
void Install(std::unique_ptr<AudioBackend> backend);
/// The sound device through SDL_mixer; `SDL_AUDIODRIVER` picks the driver ("dummy" for headless
/// runs). Nullptr, with one diagnostic line, when there is no usable device.
std::unique_ptr<AudioBackend> OpenDevice();

}  // namespace Audio

/// Plays through the sound device while it lives; the game is silent again afterwards.
class ScopedAudioDevice {
 public:
  ScopedAudioDevice() { Audio::Install(Audio::OpenDevice()); }
  ~ScopedAudioDevice() { Audio::Install(nullptr); }
  ScopedAudioDevice(const ScopedAudioDevice&) = delete;
  ScopedAudioDevice& operator=(const ScopedAudioDevice&) = delete;
};

}  // namespace ink
