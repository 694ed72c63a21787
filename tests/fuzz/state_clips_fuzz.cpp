// State-clip files as the state player uses them: read and checked, then every track of every
// state sampled at the clip's start, middle and end.

#include <string>

#include "fuzz_host.h"
#include "platform/animation/keyframes.h"
#include "platform/animation/state_clips.h"

namespace {

template <class Keys>
void SampleAt(const Keys& keys, float time) {
  if (!keys.empty())
    ink::Sample(keys, time);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ink;
  std::string error;
  auto set = StateClipSet::Parse(fuzz::AsText(data, size), error);
  if (!set) {
    fuzz::Expect(!error.empty(), "refused states say why");
    return 0;
  }
  for (const StateClip& clip : set->states) {
    fuzz::Expect(set->Find(clip.name) != nullptr, "every state is found");
    fuzz::Expect(clip.layer >= 0 && clip.layer < StateClipSet::kMaxLayers,
                 "every state plays on a layer the player has");
    fuzz::Expect(clip.length >= 0, "every state has a length");
    for (float time : {0.0f, clip.length / 2, clip.length}) {
      for (const StateTrack& track : clip.tracks) {
        SampleAt(track.position, time);
        SampleAt(track.scale, time);
        SampleAt(track.rotation, time);
        SampleAt(track.alpha, time);
      }
    }
  }
  return 0;
}
