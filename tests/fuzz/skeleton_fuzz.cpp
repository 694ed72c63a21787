// Skeleton files as the skeletal player uses them: read and checked, then every animation
// posed at its start, middle and end.

#include <string>

#include "fuzz_host.h"
#include "platform/animation/skeleton_data.h"
#include "platform/animation/skeleton_pose.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ink;
  std::string error;
  auto skeleton = SkeletonData::Parse(fuzz::AsText(data, size), error);
  if (!skeleton) {
    fuzz::Expect(!error.empty(), "a refused skeleton says why");
    return 0;
  }
  SkeletonPose pose;
  for (const SkeletonClip& clip : skeleton->animations) {
    fuzz::Expect(skeleton->FindAnimation(clip.name) != nullptr, "every animation is found");
    for (float time : {0.0f, clip.duration / 2, clip.duration}) {
      pose.SetToSetup(*skeleton);
      pose.Apply(*skeleton, clip, time);
      pose.UpdateWorld(*skeleton);
      fuzz::Expect(pose.world().size() == skeleton->bones.size(), "every bone is posed");
    }
  }
  return 0;
}
