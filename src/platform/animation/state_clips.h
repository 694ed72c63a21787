#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/keyframes.h"
#include "platform/core/fields.h"

namespace ink {

/// Keys for one object of a state's clip. JSON: {"target": path below the player's object
/// ("Top/Button"; empty for the object itself), "position": [keys of [x, y]] (the anchored
/// position of a UI object, else the local position), "scale": [keys of [x, y]], "rotation":
/// [keys of degrees about z], "alpha": [keys of 0..1] (the object's AlphaGroup, which fades it
/// and everything below it)}.
struct StateTrack {
  std::string target;
  std::vector<Vec2Key> position;
  std::vector<Vec2Key> scale;
  std::vector<FloatKey> rotation;
  std::vector<FloatKey> alpha;

  void Fields(FieldVisitor& v);
};

/// An operation called on the player's object when the clip passes `time` (see operations.h).
/// JSON: {"time", "operation", "argument"}.
struct StateEvent {
  float time = 0;
  std::string operation;
  std::string argument;

  void Fields(FieldVisitor& v);
};

/// A named state: one clip. Its length is "length" when given, else its last key or event; an
/// event at the length is heard when the clip ends. JSON: {"name", "layer", "loop", "length",
/// "tracks": [...], "events": [...]}.
struct StateClip {
  std::string name;
  int32_t layer = 0;
  bool loop = false;
  float length = -1;
  std::vector<StateTrack> tracks;
  std::vector<StateEvent> events;

  void Fields(FieldVisitor& v);
};

/// A state file (resources/animations/*.json): {"states": [...]}.
struct StateClipSet {
  std::vector<StateClip> states;

  void Fields(FieldVisitor& v);
  const StateClip* Find(std::string_view name) const;

  static constexpr int kMaxLayers = 8;

  /// Reads and checks a state file's text; null with `error` when it is unusable.
  static std::shared_ptr<const StateClipSet> Parse(std::string_view text, std::string& error);
  /// The states at a resource path ("animations/GamePlayPanel"), read once and shared; null
  /// (after one diagnostic line) when missing or unusable.
  static std::shared_ptr<const StateClipSet> Load(const std::string& path);
};

}  // namespace ink
