/*
 * Turns the JSON text of a skeleton into checked, index-linked data that players share. Load goes
 * through a cache built around Parse, and Parse reads the fields, then checks bones, slots and
 * animations in that order, stopping at the first error. The checks also write: they resolve names
 * to indices and settle each clip's duration, so posing code can index straight into the lists
 * without searching. The finished data is handed out as const, which keeps those indices matched
 * to the lists.
 */
#include "platform/animation/skeleton_data.h"

#include <algorithm>

#include "platform/base/run_state.h"
#include "platform/content/json.h"
#include "platform/content/resource_cache.h"

namespace ink {

// parentIndex is not visited because CheckSkeletonBones derives it from parent; the indices of
// slots and timelines are left out in the same way.
void BoneData::Fields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("parent", parent);
  v.Field("position", position);
  v.Field("rotation", rotation);
  v.Field("scale", scale);
}

void SlotData::Fields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("bone", bone);
  v.Field("color", color);
  v.Field("offset", offset);
  v.Field("rotation", rotation);
  v.Field("sprite", sprite);
}

void BoneTimeline::Fields(FieldVisitor& v) {
  v.Field("bone", bone);
  v.Field("rotate", rotate);
  v.Field("translate", translate);
  v.Field("scale", scale);
}

void SlotTimeline::Fields(FieldVisitor& v) {
  v.Field("slot", slot);
  v.Field("color", color);
}

void EventKey::Fields(FieldVisitor& v) {
  v.Field("time", time);
  v.Field("name", name);
}

void SkeletonClip::Fields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("duration", duration);
  v.Field("bones", bones);
  v.Field("slots", slots);
  v.Field("events", events);
}

void SkeletonData::Fields(FieldVisitor& v) {
  v.Field("bones", bones);
  v.Field("slots", slots);
  v.Field("animations", animations);
}

// Searches from the front, so the result is the bone's place in the file; the checks below rely on
// -1 for an unknown name.
int SkeletonData::FindBone(std::string_view name) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name)
      return static_cast<int>(i);
  return -1;
}

int SkeletonData::FindSlot(std::string_view name) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == name)
      return static_cast<int>(i);
  return -1;
}

// The pointer aims into the animations vector, so it holds only while this data lives and that
// vector is unchanged.
const SkeletonClip* SkeletonData::FindAnimation(std::string_view name) const {
  for (const auto& a : animations)
    if (a.name == name)
      return &a;
  return nullptr;
}

namespace {
bool CheckSkeletonBones(SkeletonData& d, std::string& error) {
  // Must come before any lookup: FindBone returns the first match, so a second bone of the same
  // name could never be reached.
  if (!NamesAreUnique(d.bones)) {
    error = "every bone needs a name of its own";
    return false;
  }
  for (size_t i = 0; i < d.bones.size(); ++i) {
    BoneData& b = d.bones[i];
    if (b.parent.empty())
      continue;
    b.parentIndex = d.FindBone(b.parent);
    // Covers an unknown parent (-1), a bone naming itself and a parent listed later: for bone 2
    // only indices 0 and 1 pass. This rules out cycles and lets SkeletonPose::UpdateWorld finish
    // in one forward pass.
    if (b.parentIndex < 0 || b.parentIndex >= static_cast<int>(i)) {
      error = "bone '" + b.name + "': parent '" + b.parent + "' is not listed before it";
      return false;
    }
  }
  return true;
}

bool CheckSkeletonSlots(SkeletonData& d, std::string& error) {
  if (!NamesAreUnique(d.slots)) {
    error = "every slot needs a name of its own";
    return false;
  }
  for (SlotData& s : d.slots) {
    s.boneIndex = d.FindBone(s.bone);
    if (s.boneIndex < 0) {
      error = "slot '" + s.name + "': no bone '" + s.bone + "'";
      return false;
    }
    // Fewer than three points enclose no area to fill.
    if (s.sprite.shape == ShapeKind::kPolygon && s.sprite.points.size() < 3) {
      error = "slot '" + s.name + "': a polygon needs 3 points or more";
      return false;
    }
  }
  return true;
}

// Resolves the clip's bone and slot names, prepares its keys and gathers the latest key time in
// last, which the duration may then depend on.
bool CheckSkeletonClip(const SkeletonData& d, SkeletonClip& c, std::string& error) {
  std::string keyError;
  float last = 0;
  for (BoneTimeline& t : c.bones) {
    t.boneIndex = d.FindBone(t.bone);
    if (t.boneIndex < 0) {
      error = "animation '" + c.name + "': no bone '" + t.bone + "'";
      return false;
    }
    if (!PrepareKeys(t.rotate, keyError) || !PrepareKeys(t.translate, keyError) ||
        !PrepareKeys(t.scale, keyError)) {
      error = "animation '" + c.name + "', bone '" + t.bone + "': " + keyError;
      return false;
    }
    // Rotate keys ending at 0.5, translate at 1.2 and scale at 0.8 raise last from 0 to 1.2.
    last = std::max({last, LastKeyTime(t.rotate), LastKeyTime(t.translate), LastKeyTime(t.scale)});
  }
  for (SlotTimeline& t : c.slots) {
    t.slotIndex = d.FindSlot(t.slot);
    if (t.slotIndex < 0) {
      error = "animation '" + c.name + "': no slot '" + t.slot + "'";
      return false;
    }
    if (!PrepareKeys(t.color, keyError)) {
      error = "animation '" + c.name + "', slot '" + t.slot + "': " + keyError;
      return false;
    }
    last = std::max(last, LastKeyTime(t.color));
  }
  for (const EventKey& e : c.events) {
    if (e.name.empty()) {
      error = "animation '" + c.name + "': every event needs a name";
      return false;
    }
  }
  // Runs after both loops because last must cover every timeline; the clip's name is then put in
  // front of the message already in error.
  if (!SettleClipLength(c.events, last, c.duration, error)) {
    error = "animation '" + c.name + "': " + error;
    return false;
  }
  return true;
}

ResourceCache<SkeletonData>& SkeletonCache() {
  // Constructed on first use, so it does not depend on the order in which static objects are
  // initialised.
  static ResourceCache<SkeletonData> cache("skeleton", &SkeletonData::Parse);
  return cache;
}

// Clearing drops only the cache's own references; a player that holds a shared pointer keeps its
// data.
INK_RUN_STATE_RESET([] { SkeletonCache().Clear(); });
}  // namespace

std::shared_ptr<const SkeletonData> SkeletonData::Parse(std::string_view text, std::string& error) {
  auto data = std::make_shared<SkeletonData>();
  if (!FromJsonText(text, *data, &error) || !CheckSkeletonBones(*data, error) ||
      !CheckSkeletonSlots(*data, error))
    return nullptr;
  if (!NamesAreUnique(data->animations)) {
    error = "every animation needs a name of its own";
    return nullptr;
  }
  // Comes last because clips look names up in both the bone and the slot list, which have to be
  // checked by then.
  for (SkeletonClip& c : data->animations)
    if (!CheckSkeletonClip(*data, c, error))
      return nullptr;
  return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(const std::string& path) {
  return SkeletonCache().Get(path);
}

}  // namespace ink
