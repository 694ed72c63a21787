#include "platform/ui/ui_system.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_controls.h"
#include "platform/ui/ui_scroll.h"

namespace ink {

namespace {
void LayoutTree(GameObject* go, bool inCanvas) {
  if (!go->activeSelf())
    return;
  if (!inCanvas) {
    auto* canvas = go->GetComponent<Canvas>();
    if (!canvas || !canvas->enabled()) {
      for (Transform* child : go->transform().children())
        LayoutTree(child->gameObject(), false);
      return;
    }
    canvas->FitToScreen();
  } else if (auto* rt = go->GetComponent<RectTransform>()) {
    rt->UpdateLayout();
  }
  for (Transform* child : go->transform().children())
    LayoutTree(child->gameObject(), true);
}

template <class T>
T* InParents(GameObject* go) {
  for (Transform* t = &go->transform(); t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>(); c && c->enabled())
      return c;
  return nullptr;
}

// The graphics a press can land on, in drawing order (the last is on top).
class HitList {
 public:
  explicit HitList(Engine& engine) {
    for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
      for (GameObject* root : scene->roots())
        Collect(root, false, 0);
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.canvasOrder < b.canvasOrder; });
  }

  Graphic* TopmostAt(Vec2 screen) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
      if (Hits(it->graphic, screen))
        return it->graphic;
    return nullptr;
  }

 private:
  struct Entry {
    int32_t canvasOrder;
    Graphic* graphic;
  };

  void Collect(GameObject* go, bool inUi, int32_t order) {
    if (!go->activeSelf())
      return;
    if (auto* canvas = go->GetComponent<Canvas>(); canvas && canvas->enabled()) {
      inUi = true;
      order = canvas->sortingOrder;
    }
    if (auto* group = go->GetComponent<CanvasGroup>();
        group && group->enabled() && !group->blocksRaycasts)
      return;
    if (inUi)
      for (auto& c : go->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && g->raycastTarget)
          entries_.push_back({order, g});
    for (Transform* child : go->transform().children())
      Collect(child->gameObject(), inUi, order);
  }

  static bool Hits(Graphic* g, Vec2 screen) {
    RectTransform* rt = g->rectTransform();
    if (!rt || !rt->ContainsScreenPoint(screen))
      return false;
    for (Transform* t = &g->transform(); t; t = t->parent())
      if (auto* mask = t->gameObject()->GetComponent<RectMask>();
          mask && mask->enabled() && !mask->ContainsScreenPoint(screen))
        return false;
    return true;
  }

  std::vector<Entry> entries_;
};

// Presses go to the button under the finger when it goes down, and count when it comes up
// over the same button; a finger that moves far enough inside a scroll view drags it instead.
class UiSystem : public EngineSystem {
 public:
  void AfterInput() override {
    Engine& engine = *Engine::Current();
    LayoutCanvases(engine);
    int count = Input::uiTouchCount();
    if (count == 0 && presses_.empty())
      return;
    // A press may change the UI, so the hit list is rebuilt after one.
    std::optional<HitList> hits;
    std::vector<int> seen;
    for (int i = 0; i < count; ++i) {
      Touch t = Input::GetUiTouch(i);
      seen.push_back(t.fingerId);
      if (!hits)
        hits.emplace(engine);
      if (Handle(*hits, t))
        hits.reset();
    }
    // A finger that vanished without an end (the multi-touch switch) lets go quietly.
    std::erase_if(presses_, [&](Press& p) {
      if (std::find(seen.begin(), seen.end(), p.finger) != seen.end())
        return false;
      Release(p);
      return true;
    });
  }

 private:
  struct Press {
    int finger;
    Ref<Button> button;
    Ref<ScrollRect> scroll;
    Vec2 start;
    bool dragging = false;
  };

  static float DragThreshold() { return std::max(8.0f, 0.012f * float(Screen::height())); }

  Press* Find(int finger) {
    for (Press& p : presses_)
      if (p.finger == finger)
        return &p;
    return nullptr;
  }

  static void Release(Press& p) {
    if (p.button)
      p.button->SetPressed(false);
    if (p.dragging && p.scroll)
      p.scroll->EndDrag();
  }

  /// True when a button was pressed.
  bool Handle(const HitList& hits, const Touch& t) {
    Press* press = Find(t.fingerId);
    switch (t.phase) {
      case TouchPhase::kBegan: {
        if (press)
          break;
        Graphic* hit = hits.TopmostAt(t.position);
        if (Canvas* canvas = hit ? InParents<Canvas>(hit->gameObject()) : nullptr;
            canvas && canvas->blocksGameInput)
          Input::Claim(t.fingerId);
        Button* button = hit ? InParents<Button>(hit->gameObject()) : nullptr;
        ScrollRect* scroll = hit ? InParents<ScrollRect>(hit->gameObject()) : nullptr;
        bool live = button && button->IsInteractable();
        EventSystem::SetSelectedGameObject(live ? button->gameObject() : nullptr);
        if (live)
          button->SetPressed(true);
        presses_.push_back({t.fingerId, live ? button : nullptr, scroll, t.position});
        break;
      }
      case TouchPhase::kMoved:
      case TouchPhase::kStationary:
        if (!press || !press->scroll)
          break;
        if (!press->dragging && Vec2::Distance(t.position, press->start) > DragThreshold()) {
          press->dragging = true;
          press->scroll->BeginDrag();
          if (press->button)
            press->button->SetPressed(false);
          press->button.Reset();
        }
        if (press->dragging)
          press->scroll->DragBy(t.deltaPosition);
        break;
      case TouchPhase::kEnded:
      case TouchPhase::kCanceled: {
        if (!press)
          break;
        Press done = *press;
        std::erase_if(presses_, [&](const Press& p) { return p.finger == t.fingerId; });
        Release(done);
        if (t.phase == TouchPhase::kEnded && !done.dragging && done.button &&
            done.button->IsInteractable()) {
          Graphic* hit = hits.TopmostAt(t.position);
          if (hit && InParents<Button>(hit->gameObject()) == done.button.get()) {
            done.button->Press();
            return true;
          }
        }
        break;
      }
    }
    return false;
  }

  std::vector<Press> presses_;
};

[[maybe_unused]] const bool kUiSystemRegistered =
    RegisterSystem("ui", 100, [] { return std::make_unique<UiSystem>(); });
}  // namespace

void LayoutCanvases(Engine& engine) {
  for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
    for (GameObject* root : scene->roots())
      LayoutTree(root, false);
}

}  // namespace ink
