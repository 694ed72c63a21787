#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/clip_clock.h"
#include "platform/animation/skeleton_data.h"
#include "platform/animation/skeleton_pose.h"
#include "platform/render/render.h"

namespace ink {

/// What listeners learn about the animation of a track.
struct TrackEntry {
  int track = 0;
  std::string animation;
  bool loop = false;
  /// Seconds into the current pass of the animation.
  float time = 0;
  float duration = 0;
  /// Passes completed so far (a looping animation counts each pass).
  int completedLoops = 0;
};

/// A named moment of an animation, as listeners receive it.
struct SkeletonEvent {
  std::string name;
  float time = 0;
};

/// Plays the animations of a skeleton file on numbered tracks. Tracks advance in `Update` with
/// the game's scaled time (a time scale of 0 holds them) and deliver their events and
/// completions from there, in track order and, within a track, in time order. Later tracks win
/// where they key the same bone or slot.
///
/// A completion is delivered each time an animation reaches its end: once for one that does not
/// loop, which then holds its last pose and stays the track's current animation, and at the end
/// of every pass for a looping one. When a listener replaces a track's animation, what the old
/// one had still to deliver in that update is dropped.
///
/// It draws its slots in their order with its own sorting fields in the world, or in the UI's
/// order under a canvas (in canvas units: scale the object to size it there), tinted by `color`
/// and faded by the alpha groups above it.
class SkeletonPlayer : public Renderer {
  INK_COMPONENT(SkeletonPlayer)
 public:
  /// Resource path of the skeleton file ("skeletons/demo_character").
  std::string skeleton;
  /// Played on track 0 when the player wakes, unless code has set that track already.
  std::string animation;
  bool loop = true;
  /// Speed of every track, on top of the game's time scale.
  float timeScale = 1;
  /// Tint of the whole skeleton, multiplying every slot's colour.
  Color color;

  static constexpr int kMaxTracks = 16;

  using CompleteListener = std::function<void(const TrackEntry&)>;
  using EventListener = std::function<void(const TrackEntry&, const SkeletonEvent&)>;
  using ListenerId = int;

  /// Starts `name` from its beginning on `track`, replacing what the track played. An unknown
  /// name or track changes nothing, writes one diagnostic line and returns false.
  bool SetAnimation(int track, const std::string& name, bool loop);
  /// The animation of `track`, or empty when the track plays nothing.
  std::string CurrentAnimation(int track = 0) const;
  /// The state of `track`, or nullptr when it plays nothing; valid until the track changes.
  const TrackEntry* GetCurrent(int track) const;
  bool HasAnimation(const std::string& name) const;
  void ClearTrack(int track);
  void ClearTracks();

  /// Listeners run while `owner` lives (pass nullptr for no owner), so a listener that
  /// captures its owner never outlives it.
  ListenerId AddCompleteListener(Component* owner, CompleteListener listener);
  ListenerId AddEventListener(Component* owner, EventListener listener);
  void RemoveListener(ListenerId id);

  /// The skeleton file, or nullptr when it is missing or unusable.
  const SkeletonData* data() const;
  /// The pose of the current moment: setup pose with every track applied.
  const SkeletonPose& pose() const;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void Draw(DrawList& list) override;
  Bounds bounds() const override;

 private:
  struct Track {
    TrackEntry entry;
    const SkeletonClip* clip = nullptr;
    ClipClock clock;
    uint64_t serial = 0;
  };
  struct Listener {
    ListenerId id;
    Ref<Component> owner;
    bool hasOwner;
    CompleteListener complete;
    EventListener event;
  };
  struct Delivery {
    int track;
    uint64_t serial;
    TrackEntry entry;
    const EventKey* event;  // nullptr for a completion
  };

  void Advance(Track& t, float dt, std::vector<Delivery>& out);
  void Deliver(const Delivery& d);
  bool ValidTrack(int track, const char* what) const;
  /// Calls `f(slot index, model)` for every slot with a picture, in drawing order; `model` maps
  /// the picture's units into the space the object is drawn in.
  template <class F>
  void ForEachPicture(F&& f) const;

  mutable std::shared_ptr<const SkeletonData> data_;
  mutable bool loaded_ = false;
  std::vector<std::unique_ptr<Track>> tracks_;
  std::vector<Listener> listeners_;
  ListenerId nextListener_ = 1;
  uint64_t nextSerial_ = 1;
  mutable SkeletonPose pose_;
  mutable bool poseDirty_ = true;
  /// What each slot's picture was last drawn with: a part that only turns with its bone keeps
  /// its triangles.
  std::vector<DrawList::ShapeMesh> slotMeshes_;
};

}  // namespace ink
