// The sound device back-end on SDL_mixer.
//
// Channels: the first kMixerVoiceChannels are reserved, one per source's main voice, so a source's
// jingle is never cut off by another source; the rest form a pool for one-shots, where the
// oldest one-shot gives way only when every pool channel is busy. The streamed voice is
// SDL_mixer's one music stream.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/core/game_object.h"

namespace ink {

namespace {

constexpr int kMixerChannels = 32;
constexpr int kMixerVoiceChannels = 8;
constexpr int kMixerShotGroup = 1;

// SDL_mixer adds the voices and clips their sum at full scale. Every level is halved so that the
// music, a jingle, a sting and a click, each at full volume and peak, stay below it together
// (the clips peak about 4 dB below full scale).
constexpr float kMasterGain = 0.5f;

int MixerLevel(float volume) {
  return static_cast<int>(
      std::lround(std::clamp(volume, 0.0f, 1.0f) * kMasterGain * MIX_MAX_VOLUME));
}

class MixerBackend final : public AudioBackend {
 public:
  MixerBackend() = default;
  ~MixerBackend() override;
  MixerBackend(const MixerBackend&) = delete;
  MixerBackend& operator=(const MixerBackend&) = delete;

  void Play(const AudioSource& source, const AudioClip& clip) override;
  void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) override;
  void Stop(const AudioSource& source) override;
  void Refresh(const AudioSource& source) override;
  void Release(const AudioSource& source) override;

 private:
  struct Channel {
    uint64_t owner = 0;  // the source that started the channel's last sound
    float scale = 1;     // that sound's share of the source's volume
  };

  Mix_Chunk* Chunk(const AudioClip& clip);
  Mix_Music* Music(const AudioClip& clip);
  int VoiceChannel(const AudioSource& source);
  static int ShotChannel();
  void Start(int channel, const AudioSource& source, const AudioClip& clip, Mix_Chunk* chunk,
             int loops, float scale);
  static int Level(const AudioSource& source, float scale) {
    return source.mute() ? 0 : MixerLevel(source.volume() * scale);
  }

  std::array<Channel, kMixerChannels> channels_{};
  std::map<uint64_t, int> voices_;  // source id to its reserved channel
  uint64_t musicOwner_ = 0;
  bool reportedVoicesFull_ = false;
  // A clip that failed to decode is kept as nullptr so that it is reported once.
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::string, Mix_Music*> musics_;
};

MixerBackend::~MixerBackend() {
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  for (auto& [path, music] : musics_)
    if (music)
      Mix_FreeMusic(music);
  for (auto& [path, chunk] : chunks_)
    if (chunk)
      Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerBackend::Chunk(const AudioClip& clip) {
  auto [it, added] = chunks_.try_emplace(clip.path(), nullptr);
  if (added) {
    it->second = Mix_LoadWAV(clip.file().c_str());
    if (!it->second)
      LogError("audio: cannot decode '{}': {}", clip.file().string(), Mix_GetError());
  }
  return it->second;
}

Mix_Music* MixerBackend::Music(const AudioClip& clip) {
  auto [it, added] = musics_.try_emplace(clip.path(), nullptr);
  if (added) {
    it->second = Mix_LoadMUS(clip.file().c_str());
    if (!it->second)
      LogError("audio: cannot stream '{}': {}", clip.file().string(), Mix_GetError());
  }
  return it->second;
}

int MixerBackend::VoiceChannel(const AudioSource& source) {
  if (auto it = voices_.find(source.id()); it != voices_.end())
    return it->second;
  for (int ch = 0; ch < kMixerVoiceChannels; ++ch) {
    bool taken = std::any_of(voices_.begin(), voices_.end(),
                             [ch](const auto& voice) { return voice.second == ch; });
    if (!taken) {
      voices_.emplace(source.id(), ch);
      return ch;
    }
  }
  if (!reportedVoicesFull_) {
    reportedVoicesFull_ = true;
    LogError("audio: more than {} sources play; '{}' shares the one-shot channels",
             kMixerVoiceChannels, source.gameObject()->Path());
  }
  return ShotChannel();
}

int MixerBackend::ShotChannel() {
  int ch = Mix_GroupAvailable(kMixerShotGroup);
  if (ch < 0)
    ch = Mix_GroupOldest(kMixerShotGroup);
  return ch < 0 ? kMixerVoiceChannels : ch;
}

void MixerBackend::Start(int channel, const AudioSource& source, const AudioClip& clip,
                         Mix_Chunk* chunk, int loops, float scale) {
  channels_[channel] = {source.id(), scale};
  // The level is set before the sound starts, so a muted source never makes a click.
  Mix_Volume(channel, Level(source, scale));
  if (Mix_PlayChannel(channel, chunk, loops) < 0)
    LogError("audio: cannot play '{}': {}", clip.path(), Mix_GetError());
}

void MixerBackend::Play(const AudioSource& source, const AudioClip& clip) {
  if (source.stream()) {
    Mix_Music* music = Music(clip);
    if (!music)
      return;
    musicOwner_ = source.id();
    Mix_VolumeMusic(Level(source, 1));
    if (Mix_PlayMusic(music, source.loop() ? -1 : 0) < 0)
      LogError("audio: cannot play '{}': {}", clip.path(), Mix_GetError());
    return;
  }
  if (Mix_Chunk* chunk = Chunk(clip))
    Start(VoiceChannel(source), source, clip, chunk, source.loop() ? -1 : 0, 1);
}

void MixerBackend::PlayOneShot(const AudioSource& source, const AudioClip& clip,
                               float volumeScale) {
  if (Mix_Chunk* chunk = Chunk(clip))
    Start(ShotChannel(), source, clip, chunk, 0, volumeScale);
}

void MixerBackend::Stop(const AudioSource& source) {
  for (int ch = 0; ch < kMixerChannels; ++ch) {
    if (channels_[ch].owner == source.id()) {
      Mix_HaltChannel(ch);
      channels_[ch].owner = 0;
    }
  }
  if (musicOwner_ == source.id()) {
    Mix_HaltMusic();
    musicOwner_ = 0;
  }
}

void MixerBackend::Refresh(const AudioSource& source) {
  for (int ch = 0; ch < kMixerChannels; ++ch)
    if (channels_[ch].owner == source.id())
      Mix_Volume(ch, Level(source, channels_[ch].scale));
  if (musicOwner_ == source.id())
    Mix_VolumeMusic(Level(source, 1));
}

void MixerBackend::Release(const AudioSource& source) {
  Stop(source);
  voices_.erase(source.id());
}

}  // namespace

std::unique_ptr<AudioBackend> Audio::OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogError("audio: no sound device ({}); the game plays silently", SDL_GetError());
    return nullptr;
  }
  // Without Ogg support .ogg clips report that they cannot be decoded; .wav clips still play.
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    LogError("audio: no sound device ({}); the game plays silently", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kMixerChannels);
  Mix_ReserveChannels(kMixerVoiceChannels);
  Mix_GroupChannels(kMixerVoiceChannels, kMixerChannels - 1, kMixerShotGroup);
  return std::make_unique<MixerBackend>();
}

}  // namespace ink
