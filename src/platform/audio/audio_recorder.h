#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace ink {

/// One request that a source made of the back-end.
struct AudioEvent {
  enum class Kind { kPlay, kOneShot, kStop, kRefresh };
  Kind kind;
  /// The name of the source's object.
  std::string source;
  /// The clip of a play or one-shot; empty otherwise.
  std::string clip;
  /// The source's volume, × the one-shot's scale for a one-shot.
  float volume = 1;
  bool muted = false;
  bool loop = false;
};

/// A back-end that plays nothing and records every request, for tests.
class AudioRecorder final : public AudioBackend {
 public:
  /// Installs a new recorder as the back-end; it lives until the next install or run-state reset.
  static AudioRecorder& Install();

  const std::vector<AudioEvent>& events() const { return events_; }
  /// The clips of the plays and one-shots of the source named `source` (of every source when
  /// empty), in order.
  std::vector<std::string> Played(const std::string& source = {}) const;
  /// As `Played`, but only those that started audible: not muted and above volume 0.
  std::vector<std::string> Heard(const std::string& source = {}) const;
  void Clear() { events_.clear(); }

  void Play(const AudioSource& source, const AudioClip& clip) override;
  void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) override;
  void Stop(const AudioSource& source) override;
  void Refresh(const AudioSource& source) override;
  void Release(const AudioSource&) override {}

 private:
  void Record(AudioEvent::Kind kind, const AudioSource& source, std::string clip, float scale);
  std::vector<std::string> Clips(const std::string& source, bool audibleOnly) const;

  std::vector<AudioEvent> events_;
};

}  // namespace ink
