#pragma once

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/animation/clip_clock.h"
#include "platform/animation/state_clips.h"
#include "platform/core/component.h"

namespace ink {

/// Plays the named states of a state file on a panel: each layer plays one state at a time,
/// moving, scaling and fading the keyed objects below the player's object and calling the state's
/// events as named operations on the player's object (see operations.h). States advance in `Update`
/// with the game's scaled time (a time scale of 0 holds them), and their events are called from
/// there. A state that does not loop holds its last pose when it ends and stays the layer's state.
class StatePlayer : public Component {
  INK_COMPONENT(StatePlayer)
 public:
  /// Resource path of the state file ("animations/GamePlayPanel").
  std::string states;
  /// Played each time the player becomes enabled; empty plays nothing until asked.
  std::string defaultState;
  /// Speed of every layer, on top of the game's time scale.
  float speed = 1;
  /// Advances in real time, whatever the time scale (a panel shown while the game is frozen).
  bool unscaledTime = false;

  /// Plays `state` from `normalizedTime` (0 its start, 1 its end) on `layer`, or on the layer
  /// the state belongs to when `layer` is -1, restarting it when it is already playing. An
  /// unknown state (or a layer it does not belong to) changes nothing and writes one
  /// diagnostic line.
  void Play(const std::string& state, int layer = -1, float normalizedTime = 0);
  bool HasState(const std::string& state) const;
  /// The state of `layer`, or empty.
  std::string CurrentState(int layer = 0) const;
  /// Time into the state of `layer` in lengths of its clip (past 1 once a looping state has
  /// gone round), or 0 when the layer plays nothing.
  float NormalizedTime(int layer = 0) const;
  /// The state of `layer` has not yet reached its end (a looping state never does).
  bool IsPlaying(int layer = 0) const;

  /// "Play" (state): plays the state from its start, so buttons and state events can start
  /// states by name.
  bool CallOperation(std::string_view name, const std::string& arg) override;
  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;

 private:
  struct Target {
    const StateTrack* track;
    Ref<GameObject> object;
  };
  struct Layer {
    const StateClip* clip = nullptr;
    ClipClock clock;
    std::vector<Target> targets;
    uint64_t serial = 0;
  };

  void PlayFromStart(const std::string& state) { Play(state); }
  const StateClipSet* Set() const;
  void Bind(Layer& layer);
  void Pose(const Layer& layer);

  mutable std::shared_ptr<const StateClipSet> set_;
  mutable bool loaded_ = false;
  std::array<Layer, StateClipSet::kMaxLayers> layers_;
  uint64_t nextSerial_ = 1;
  // Content faults already reported, so that a replayed state reports each once.
  std::set<std::string> reported_;
};

}  // namespace ink
