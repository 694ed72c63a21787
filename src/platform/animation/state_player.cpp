/*
 * Plays named state clips, at most one per layer, on the player's object and those below it. Play
 * picks the clip, restarts the layer's clock, binds each track to its target object and poses at
 * once, so the new state shows without waiting for Update. Update advances each layer, writes the
 * pose and then calls the operations of the events it passed. Since an operation can call back
 * into the player, each Play stamps its layer with a new serial that Update compares after every
 * call.
 */
#include "platform/animation/state_player.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/operations.h"
#include "platform/core/time.h"
#include "platform/render/alpha_group.h"
#include "platform/ui/ui.h"

namespace ink {

INK_REGISTER_COMPONENT(StatePlayer);

void StatePlayer::Fields(FieldVisitor& v) {
  v.Field("states", states);
  v.Field("defaultState", defaultState);
  v.Field("speed", speed);
  v.Field("unscaledTime", unscaledTime);
}

// The flag is set before loading, so a file that fails is not tried again on each call.
const StateClipSet* StatePlayer::Set() const {
  if (!loaded_) {
    loaded_ = true;
    if (!states.empty())
      set_ = StateClipSet::Load(states);
  }
  return set_.get();
}

// Exposes Play by name, so an operation, such as one in a clip's own event, can switch states.
bool StatePlayer::CallOperation(std::string_view name, const std::string& arg) {
  static const OperationTable<StatePlayer> table{{"Play", &StatePlayer::PlayFromStart}};
  return table.Call(*this, name, arg);
}

bool StatePlayer::HasState(const std::string& state) const {
  const StateClipSet* s = Set();
  return s && s->Find(state);
}

void StatePlayer::Play(const std::string& state, int layer, float normalizedTime) {
  const StateClipSet* s = Set();
  const StateClip* clip = s ? s->Find(state) : nullptr;
  if (!clip) {
    LogError("{}: no animation state '{}' in '{}'", gameObject()->Path(), state, states);
    return;
  }
  // A state belongs to the layer given in its file; the argument can only confirm it, and -1
  // accepts whichever it is.
  if (layer != -1 && layer != clip->layer) {
    LogError("{}: animation state '{}' is on layer {}, not {}", gameObject()->Path(), state,
             clip->layer, layer);
    return;
  }
  Layer& l = layers_[clip->layer];
  l.clip = clip;
  l.serial = nextSerial_++;
  // NaN and infinity start at 0, other values are clamped: 0.5 in a 2 s clip starts at 1 s, and 3
  // starts at its end.
  float start = std::isfinite(normalizedTime) ? std::clamp(normalizedTime, 0.0f, 1.0f) : 0.0f;
  l.clock.Restart(start * clip->length);
  Bind(l);
  Pose(l);
}

// Looks up targets once per Play, so an object added below the player later is not animated until
// the state is played again. Tracks without a target are skipped and the rest still play.
void StatePlayer::Bind(Layer& layer) {
  layer.targets.clear();
  for (const StateTrack& track : layer.clip->tracks) {
    GameObject* target = gameObject();
    if (!track.target.empty()) {
      Transform* t = transform().Find(track.target);
      target = t ? t->gameObject() : nullptr;
    }
    if (!target) {
      // The insert succeeds only the first time, so each pair of state and target is logged once
      // however often the state is played.
      if (reported_.insert(layer.clip->name + "/" + track.target).second)
        LogError("{}: animation state '{}' moves '{}', which is not below it", gameObject()->Path(),
                 layer.clip->name, track.target);
      continue;
    }
    // Added here so that Pose finds a group to write alpha to.
    if (!track.alpha.empty() && !target->GetComponent<AlphaGroup>())
      target->AddComponent<AlphaGroup>();
    layer.targets.push_back({&track, Ref<GameObject>(target)});
  }
}

void StatePlayer::Pose(const Layer& layer) {
  float time = layer.clock.LocalTime(layer.clip->length, layer.clip->loop);
  for (const Target& target : layer.targets) {
    GameObject* go = target.object.get();
    // A target may have been destroyed since Bind; its Ref then yields null.
    if (!go)
      continue;
    const StateTrack& track = *target.track;
    Transform& t = go->transform();
    if (!track.position.empty()) {
      Vec2 p = Sample(track.position, time);
      if (auto* rect = go->GetComponent<RectTransform>())
        rect->SetAnchoredPosition(p);
      else
        t.SetLocalPosition({p.x, p.y, t.localPosition().z});
    }
    if (!track.scale.empty()) {
      Vec2 s = Sample(track.scale, time);
      t.SetLocalScale({s.x, s.y, t.localScale().z});
    }
    if (!track.rotation.empty()) {
      Vec3 e = t.localEulerAngles();
      t.SetLocalEulerAngles({e.x, e.y, Sample(track.rotation, time)});
    }
    if (!track.alpha.empty())
      if (auto* group = go->GetComponent<AlphaGroup>())
        group->alpha = Sample(track.alpha, time);
  }
}

std::string StatePlayer::CurrentState(int layer) const {
  if (layer < 0 || layer >= StateClipSet::kMaxLayers || !layers_[layer].clip)
    return {};
  return layers_[layer].clip->name;
}

float StatePlayer::NormalizedTime(int layer) const {
  if (layer < 0 || layer >= StateClipSet::kMaxLayers || !layers_[layer].clip)
    return 0;
  const Layer& l = layers_[layer];
  // Avoids dividing by zero: a clip without length reports 1 once its clock is done and 0 before
  // that. Otherwise 1 s elapsed of a 4 s clip gives 0.25.
  if (l.clip->length <= 0)
    return l.clock.done(l.clip->length, l.clip->loop) ? 1.0f : 0.0f;
  return static_cast<float>(l.clock.elapsed() / l.clip->length);
}

bool StatePlayer::IsPlaying(int layer) const {
  if (layer < 0 || layer >= StateClipSet::kMaxLayers || !layers_[layer].clip)
    return false;
  const Layer& l = layers_[layer];
  return !l.clock.done(l.clip->length, l.clip->loop);
}

void StatePlayer::OnEnable() {
  if (!defaultState.empty())
    Play(defaultState);
}

void StatePlayer::Update() {
  // A negative speed counts as 0. With unscaledTime the state keeps moving while the game's time
  // scale is 0.
  double dt =
      (unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * std::max(0.0f, speed);
  if (dt <= 0)
    return;
  Ref<StatePlayer> self(this);
  for (Layer& l : layers_) {
    if (!l.clip)
      continue;
    const StateClip& clip = *l.clip;
    // Events are gathered first and called after the advance, because an operation may restart
    // this very clock.
    std::vector<const StateEvent*> due;
    l.clock.Advance(
        dt, clip.length, clip.loop, clip.events.size(),
        [&](size_t i) { return clip.events[i].time; },
        [&](size_t i) { due.push_back(&clip.events[i]); }, [] {});
    // Posing comes before the operations, so they see the objects as this moment of the clip
    // places them, and a state they start is not overwritten by the old pose.
    Pose(l);
    const uint64_t serial = l.serial;
    for (const StateEvent* e : due) {
      bool handled = SendOperation(gameObject(), e->operation, e->argument);
      // An operation may destroy the player or play another state on this layer; what the
      // replaced state had still to call is dropped.
      if (!self)
        return;
      if (!handled && reported_.insert("operation " + e->operation).second)
        LogError("{}: no component has the operation '{}' that animation state '{}' calls",
                 gameObject()->Path(), e->operation, clip.name);
      // Ends only this layer's calls; the remaining layers still advance in this update.
      if (l.serial != serial)
        break;
    }
  }
}

}  // namespace ink
