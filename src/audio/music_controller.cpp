/*
 * Plays music, jingles, effects, button clicks and the pen's loop through four audio sources held
 * by one controller that outlives scene changes. Most calls fetch their source through `Source` or
 * `WithClip`, which log what is missing and return nullptr, so the sound is skipped and the game
 * goes on. Jingles and effects share `soundOther`, so stopping a jingle acts on the source of
 * both. The pen works differently: `SoundPen` only reports distance, and `Update` turns it into a
 * volume and starts or stops the loop.
 */
#include "audio/music_controller.h"

#include "data/data_param.h"
#include "data/datacontroller.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/base/run_state.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/ui/ui_controls.h"
#include "telemetry/event_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(MusicController);

Ref<MusicController> MusicController::instance;
INK_RUN_STATE_RESET([] { MusicController::instance.Reset(); });

namespace {
// The music's volume under the result popup's jingle.
constexpr float kDuckedMusicVolume = 0.3f;
}  // namespace

void MusicController::Fields(FieldVisitor& v) {
  v.Field("datacontrol", datacontrol);
  v.Field("music", music);
  v.Field("soundOther", soundOther);
  v.Field("soundBtnClick", soundBtnClick);
  v.Field("pen", pen);
  v.Field("bgsCl", bgsCl);
  v.Field("finishToLoseCl", finishToLoseCl);
  v.Field("finishToWinCl", finishToWinCl);
  v.Field("popupWinCl", popupWinCl);
  v.Field("soundBtn", soundBtn);
  v.Field("soundWinObj", soundWinObj);
  v.Field("soundLoseObj", soundLoseObj);
  v.Field("soundcountTime", soundcountTime);
  v.Field("soundJumpPortal", soundJumpPortal);
  v.Field("soundRock", soundRock);
  v.Field("soundSaw", soundSaw);
  v.Field("soundShoot", soundShoot);
  v.Field("soundCrack", soundCrack);
  v.Field("soundBreak", soundBreak);
  v.Field("soundFan", soundFan);
  v.Field("soundBounce", soundBounce);
  v.Field("soundPen", soundPen);
}

void MusicController::Awake() {
  if (instance) {
    // The first controller keeps playing; this copy and its sources never start.
    DestroyImmediate(gameObject());
    return;
  }
  instance = this;
  DontDestroyOnLoad(gameObject());
}

void MusicController::Start() {
  ChangeSettingSound();
  ChangeSettingMusic();
}

// On nullptr the callers leave the mute state as it is.
const SaveData* MusicController::Settings() const {
  Datacontroller* data = datacontrol ? datacontrol.get() : Datacontroller::instance.get();
  if (!data) {
    LogError("MusicController: no persistence controller; the sound settings are not known");
    return nullptr;
  }
  return &data->saveData;
}

// The null is logged here but still returned, so each caller must test the result.
AudioSource* MusicController::Source(const Ref<AudioSource>& source, const char* field) const {
  if (!source)
    LogError("MusicController: '{}' has no audio source", field);
  return source.get();
}

AudioSource* MusicController::WithClip(const Ref<AudioSource>& source, const char* sourceField,
                                       const std::vector<std::string>& clips,
                                       const char* clipsField, int32_t index) {
  // Checked before the source is touched: a bad index leaves the clip that is set, and whatever
  // plays, as they were.
  if (index < 0 || static_cast<size_t>(index) >= clips.size()) {
    LogError("MusicController: no clip {} in '{}' ({} clips)", index, clipsField, clips.size());
    return nullptr;
  }
  AudioSource* s = Source(source, sourceField);
  if (s)
    s->SetClip(clips[index]);
  return s;
}

void MusicController::OneShot(const std::string& clip) {
  if (AudioSource* s = Source(soundOther, "soundOther"))
    s->PlayOneShot(clip);
}

void MusicController::Stop(const Ref<AudioSource>& source, const char* field) {
  if (AudioSource* s = Source(source, field))
    s->Stop();
}

void MusicController::SetSoundMuted(bool muted) {
  if (AudioSource* s = Source(soundOther, "soundOther"))
    s->SetMute(muted);
  if (AudioSource* s = Source(soundBtnClick, "soundBtnClick"))
    s->SetMute(muted);
  if (AudioSource* s = Source(pen, "pen"))
    s->SetMute(muted);
}

void MusicController::SetMusicMuted(bool muted) {
  if (AudioSource* s = Source(music, "music"))
    s->SetMute(muted);
}

void MusicController::ChangeSettingSound() {
  if (const SaveData* settings = Settings())
    SetSoundMuted(settings->offsound);
}

void MusicController::ChangeSettingMusic() {
  if (const SaveData* settings = Settings())
    SetMusicMuted(settings->offmusic);
}

// The saved settings are not changed, so `ChangeSettingSound` later brings back the player's own
// choice.
void MusicController::MuteAllSound() {
  SetSoundMuted(true);
}

void MusicController::MuteAllMusic() {
  SetMusicMuted(true);
}

void MusicController::PlaySoundBG(bool play, int32_t index) {
  if (!play) {
    Stop(music, "music");
    return;
  }
  if (AudioSource* s = WithClip(music, "music", bgsCl, "bgsCl", index)) {
    // Undoes the ducking of `PlaySoundWinPopUp`, which otherwise stays on the source.
    s->SetVolume(1);
    s->Play();
  }
}

void MusicController::StopAllMusic() {
  Stop(music, "music");
}

// Reaches `soundOther` only; music, button clicks and the pen's loop go on.
void MusicController::StopAllSound() {
  PlaySoundFinishToLose(false, 0);
  PlaySoundFinishToWin(false, 0);
  Stop(soundOther, "soundOther");
}

void MusicController::PlaySoundFinishToLose(bool play, int32_t index) {
  if (!play) {
    Stop(soundOther, "soundOther");
    return;
  }
  // A level without a jingle is normal, so it leaves before `WithClip` would log the index as an
  // error.
  if (index < 0)
    return;
  if (AudioSource* s = WithClip(soundOther, "soundOther", finishToLoseCl, "finishToLoseCl", index))
    s->Play();
}

void MusicController::PlaySoundFinishToWin(bool play, int32_t index) {
  if (!play) {
    Stop(soundOther, "soundOther");
    return;
  }
  if (index < 0 || DataParam::playSoundWin)
    return;
  if (AudioSource* s = WithClip(soundOther, "soundOther", finishToWinCl, "finishToWinCl", index)) {
    s->Play();
    // Set only once a jingle has really started, so a call that found no clip or source does not
    // use up the one play.
    DataParam::playSoundWin = true;
  }
}

void MusicController::PlaySoundWinPopUp(bool play) {
  if (!play) {
    Stop(soundOther, "soundOther");
    return;
  }
  // The music is ducked before a jingle is chosen, so it goes quiet even when none can be played.
  if (AudioSource* s = Source(music, "music"))
    s->SetVolume(kDuckedMusicVolume);
  // With an empty list no index passes the check in `WithClip`, which logs it and plays nothing.
  int32_t index = Random::Range(0, static_cast<int>(popupWinCl.size()));
  if (AudioSource* s = WithClip(soundOther, "soundOther", popupWinCl, "popupWinCl", index))
    s->Play();
}

void MusicController::SoundWinLoseObj(bool win) {
  OneShot(win ? soundWinObj : soundLoseObj);
}

void MusicController::SoundRock() {
  OneShot(soundRock);
}

void MusicController::SoundSaw() {
  OneShot(soundSaw);
}

void MusicController::SoundCountTime() {
  OneShot(soundcountTime);
}

void MusicController::SoundJumpPortal() {
  OneShot(soundJumpPortal);
}

void MusicController::SoundShoot() {
  OneShot(soundShoot);
}

void MusicController::SoundCrack() {
  OneShot(soundCrack);
}

void MusicController::SoundBreak() {
  OneShot(soundBreak);
}

void MusicController::SoundFan() {
  OneShot(soundFan);
}

void MusicController::SoundBounce() {
  OneShot(soundBounce);
}

void MusicController::SoundClickButton() {
  if (AudioSource* s = Source(soundBtnClick, "soundBtnClick"))
    s->PlayOneShot(soundBtn);
  const SaveData* settings = Settings();
  // The click has already sounded by now; unknown settings or a later session only skip the event.
  if (!settings || settings->session != 1)
    return;
  std::string selected = EventSystem::selectedName();
  // With no control selected the event is "click_button_none".
  EventController::FLOW_FIRST_OPEN("click_button_" + (selected.empty() ? "none" : selected));
}

// Makes no sound itself: the distance is held in `penVoice_` until the next `Update`.
void MusicController::SoundPen(float distance) {
  penVoice_.Drawn(distance);
}

void MusicController::Update() {
  // Advanced on every frame, even without a pen source, and by unscaled time, so slowing or
  // stopping the game's clock does not hold up the pen's fade.
  float volume = penVoice_.Advance(Time::unscaledDeltaTime());
  // A missing pen source was reported when the settings were first applied.
  AudioSource* s = pen.get();
  if (!s || (volume <= 0 && !penPlaying_))
    return;
  // The voice has just fallen silent while the loop still runs, so the loop is stopped once; later
  // silent frames return above.
  if (volume <= 0) {
    StopPen();
    return;
  }
  // Set before `Play`, so the loop does not start at the level left from the last stroke, which
  // `StopPen` put at 0.
  s->SetVolume(volume);
  // The loop is started once per sounding stretch; calling `Play` on every frame would keep asking
  // for a new start.
  if (!penPlaying_) {
    s->SetClip(soundPen);
    s->Play();
    penPlaying_ = true;
  }
}

void MusicController::OnApplicationPause(bool paused) {
  // A hidden game runs no frames, so the pen would go on at its last level until it came back.
  if (paused)
    StopPen();
}

void MusicController::StopPen() {
  // A fresh voice drops any distance not yet played, so the pen does not sound again by itself
  // after a pause.
  penVoice_ = PenVoice{};
  if (penPlaying_ && pen) {
    pen->SetVolume(0);
    pen->Stop();
  }
  // Cleared even when the source is gone, so that a source linked later is started anew.
  penPlaying_ = false;
}

void MusicController::SoundImpact(const std::string& clip, float speed, uint64_t body) {
  // For example, speed 5.5 gives about 0.75. After an admitted hit, one 0.04 s later is dropped
  // whatever its body; one 0.1 s later is heard only from another body.
  float volume = ImpactVolume(speed);
  // A hit too soft to hear does not hold off the next one.
  if (volume <= 0 || !impacts_.Admit(body, Time::unscaledTime()))
    return;
  if (AudioSource* s = Source(soundOther, "soundOther"))
    s->PlayOneShot(clip, volume);
}

}  // namespace ink
