/*
 * Checks levels and scenes against the rules the game relies on and reports each breach as a file
 * and a sentence, in a list that stays empty when nothing was found. The level and waiting checks
 * load a template by resource path, the drawing check looks up objects in the scene on the
 * harness, and the text check reads the running session through `GameController::instance`. The
 * layer mask from `LayersClearOfDrawing` is what `CheckWaitingRules` takes, so the scene must be
 * loaded before the waiting rules can be checked. A check that lacks its root object returns
 * early, because the later steps read through it.
 */
#include "authoring/level_rules.h"

#include <algorithm>
#include <optional>

#include "actors/protector.h"
#include "authoring/actor_rules.h"
#include "authoring/level_bake.h"
#include "drawing/draw_obj.h"
#include "drawing/drawing_manager.h"
#include "platform/base/layers.h"
#include "platform/content/resources.h"
#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_controls.h"
#include "screens/text_need_translate.h"
#include "session/game_controller.h"
#include "session/level_controller.h"
#include "session/object_controller.h"
#include "session/result_presentation.h"

namespace ink {

namespace {

// Object names as the scene writes them. The drawing manager's name serves both the live lookup
// and the search through the scene's JSON, and the messages below spell both names out again, so a
// rename has to touch those too.
constexpr const char* kDrawingManagerName = "DrawingManager";
constexpr const char* kPointerName = "MousePointer";

// A path that cannot be located still yields a name, the path plus ".json", so that a problem with
// a missing file can say which file it means.
std::string FileOf(const std::string& path) {
  auto located = Resources::Locate(path, {".json"});
  return located ? located->string() : path + ".json";
}

/// The file that writes the object `name` of a scene: the scene itself, or the template the
/// scene includes under that name.
std::string FileWriting(const std::string& scene, const std::string& name) {
  std::string sceneFile = FileOf(scene);
  auto text = Resources::ReadFile(sceneFile);
  auto doc = text ? ParseJson(*text) : std::nullopt;
  if (!doc)
    return sceneFile;
  // The scene file is the answer unless the search finds the object with a template, so an object
  // that is written inline or not found at all is reported against the scene.
  std::string found = sceneFile;
  // Depth-first search that returns true as soon as the name is met, which ends the loops of all
  // the callers up the recursion: the first match in document order decides. The lambda receives
  // itself as `self` because a lambda cannot name itself.
  auto search = [&](auto&& self, const Json& node) -> bool {
    if (node.is_object()) {
      if (node.value("name", Json()) == name) {
        // Only a string counts as a template reference; with anything else under that key the
        // object is taken to be written in the scene.
        if (auto it = node.find("template"); it != node.end() && it->is_string())
          found = FileOf(it->get<std::string>());
        return true;
      }
      for (const auto& [key, value] : node.items())
        if (self(self, value))
          return true;
    } else if (node.is_array()) {
      for (const Json& value : node)
        if (self(self, value))
          return true;
    }
    return false;
  };
  search(search, *doc);
  return found;
}

}  // namespace

std::vector<RuleProblem> CheckLevelRules(const std::string& path) {
  std::vector<RuleProblem> problems;
  std::string file = FileOf(path);
  auto add = [&](const std::string& rule) { problems.push_back({file, rule}); };
  GameObject* level = Resources::LoadTemplate(path);
  // One null test covers both failures, a template that does not load and a root without the
  // component; the message then tells them apart by `level`. Everything after the return
  // dereferences `controller`.
  LevelController* controller = level ? level->GetComponent<LevelController>() : nullptr;
  if (!controller) {
    add(level ? "the root object has no LevelController" : "the level template cannot be loaded");
    return problems;
  }
  if (!controller->winObj)
    add("the level has no winObj");
  if (!controller->loseObj)
    add("the level has no loseObj");
  if (controller->timeCountResult < LevelController::kShortestCountdown)
    add("the countdown timeCountResult " + std::to_string(controller->timeCountResult) +
        " never ends (the game plays " + std::to_string(LevelController::kShortestCountdown) +
        " s instead)");
  // The chain allHint, first child, DrawObj may break at any link; each step passes null on, and a
  // broken chain ends as "no point" below.
  Transform* first = controller->allHint ? controller->allHint->transform().GetChild(0) : nullptr;
  DrawObj* hint = first ? first->gameObject()->GetComponent<DrawObj>() : nullptr;
  // An entry of `drawPoint` can be an empty reference, so a list with entries is not enough: at
  // least one of them must be set.
  bool hasPoint = false;
  if (hint)
    for (const auto& point : hint->drawPoint)
      hasPoint = hasPoint || point;
  if (!hasPoint)
    add("the level has no first hint path with at least one point (allHint, first child, "
        "DrawObj.drawPoint)");

  // These problems already carry their own file and are moved over unchanged, unlike those made
  // with `add`, which are filed under the level.
  for (RuleProblem& problem : CheckActorRules(path))
    problems.push_back(std::move(problem));

  // Bakes the text in memory and looks at what would differ; nothing is written back here. A file
  // that cannot be read skips this step.
  if (auto text = Resources::ReadFile(file)) {
    LevelBakeResult baked = BakeLevel(*text, file);
    for (const std::string& error : baked.errors)
      add(error);
    // Stale data is reported only after a successful bake, since the change list of a failed one
    // says nothing reliable about the file.
    if (baked.ok && !baked.changes.empty())
      add("the lists and hint data are not baked (" + std::to_string(baked.changes.size()) +
          " values would change): run bake_levels");
  }
  return problems;
}

std::vector<RuleProblem> CheckDrawingRules(Harness& harness, const std::string& scene) {
  std::vector<RuleProblem> problems;
  GameObject* holder = harness.Find(kDrawingManagerName);
  DrawingManager* manager = holder ? holder->GetComponent<DrawingManager>() : nullptr;
  std::string managerFile = FileWriting(scene, kDrawingManagerName);
  if (!manager) {
    problems.push_back(
        {managerFile, "the scene has no object 'DrawingManager' with a DrawingManager"});
    return problems;
  }
  GameObject* pointer = harness.Find(kPointerName);
  // With no pointer the layer is -1, which is why the loop below also asks for `layer >= 0`: a
  // mask name that resolves to -1 would otherwise seem to match the missing pointer.
  int pointerLayer = pointer ? pointer->layer() : -1;
  if (!pointer)
    problems.push_back({FileOf(scene), "the scene has no pointer object 'MousePointer'"});
  for (const std::string& name : manager->layerMask) {
    int layer = Layers::NameToLayer(name);
    if (layer >= 0 && layer == pointerLayer)
      problems.push_back({managerFile, "DrawingManager.layerMask takes in the pointer's layer '" +
                                           name + "': the probes would find the pointer itself"});
    if (layer == Layers::kOnDraw)
      problems.push_back({managerFile,
                          "DrawingManager.layerMask takes in 'OnDraw': the probes would find "
                          "the stroke being drawn"});
  }
  GameObject* stroke = manager->path.get();
  // A wrong tag is reported against the file the stroke template came from, where it has to be
  // changed; without a known source the manager's file stands in.
  auto source = stroke ? Resources::SourceOf(stroke) : nullptr;
  std::string strokeFile = source ? source->file : managerFile;
  if (!stroke)
    problems.push_back({managerFile, "DrawingManager.path has no stroke-body template"});
  else if (!stroke->CompareTag("OnDraw"))
    problems.push_back({strokeFile, "the stroke-body template has the tag '" + stroke->tag() +
                                        "' instead of 'OnDraw'"});
  return problems;
}

// Builds a mask with one bit per layer, set when collisions with the stroke's layer and with the
// pointer's layer are both ignored. If layer 3 is the only such layer the result is 1 << 3 = 8.
// Without a pointer only the stroke's layer decides. The collision table is global state, so the
// answer holds for the set-up at the moment of the call.
uint32_t LayersClearOfDrawing(Harness& harness) {
  GameObject* pointer = harness.Find(kPointerName);
  uint32_t clear = 0;
  for (int layer = 0; layer < Layers::kCount; ++layer)
    if (Physics2D::GetIgnoreLayerCollision(layer, Layers::kOnDraw) &&
        (!pointer || Physics2D::GetIgnoreLayerCollision(layer, pointer->layer())))
      clear |= 1u << layer;
  return clear;
}

std::vector<RuleProblem> CheckWaitingRules(const std::string& path, uint32_t clearOfDrawing) {
  std::vector<RuleProblem> problems;
  GameObject* level = Resources::LoadTemplate(path);
  LevelController* controller = level ? level->GetComponent<LevelController>() : nullptr;
  // A level without a controller yields no problem here; `CheckLevelRules` is the one that reports
  // it.
  if (!controller)
    return problems;
  std::string file = FileOf(path);
  auto check = [&](GameObject* object, const char* what) {
    // Shifting the mask down by the object's layer leaves that layer's bit lowest: with mask 8,
    // layer 3 gives 1 and passes, layer 0 gives 0 and is reported. An object without a collider of
    // its own passes as well, as there is nothing on it to shove.
    if (!object || !object->GetComponent<Collider2D>() || (clearOfDrawing >> object->layer()) & 1u)
      return;
    // A layer may have no name; the message then shows its number instead of empty quotes.
    std::string layer = Layers::LayerToName(object->layer());
    problems.push_back(
        {file, std::string(what) + " " + object->Path() + " waits for the release on layer '" +
                   (layer.empty() ? std::to_string(object->layer()) : layer) +
                   "', which the pointer or the line being drawn collides with: a line drawn "
                   "through it shoves it (put it on '" +
                   Layers::LayerToName(Layers::kStandby) + "')"});
  };
  for (const auto& protector : controller->protectors) {
    if (!protector)
      continue;
    check(protector->gameObject(), "the protector");
    if (protector->box)
      check(protector->box->gameObject(), "the hit box");
  }
  // An actor hands over the list of objects to test, so one actor can lead to several problems or
  // to none.
  for (const auto& actor : controller->objControllers)
    if (actor)
      for (GameObject* object : actor->ArmedOntoDefaultLayer())
        check(object, "the actor");
  return problems;
}

namespace {

// The world-space box of a UI rectangle, or of the part of it that a text covers.
Bounds WorldBox(const Transform& transform, const Rect& local) {
  // All four corners are transformed, not just two opposite ones, so that a rotated rectangle
  // still gets an axis-aligned box around the whole of it. The box starts at the first corner with
  // no size; starting at the origin would stretch it to there.
  const Affine& m = transform.LocalToWorld();
  Bounds b{m.Point({local.x, local.y, 0}), {}};
  b.Encapsulate(m.Point({local.xMax(), local.y, 0}));
  b.Encapsulate(m.Point({local.xMax(), local.yMax(), 0}));
  b.Encapsulate(m.Point({local.x, local.yMax(), 0}));
  return b;
}

// Compares x and y and ignores depth. The comparisons are strict, so boxes that merely touch do
// not overlap: x from 0 to 1 against x from 1 to 2 fails on 1 < 1.
bool Overlap(const Bounds& a, const Bounds& b) {
  return a.min().x < b.max().x && b.min().x < a.max().x && a.min().y < b.max().y &&
         b.min().y < a.max().y;
}

// A text's ink box is the glyphs themselves: a sprite a hair below them already reads as
// standing on the text's line, so the box counts as this much larger all round.
constexpr float kTextClearance = 0.1f;

// `size` is the full extent, hence twice `by`: each side moves out by that much and the centre
// stays. With 0.1 a box 1 wide becomes 1.2 wide.
Bounds Grown(Bounds b, float by) {
  b.size = b.size + Vec3{2 * by, 2 * by, 0};
  return b;
}

// What the main camera shows of the harness's screen, in world units.
std::optional<Bounds> ScreenBox() {
  // Without a main camera there is no box, and the caller leaves out its off-screen test.
  Camera* camera = Camera::main();
  if (!camera)
    return std::nullopt;
  Vec3 low = camera->ScreenToWorldPoint({0, 0, 0});
  Vec3 high = camera->ScreenToWorldPoint(
      {static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight()), 0});
  Bounds b{low, {}};
  b.Encapsulate(high);
  return b;
}

// Edges may coincide here, so an actor that ends exactly at the border of the screen counts as
// inside.
bool Inside(const Bounds& inner, const Bounds& outer) {
  return inner.min().x >= outer.min().x && inner.max().x <= outer.max().x &&
         inner.min().y >= outer.min().y && inner.max().y <= outer.max().y;
}

}  // namespace

std::vector<RuleProblem> CheckTextClearRules(Harness&, const std::string& path) {
  std::vector<RuleProblem> problems;
  GameController* session = GameController::instance.get();
  LevelController* level = session ? session->levelController.get() : nullptr;
  if (!level)
    return problems;
  struct Reading {
    const char* what;
    std::optional<Bounds> box;
  };
  // A reading without a box is skipped in the loop over the actors, so a text that the scene lacks
  // can never be covered.
  Reading readings[3] = {{"the level caption", std::nullopt},
                         {"the description", std::nullopt},
                         {"the countdown", std::nullopt}};
  if (session->levelText && session->levelText->text)
    readings[0].box =
        Grown(WorldBox(session->levelText->text->transform(), session->levelText->text->InkRect()),
              kTextClearance);
  // An empty description shows no glyphs, so it gets no box and cannot be covered.
  if (session->desText && session->desText->text && !session->desText->text->text.empty())
    readings[1].box =
        Grown(WorldBox(session->desText->text->transform(), session->desText->text->InkRect()),
              kTextClearance);
  if (session->countTimeResult)
    if (auto* rt = session->countTimeResult->GetComponent<RectTransform>()) {
      // The countdown waits hidden and has never been laid out: placed as showing it will.
      rt->UpdateLayout();
      // Must follow `UpdateLayout`, which settles the rectangle. The box is the whole rectangle
      // and not the ink of a text, so it is not grown by the clearance.
      readings[2].box = WorldBox(rt->transform(), rt->rect());
    }
  std::optional<Bounds> screen = ScreenBox();
  std::string file = FileOf(path);
  for (const auto& actor : level->objControllers) {
    if (!actor)
      continue;
    // The renderers of the children count too, and each is tested by its own bounds, so a gap
    // between two parts of an actor may lie over a text.
    auto renderers = actor->gameObject()->GetComponentsInChildren<Renderer>();
    for (const Reading& reading : readings) {
      bool covers = reading.box && std::any_of(renderers.begin(), renderers.end(), [&](auto* r) {
                      return Overlap(r->bounds(), *reading.box);
                    });
      // One problem for each pair of actor and text, however many renderers overlap. The y in the
      // message is the lower edge of the box, clearance included.
      if (covers)
        problems.push_back({file, "the actor " + actor->gameObject()->Path() + " covers " +
                                      reading.what + " at the start: move it below y " +
                                      std::to_string(reading.box->min().y)});
    }
    // Renderers that are disabled or on inactive objects are left out, since they show nothing;
    // the covering test above makes no such exception. An actor without renderers passes both
    // tests, as `any_of` is false for an empty range.
    bool offScreen = screen && std::any_of(renderers.begin(), renderers.end(), [&](auto* r) {
                       return r->enabled() && r->gameObject()->activeInHierarchy() &&
                              !Inside(r->bounds(), *screen);
                     });
    if (offScreen)
      problems.push_back({file, "the actor " + actor->gameObject()->Path() +
                                    " is partly off screen at the start: keep it within x " +
                                    std::to_string(screen->min().x) + " to " +
                                    std::to_string(screen->max().x)});
  }
  return problems;
}

}  // namespace ink
