/*
 * Reads state files into checked clip sets that players share. Load asks a cache built around
 * Parse, which reads the JSON, insists on unique state names and then runs CheckStateClip on each
 * state. That check prepares the keys and settles the clip's length in place, so it has to finish
 * before the set is handed out as const. The first error ends the parse and yields null.
 */
#include "platform/animation/state_clips.h"

#include <algorithm>

#include "platform/base/run_state.h"
#include "platform/content/json.h"
#include "platform/content/resource_cache.h"

namespace ink {

void StateTrack::Fields(FieldVisitor& v) {
  v.Field("target", target);
  v.Field("position", position);
  v.Field("scale", scale);
  v.Field("rotation", rotation);
  v.Field("alpha", alpha);
}

void StateEvent::Fields(FieldVisitor& v) {
  v.Field("time", time);
  v.Field("operation", operation);
  v.Field("argument", argument);
}

void StateClip::Fields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("layer", layer);
  v.Field("loop", loop);
  v.Field("length", length);
  v.Field("tracks", tracks);
  v.Field("events", events);
}

void StateClipSet::Fields(FieldVisitor& v) {
  v.Field("states", states);
}

// The pointer aims into the states vector, so a caller must keep the set alive for as long as it
// uses the clip.
const StateClip* StateClipSet::Find(std::string_view name) const {
  for (const auto& s : states)
    if (s.name == name)
      return &s;
  return nullptr;
}

namespace {
bool CheckStateClip(StateClip& c, std::string& error) {
  // StatePlayer indexes its layers with this number unchecked, so only 0 to 7 may pass.
  if (c.layer < 0 || c.layer >= StateClipSet::kMaxLayers) {
    error = "state '" + c.name + "': layer must be between 0 and " +
            std::to_string(StateClipSet::kMaxLayers - 1);
    return false;
  }
  float last = 0;
  std::string keyError;
  for (StateTrack& t : c.tracks) {
    if (!PrepareKeys(t.position, keyError) || !PrepareKeys(t.scale, keyError) ||
        !PrepareKeys(t.rotation, keyError) || !PrepareKeys(t.alpha, keyError)) {
      error = "state '" + c.name + "', target '" + t.target + "': " + keyError;
      return false;
    }
    // Position keys ending at 0.3 and alpha keys ending at 0.75 leave last at 0.75, if no other
    // key is later.
    last = std::max({last, LastKeyTime(t.position), LastKeyTime(t.scale), LastKeyTime(t.rotation),
                     LastKeyTime(t.alpha)});
  }
  for (const StateEvent& e : c.events) {
    if (e.operation.empty()) {
      error = "state '" + c.name + "': every event needs an operation";
      return false;
    }
  }
  // Needs last from all tracks, so it follows the loop; on failure the state's name is put before
  // the message in error.
  if (!SettleClipLength(c.events, last, c.length, error)) {
    error = "state '" + c.name + "': " + error;
    return false;
  }
  return true;
}

ResourceCache<StateClipSet>& StateClipCache() {
  static ResourceCache<StateClipSet> cache("animation states", &StateClipSet::Parse);
  return cache;
}

// Players that already hold a set keep it through their shared pointer; later loads read the file
// again.
INK_RUN_STATE_RESET([] { StateClipCache().Clear(); });
}  // namespace

std::shared_ptr<const StateClipSet> StateClipSet::Parse(std::string_view text, std::string& error) {
  auto set = std::make_shared<StateClipSet>();
  if (!FromJsonText(text, *set, &error))
    return nullptr;
  // Find returns the first match, so a repeated name would hide the later state.
  if (!NamesAreUnique(set->states)) {
    error = "every state needs a name of its own";
    return nullptr;
  }
  for (StateClip& c : set->states)
    if (!CheckStateClip(c, error))
      return nullptr;
  return set;
}

std::shared_ptr<const StateClipSet> StateClipSet::Load(const std::string& path) {
  return StateClipCache().Get(path);
}

}  // namespace ink
