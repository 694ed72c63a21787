#pragma once

#include <string>
#include <vector>

#include "audio/impact_gate.h"
#include "audio/pen_voice.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace ink {

class AudioSource;
class Datacontroller;
struct SaveData;

/// The game's only sound player: background music, the level's end jingles, the result popup's
/// jingle, short effects and button clicks, muted as the player's settings say. One instance
/// lives from the first scene to the end of the run; a copy brought by a later scene destroys
/// itself at creation. Clips are named by their path under sounds/.
class MusicController : public Component {
  INK_COMPONENT(MusicController)
 public:
  /// The live controller.
  static Ref<MusicController> instance;

  /// The persistence controller, whose saved record holds the settings; when not linked, its
  /// shared instance.
  Ref<Datacontroller> datacontrol;
  /// Background music.
  Ref<AudioSource> music;
  /// Jingles and effects.
  Ref<AudioSource> soundOther;
  /// Button clicks.
  Ref<AudioSource> soundBtnClick;
  /// The pen's loop while a line is drawn; muted with the effects.
  Ref<AudioSource> pen;
  /// Background tracks: 0 for the menu and loading screens, 1 for the play scene.
  std::vector<std::string> bgsCl;
  /// Level-lost and level-won jingles, chosen by an index that the level supplies.
  std::vector<std::string> finishToLoseCl;
  std::vector<std::string> finishToWinCl;
  /// Win jingles of the result popup, one chosen at random.
  std::vector<std::string> popupWinCl;
  std::string soundBtn;
  std::string soundWinObj;
  std::string soundLoseObj;
  std::string soundcountTime;
  std::string soundJumpPortal;
  std::string soundRock;
  std::string soundSaw;
  /// A shooter fires.
  std::string soundShoot;
  /// A breakable cracks, and breaks.
  std::string soundCrack;
  std::string soundBreak;
  /// A fan blows something away; a bouncer kicks.
  std::string soundFan;
  std::string soundBounce;
  /// The pen on paper, a seamless loop.
  std::string soundPen;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  /// Follows the pen's speed.
  void Update() override;
  void OnApplicationPause(bool paused) override;

  /// Jingles, effects and clicks muted exactly when `offsound` is set.
  void ChangeSettingSound();
  /// Music muted exactly when `offmusic` is set.
  void ChangeSettingMusic();
  /// Mutes jingles, effects and clicks, whatever the settings (while a full-screen ad shows).
  void MuteAllSound();
  void MuteAllMusic();
  /// Starts background track `index` from its beginning at full volume, or stops the music.
  void PlaySoundBG(bool play, int32_t index);
  void StopAllMusic();
  /// Stops the jingles and effects.
  void StopAllSound();
  /// The level-lost jingle `index` (below 0: none), on every call; `play` false stops it.
  void PlaySoundFinishToLose(bool play, int32_t index);
  /// The level-won jingle `index` (below 0: none), at most once until the play scene clears
  /// `playSoundWin`; `play` false stops it.
  void PlaySoundFinishToWin(bool play, int32_t index);
  /// A random result-popup jingle, with the music ducked to 0.3 until the next background
  /// track; `play` false stops it.
  void PlaySoundWinPopUp(bool play);
  /// The short win or lose sting, over whatever plays.
  void SoundWinLoseObj(bool win);
  void SoundRock();
  void SoundSaw();
  void SoundCountTime();
  void SoundJumpPortal();
  void SoundShoot();
  void SoundCrack();
  void SoundBreak();
  void SoundFan();
  void SoundBounce();
  /// The click; during the first run of the app also the funnel event naming the control.
  void SoundClickButton();
  /// The line being drawn grew by `distance` world units: the pen sounds as fast as it moves
  /// and falls silent a moment after it stops.
  void SoundPen(float distance);
  /// Something hit the line or the ground at `speed`: `clip` as loud as the hit is hard, unless
  /// too soft to hear or too close after another hit (of any body, or of the same `body`).
  void SoundImpact(const std::string& clip, float speed, uint64_t body);

 private:
  const SaveData* Settings() const;
  AudioSource* Source(const Ref<AudioSource>& source, const char* field) const;
  /// `source` with element `index` of `clips` as its clip; nullptr when either is missing.
  AudioSource* WithClip(const Ref<AudioSource>& source, const char* sourceField,
                        const std::vector<std::string>& clips, const char* clipsField,
                        int32_t index);
  void OneShot(const std::string& clip);
  void SetSoundMuted(bool muted);
  void SetMusicMuted(bool muted);
  void Stop(const Ref<AudioSource>& source, const char* field);
  void StopPen();

  PenVoice penVoice_;
  bool penPlaying_ = false;
  ImpactGate impacts_;
};

}  // namespace ink
