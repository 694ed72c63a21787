/*
 * Computes a skeleton's pose in three steps that must run in order: SetToSetup sizes and fills the
 * local values, Apply lays clips over them, and UpdateWorld chains the result through the parents.
 * Indices are used unchecked, so the data must have come through SkeletonData::Parse.
 */
#include "platform/animation/skeleton_pose.h"

namespace ink {

Affine Transform2D(Vec2 position, float rotation, Vec2 scale) {
  return Affine::Trs(Vec3(position), Quat::FromEuler({0, 0, rotation}), {scale.x, scale.y, 1});
}

void SkeletonPose::SetToSetup(const SkeletonData& data) {
  local_.resize(data.bones.size());
  for (size_t i = 0; i < data.bones.size(); ++i) {
    const BoneData& b = data.bones[i];
    local_[i] = {b.position, b.rotation, b.scale};
  }
  slotColors_.resize(data.slots.size());
  for (size_t i = 0; i < data.slots.size(); ++i)
    slotColors_[i] = data.slots[i].color;
}

void SkeletonPose::Apply(const SkeletonData& data, const SkeletonClip& clip, float time) {
  for (const BoneTimeline& t : clip.bones) {
    const BoneData& setup = data.bones[t.boneIndex];
    BoneLocal& bone = local_[t.boneIndex];
    // Keys are added to the setup value, not to the current one: with a setup of 30 degrees, a key
    // of 15 gives 45, and a later track's 20 gives 50, not 65. Channels without keys keep what
    // earlier tracks set.
    if (!t.rotate.empty())
      bone.rotation = setup.rotation + Sample(t.rotate, time);
    if (!t.translate.empty())
      bone.position = setup.position + Sample(t.translate, time);
    if (!t.scale.empty()) {
      Vec2 s = Sample(t.scale, time);
      bone.scale = {setup.scale.x * s.x, setup.scale.y * s.y};
    }
  }
  for (const SlotTimeline& t : clip.slots)
    if (!t.color.empty())
      slotColors_[t.slotIndex] = Sample(t.color, time);
}

void SkeletonPose::UpdateWorld(const SkeletonData& data) {
  world_.resize(local_.size());
  for (size_t i = 0; i < local_.size(); ++i) {
    const BoneLocal& b = local_[i];
    Affine own = Transform2D(b.position, b.rotation, b.scale);
    int parent = data.bones[i].parentIndex;
    // Parents precede children, so world_[parent] is already computed for this pose.
    world_[i] = parent < 0 ? own : world_[parent] * own;
  }
}

}  // namespace ink
