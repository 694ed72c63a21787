/*
 * Plays skeleton clips on tracks, poses the skeleton and draws its slots. Update first moves every
 * track's clock and queues the events and completions it passes, and only then calls listeners, so
 * a listener can change tracks or listeners without disturbing the advance. Changes to tracks
 * merely mark the pose dirty; pose() rebuilds it when drawing, bounds or other code next asks.
 * Each started animation gets a new serial number, which ties queued deliveries to the playback
 * that caused them. The skeleton data is loaded on first need and then kept, since tracks point
 * into its clips.
 */
#include "platform/animation/skeleton_player.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/render/alpha_group.h"

namespace ink {

INK_REGISTER_COMPONENT(SkeletonPlayer);

void SkeletonPlayer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v.Field("skeleton", skeleton);
  v.Field("animation", animation);
  v.Field("loop", loop);
  v.Field("timeScale", timeScale);
  v.Field("color", color);
}

const SkeletonData* SkeletonPlayer::data() const {
  if (!loaded_) {
    // Set before loading, so a missing or unusable file is tried once and not again on every call.
    loaded_ = true;
    if (!skeleton.empty())
      data_ = SkeletonData::Load(skeleton);
  }
  return data_.get();
}

bool SkeletonPlayer::HasAnimation(const std::string& name) const {
  const SkeletonData* d = data();
  return d && d->FindAnimation(name);
}

// The name in what goes into the log line, so the message says which action was refused; with 16
// tracks the accepted range is 0 to 15.
bool SkeletonPlayer::ValidTrack(int track, const char* what) const {
  if (track >= 0 && track < kMaxTracks)
    return true;
  LogError("{}: {} on track {}, which is not between 0 and {}", gameObject()->Path(), what, track,
           kMaxTracks - 1);
  return false;
}

bool SkeletonPlayer::SetAnimation(int track, const std::string& name, bool loopIt) {
  if (!ValidTrack(track, "animation set"))
    return false;
  const SkeletonData* d = data();
  const SkeletonClip* clip = d ? d->FindAnimation(name) : nullptr;
  if (!clip) {
    LogError("{}: skeleton '{}' has no animation '{}'", gameObject()->Path(), skeleton, name);
    return false;
  }
  // Setting track 3 on an empty player makes four entries, with 0 to 2 left null; that is why
  // every loop over tracks_ tests for null.
  if (static_cast<int>(tracks_.size()) <= track)
    tracks_.resize(track + 1);
  // A fresh Track also brings a fresh clock, so setting the animation that is already playing
  // starts it over, and its new serial cancels what the old playback had queued.
  auto t = std::make_unique<Track>();
  t->clip = clip;
  t->serial = nextSerial_++;
  t->entry.track = track;
  t->entry.animation = clip->name;
  t->entry.loop = loopIt;
  t->entry.duration = clip->duration;
  tracks_[track] = std::move(t);
  poseDirty_ = true;
  return true;
}

// The entry lives in a separately allocated Track, so growing tracks_ for another track does not
// move it; replacing or clearing this track destroys it.
const TrackEntry* SkeletonPlayer::GetCurrent(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size()) || !tracks_[track])
    return nullptr;
  return &tracks_[track]->entry;
}

std::string SkeletonPlayer::CurrentAnimation(int track) const {
  const TrackEntry* e = GetCurrent(track);
  return e ? e->animation : std::string();
}

// The pose is marked dirty so that the next one is built without this track, falling back to the
// setup values or to what other tracks key.
void SkeletonPlayer::ClearTrack(int track) {
  if (track >= 0 && track < static_cast<int>(tracks_.size()) && tracks_[track]) {
    tracks_[track].reset();
    poseDirty_ = true;
  }
}

void SkeletonPlayer::ClearTracks() {
  tracks_.clear();
  poseDirty_ = true;
}

SkeletonPlayer::ListenerId SkeletonPlayer::AddCompleteListener(Component* owner,
                                                               CompleteListener listener) {
  // The flag records whether an owner was given, because a null reference alone could mean either
  // no owner or one that has since been destroyed.
  listeners_.push_back(
      {nextListener_, Ref<Component>(owner), owner != nullptr, std::move(listener), nullptr});
  return nextListener_++;
}

SkeletonPlayer::ListenerId SkeletonPlayer::AddEventListener(Component* owner,
                                                            EventListener listener) {
  listeners_.push_back(
      {nextListener_, Ref<Component>(owner), owner != nullptr, nullptr, std::move(listener)});
  return nextListener_++;
}

void SkeletonPlayer::RemoveListener(ListenerId id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

const SkeletonPose& SkeletonPlayer::pose() const {
  if (poseDirty_) {
    // Each rebuild starts from the setup pose, so nothing of a cleared or replaced clip lingers.
    // Tracks are applied in index order, and world transforms come last because they need the
    // final local values. Without data the pose stays as it is.
    poseDirty_ = false;
    if (const SkeletonData* d = data()) {
      pose_.SetToSetup(*d);
      for (const auto& t : tracks_)
        if (t)
          pose_.Apply(*d, *t->clip, t->entry.time);
      pose_.UpdateWorld(*d);
    }
  }
  return pose_;
}

void SkeletonPlayer::Awake() {
  if (!animation.empty() && !GetCurrent(0))
    SetAnimation(0, animation, loop);
}

void SkeletonPlayer::Advance(Track& t, float dt, std::vector<Delivery>& out) {
  TrackEntry& e = t.entry;
  const auto& events = t.clip->events;
  // Copies the entry as it stands at the crossed moment, not at the end of the step. In a looping
  // 1 s clip going from 0.9 by 0.3, the completion carries time 1, an event at 0.1 carries 0.1,
  // and the track itself ends up at about 0.2.
  auto moment = [&](float time, const EventKey* event) {
    TrackEntry at = e;
    at.time = time;
    at.completedLoops = t.clock.completedPasses();
    out.push_back({e.track, t.serial, std::move(at), event});
  };
  t.clock.Advance(
      dt, e.duration, e.loop, events.size(), [&](size_t i) { return events[i].time; },
      [&](size_t i) { moment(events[i].time, &events[i]); }, [&] { moment(e.duration, nullptr); });
  e.time = t.clock.LocalTime(e.duration, e.loop);
  e.completedLoops = t.clock.completedPasses();
}

void SkeletonPlayer::Deliver(const Delivery& d) {
  // Ids are collected first, since a listener may add or remove others and so invalidate
  // iterators. One added during this delivery does not hear it, and one removed before its turn is
  // skipped.
  std::vector<ListenerId> ids;
  for (const Listener& l : listeners_)
    if (d.event ? static_cast<bool>(l.event) : static_cast<bool>(l.complete))
      ids.push_back(l.id);
  Ref<SkeletonPlayer> self(this);
  SkeletonEvent ev;
  if (d.event)
    ev = {d.event->name, d.event->time};
  for (ListenerId id : ids) {
    // The previous listener may have destroyed this player, so this has to be tested before
    // listeners_ is touched again.
    if (!self)
      return;
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [id](const Listener& l) { return l.id == id; });
    if (it == listeners_.end())
      continue;
    // Listeners whose owner is gone are dropped here, when their turn comes, instead of at the
    // moment the owner dies.
    if (it->hasOwner && !it->owner) {
      listeners_.erase(it);
      continue;
    }
    // Copied: the listener may remove itself or add others while it runs.
    if (d.event) {
      EventListener call = it->event;
      call(d.entry, ev);
    } else {
      CompleteListener call = it->complete;
      call(d.entry);
    }
  }
}

void SkeletonPlayer::Update() {
  // A negative timeScale counts as 0, so tracks hold still and never run backwards.
  float dt = Time::deltaTime() * std::max(0.0f, timeScale);
  if (dt <= 0 || tracks_.empty())
    return;
  std::vector<Delivery> deliveries;
  for (auto& t : tracks_)
    if (t)
      Advance(*t, dt, deliveries);
  poseDirty_ = true;

  Ref<SkeletonPlayer> self(this);
  for (const Delivery& d : deliveries) {
    if (!self)
      return;
    // The size test matters because a listener may have called ClearTracks. If a delivery was
    // queued under serial 3 and a listener has since started serial 7 on that track, the numbers
    // differ and the delivery is dropped.
    bool stillPlaying = d.track < static_cast<int>(tracks_.size()) && tracks_[d.track] &&
                        tracks_[d.track]->serial == d.serial;
    if (stillPlaying)
      Deliver(d);
  }
}

template <class F>
void SkeletonPlayer::ForEachPicture(F&& f) const {
  const SkeletonData* d = data();
  if (!d)
    return;
  const SkeletonPose& p = pose();
  const Affine& object = transform().LocalToWorld();
  for (size_t i = 0; i < d->slots.size(); ++i) {
    const SlotData& slot = d->slots[i];
    if (slot.sprite.empty())
      continue;
    // Read from right to left: the picture is placed by the slot's offset and rotation, then
    // carried by its bone into skeleton space, then by the object's transform.
    f(i, object * p.world()[slot.boneIndex] * Transform2D(slot.offset, slot.rotation, {1, 1}));
  }
}

void SkeletonPlayer::Draw(DrawList& list) {
  // The list already carries the fade of the alpha groups above.
  const auto& slotColors = pose().slotColors();
  // Sized before drawing starts, because the draw list is given pointers into this vector.
  if (slotMeshes_.size() < slotColors.size())
    slotMeshes_.resize(slotColors.size());
  ForEachPicture([&](size_t slot, const Affine& model) {
    const Color& c = slotColors[slot];
    // Channels multiply, so a player alpha of 0.5 over a slot alpha of 0.5 gives 0.25.
    Color tint{color.r * c.r, color.g * c.g, color.b * c.b, color.a * c.a};
    if (tint.a * list.alpha() <= 0)
      return;
    const Sprite& sprite = data_->slots[slot].sprite;
    list.DrawSprite(model, sprite, sprite.LocalRect(), tint, 1,
                    slot < slotMeshes_.size() ? &slotMeshes_[slot] : nullptr);
  });
}

Bounds SkeletonPlayer::bounds() const {
  Bounds b{transform().position(), {}};
  bool first = true;
  ForEachPicture([&](size_t slot, const Affine& model) {
    Rect r = data_->slots[slot].sprite.LocalRect();
    for (Vec2 corner : {r.min(), r.max(), Vec2{r.x, r.yMax()}, Vec2{r.xMax(), r.y}}) {
      Vec3 p = model.Point(Vec3(corner));
      // The first corner replaces the starting box, so the object's position counts only when
      // there is no picture. All four corners are needed because rotation can make any of them the
      // outermost.
      if (first)
        b = {p, {}};
      else
        b.Encapsulate(p);
      first = false;
    }
  });
  return b;
}

}  // namespace ink
