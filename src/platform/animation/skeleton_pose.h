#pragma once

#include <vector>

#include "platform/animation/skeleton_data.h"
#include "platform/base/math.h"

namespace ink {

/// The bones and slot colours of one skeleton at one moment.
class SkeletonPose {
 public:
  struct BoneLocal {
    Vec2 position;
    float rotation = 0;
    Vec2 scale{1, 1};
  };

  /// Every bone and slot as the skeleton file sets it up.
  void SetToSetup(const SkeletonData& data);
  /// Applies `clip` at `time` seconds on top of the setup pose; keys replace what an earlier
  /// clip set for the same bone or slot, so later tracks win.
  void Apply(const SkeletonData& data, const SkeletonClip& clip, float time);
  /// Computes every bone's transform in the skeleton's space from the local values.
  void UpdateWorld(const SkeletonData& data);

  const std::vector<BoneLocal>& local() const { return local_; }
  /// Bone space to skeleton space, by bone index.
  const std::vector<Affine>& world() const { return world_; }
  const std::vector<Color>& slotColors() const { return slotColors_; }

 private:
  std::vector<BoneLocal> local_;
  std::vector<Affine> world_;
  std::vector<Color> slotColors_;
};

/// The 2D placement (offset, rotation in degrees, scale) as an affine transform.
Affine Transform2D(Vec2 position, float rotation, Vec2 scale);

}  // namespace ink
