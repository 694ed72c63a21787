#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/keyframes.h"
#include "platform/base/math.h"
#include "platform/core/fields.h"
#include "platform/render/render.h"

namespace ink {

/// A bone: a transform relative to its parent bone (or to the skeleton's object for a root).
/// JSON: {"name", "parent" (an earlier bone; absent for a root), "position": [x, y],
/// "rotation": degrees, "scale": [sx, sy]}.
struct BoneData {
  std::string name;
  std::string parent;
  Vec2 position;
  float rotation = 0;
  Vec2 scale{1, 1};
  /// Index of `parent` in the skeleton's bones, -1 for a root.
  int parentIndex = -1;

  void Fields(FieldVisitor& v);
};

/// A drawing place on a bone: a picture (a texture or a vector shape, see `Sprite`) placed in
/// the bone's space. Slots are drawn in list order, the first at the back.
/// JSON: {"name", "bone", "color" (multiplies the picture), "offset": [x, y], "rotation":
/// degrees, "sprite": {...}}; a slot without a sprite draws nothing.
struct SlotData {
  std::string name;
  std::string bone;
  Color color;
  Vec2 offset;
  float rotation = 0;
  Sprite sprite;
  int boneIndex = -1;

  void Fields(FieldVisitor& v);
};

/// Keys of one bone in an animation: rotation (degrees added to the bone's own), translation
/// (added to its position) and scale (multiplying its scale).
/// JSON: {"bone", "rotate": [keys], "translate": [keys], "scale": [keys]}.
struct BoneTimeline {
  std::string bone;
  std::vector<FloatKey> rotate;
  std::vector<Vec2Key> translate;
  std::vector<Vec2Key> scale;
  int boneIndex = -1;

  void Fields(FieldVisitor& v);
};

/// Keys of one slot's colour (replacing the slot's own). JSON: {"slot", "color": [keys]}.
struct SlotTimeline {
  std::string slot;
  std::vector<ColorKey> color;
  int slotIndex = -1;

  void Fields(FieldVisitor& v);
};

/// A named moment of an animation that listeners hear. JSON: {"time", "name"}.
struct EventKey {
  float time = 0;
  std::string name;

  void Fields(FieldVisitor& v);
};

/// A named animation. Its duration is "duration" when given, else its last key or event.
/// JSON: {"name", "duration", "bones": [...], "slots": [...], "events": [...]}.
struct SkeletonClip {
  std::string name;
  float duration = -1;
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;
  std::vector<EventKey> events;

  void Fields(FieldVisitor& v);
};

/// A skeleton file (resources/skeletons/*.json): {"bones": [...], "slots": [...],
/// "animations": [...]}. Bones list parents before their children.
struct SkeletonData {
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<SkeletonClip> animations;

  void Fields(FieldVisitor& v);

  int FindBone(std::string_view name) const;
  int FindSlot(std::string_view name) const;
  const SkeletonClip* FindAnimation(std::string_view name) const;

  /// Reads and checks a skeleton file's text; null with `error` when it is unusable.
  static std::shared_ptr<const SkeletonData> Parse(std::string_view text, std::string& error);
  /// The skeleton at a resource path ("skeletons/demo_character"), read once and shared;
  /// null (after one diagnostic line) when missing or unusable.
  static std::shared_ptr<const SkeletonData> Load(const std::string& path);
};

}  // namespace ink
