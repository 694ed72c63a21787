/*
 * Turns requests made on a source into calls on the current back-end, and resolves clip names to
 * files through a cache. A play or one-shot first passes the empty-name and active checks, then
 * the clip lookup, and reaches the back-end only with a clip in hand. The installed back-end and
 * the cache are shared by all sources, and a run-state reset clears both.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <map>

#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/content/resources.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"

namespace ink {

INK_REGISTER_COMPONENT(AudioSource);

namespace {

class SilentBackend final : public AudioBackend {
 public:
  void Play(const AudioSource&, const AudioClip&) override {}
  void PlayOneShot(const AudioSource&, const AudioClip&, float) override {}
  void Stop(const AudioSource&) override {}
  void Refresh(const AudioSource&) override {}
  void Release(const AudioSource&) override {}
};

SilentBackend silent_backend;
std::unique_ptr<AudioBackend> installed_backend;
// A missing clip is remembered as nullptr so that it is reported once.
std::map<std::string, std::shared_ptr<const AudioClip>> clip_cache;

// After a reset, sources fall back to the silent back-end, and a clip that was missing is looked
// up and reported anew.
INK_RUN_STATE_RESET([] {
  installed_backend.reset();
  clip_cache.clear();
});

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& path) {
  if (auto it = clip_cache.find(path); it != clip_cache.end())
    return it->second;
  std::shared_ptr<const AudioClip> clip;
  if (!Resources::IsSafePath(path)) {
    LogError("audio: '{}' is not a clip path", path);
  } else if (auto file = Resources::Locate("sounds/" + path, {".ogg", ".wav"})) {
    clip = std::make_shared<AudioClip>(path, *file);
  } else {
    LogError("audio: no clip 'sounds/{}' (.ogg or .wav) in the resources", path);
  }
  // Both failure branches arrive here with a null clip, so the next call for that path returns
  // from the cache without logging.
  clip_cache.emplace(path, clip);
  return clip;
}

void AudioSource::SetVolume(float volume) {
  // The field is stored before `Refresh`, which receives only the source and reads the new level
  // from it.
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  Audio::Backend().Refresh(*this);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  Audio::Backend().Refresh(*this);
}

bool AudioSource::CanPlay(const std::string& clip) const {
  if (isActiveAndEnabled())
    return true;
  LogError("audio: '{}' not played: source '{}' is inactive", clip, gameObject()->Path());
  return false;
}

void AudioSource::Play() {
  // The empty check comes first, so a source without a clip returns quietly even when it is
  // inactive.
  if (clip_.empty() || !CanPlay(clip_))
    return;
  if (auto clip = AudioClip::Load(clip_))
    Audio::Backend().Play(*this, *clip);
}

void AudioSource::PlayOneShot(const std::string& path, float volumeScale) {
  if (path.empty() || !CanPlay(path))
    return;
  // With a source volume of 0.5, a scale of 3 is cut to 1 and the sound plays at 0.5.
  if (auto clip = AudioClip::Load(path))
    Audio::Backend().PlayOneShot(*this, *clip, std::clamp(volumeScale, 0.0f, 1.0f));
}

void AudioSource::Stop() {
  Audio::Backend().Stop(*this);
}

void AudioSource::Fields(FieldVisitor& v) {
  v.Field("clip", clip_);
  v.Field("volume", volume_);
  v.Field("mute", mute_);
  v.Field("loop", loop_);
  v.Field("stream", stream_);
}

void AudioSource::OnDisable() {
  // `Stop` has no active check, so it still reaches the back-end while the source is being
  // disabled.
  Stop();
}

void AudioSource::OnDestroy() {
  Audio::Backend().Release(*this);
}

namespace Audio {

AudioBackend& Backend() {
  // The reference holds only until the next install or reset, so callers fetch it for each
  // request.
  return installed_backend ? *installed_backend : silent_backend;
}

void Install(std::unique_ptr<AudioBackend> backend) {
  installed_backend = std::move(backend);
}

}  // namespace Audio

}  // namespace ink
