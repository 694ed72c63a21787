/*
 * Plays one level without a person: boots the game, opens the level, draws a stroke with simulated
 * touches and returns the outcome as JSON. StartLevel must succeed before PlayStroke, which needs
 * a session in PLAY; PlayLevel runs both with an optional callback in between. PlayStroke turns
 * the chosen stroke into one finger position per frame, feeds them to the harness and then steps
 * until the level is decided or time runs out. Failures come back as an empty result with `error`
 * set, and a quit signal ends each stage early.
 */
#include "app/autoplay.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/headless_run.h"
#include "app/quit_signal.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "drawing/draw_obj.h"
#include "platform/content/json.h"
#include "platform/content/resources.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/storage/settings_store.h"
#include "screens/menu_controller.h"
#include "session/game_controller.h"
#include "session/level_controller.h"

namespace ink {

namespace {
// Frames the finger is held still at the end of a stroke before it lifts.
constexpr int kRestFrames = 5;
// Applies to each wait separately: level data, menu and play scene may each take up to 600 frames.
constexpr int kBootFrameLimit = 600;
constexpr const char* kStoppedBySignal = "stopped by a quit signal";
// Ten minutes at 60 Hz: a hint far outside the world still ends its glide in bounded time.
constexpr size_t kMaxGlideFrames = 36000;

// Accepts "Drawing" followed by digits only: "Drawing12" passes, while "Drawing" and "Drawing1a"
// do not. The size test comes first so that a bare "Drawing" is refused.
bool IsStrokeName(const std::string& name) {
  if (name.size() <= 7 || name.compare(0, 7, "Drawing") != 0)
    return false;
  for (size_t i = 7; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9')
      return false;
  return true;
}

const char* BodyTypeName(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Dynamic:
      return "dynamic";
    case RigidbodyType2D::Kinematic:
      return "kinematic";
    default:
      return "static";
  }
}

// Without a main camera the world point is passed through unchanged.
Vec2 ToScreen(Vec2 world) {
  Camera* cam = Camera::main();
  if (!cam)
    return world;
  return cam->WorldToScreenPoint({world.x, world.y, 0}).xy();
}

// A stored record is left untouched, so a real player's progress decides what the game shows. Only
// the record in memory is filled in here, and a missing settings store counts as nothing stored.
void UseReturningPlayerRecordWhenNoneIsStored(bool asNewPlayer) {
  SettingsStore* store = SettingsStore::Current();
  Datacontroller* data = Datacontroller::instance.get();
  if (asNewPlayer || !data || (store && store->HasKey(DataParam::SAVEDATA)))
    return;
  SaveData& save = data->saveData;
  save.session = 2;
  save.tut1 = save.tut2 = save.tut3 = true;
  save.rated = true;
}
}  // namespace

// Reads the first child of `allHint` only, in the order of its points and skipping null ones. A
// missing link on the way gives an empty path, which callers treat as "no hint".
std::vector<Vec2> FirstHintPath(const LevelController& level) {
  std::vector<Vec2> path;
  if (!level.allHint)
    return path;
  Transform* first = level.allHint->transform().GetChild(0);
  DrawObj* hint = first ? first->gameObject()->GetComponent<DrawObj>() : nullptr;
  if (!hint)
    return path;
  for (auto& point : hint->drawPoint)
    if (point)
      path.push_back(point->transform().position().xy());
  return path;
}

bool ReadStrokeFile(const std::filesystem::path& file, std::vector<Vec2>& points,
                    std::string& error) {
  auto text = Resources::ReadFile(file);
  if (!text) {
    error = "cannot read " + file.string();
    return false;
  }
  auto doc = ParseJson(*text);
  if (!doc || !doc->is_object() || !doc->contains("points") || !(*doc)["points"].is_array()) {
    error = file.string() + ": expected {\"points\": [[x, y], ...]}";
    return false;
  }
  // Cleared only after the document's shape is accepted. If a later point is bad, the points
  // before it stay in the vector, so its content counts only when the function returns true.
  points.clear();
  for (const Json& p : (*doc)["points"]) {
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
      error = file.string() + ": every point must be [x, y]";
      return false;
    }
    Vec2 v{p[0].get<float>(), p[1].get<float>()};
    // A JSON number can be valid and still too large for a float, such as 1e39, so the check
    // follows the conversion.
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
      error = file.string() + ": points must be finite numbers";
      return false;
    }
    points.push_back(v);
  }
  if (points.empty()) {
    error = file.string() + ": the stroke has no points";
    return false;
  }
  return true;
}

// Walks the path at constant speed, one entry a frame, and stops on each path point so that
// corners are not cut. With a step of 0.5 (speed 30 at 60 Hz), a leg from x = 0 to 1.2 gives 0,
// 0.5, 1.0 and 1.2; five rest frames repeat 1.2, nine entries in all. The frame cap limits the
// glide, and the rest frames are added on top.
std::vector<Vec2> GlidePositions(const std::vector<Vec2>& path, float speed, float frameSeconds,
                                 int restFrames) {
  std::vector<Vec2> out;
  if (path.empty())
    return out;
  Vec2 at = path.front();
  out.push_back(at);
  float step = speed * frameSeconds;
  for (size_t i = 1; i < path.size() && out.size() < kMaxGlideFrames; ++i) {
    while (!(at == path[i]) && out.size() < kMaxGlideFrames) {
      Vec2 next = Vec2::MoveTowards(at, path[i], step);
      // A point the finger cannot come closer to (too far for a step to show, or not a number)
      // ends this leg where the finger is.
      if (!(Vec2::Distance(next, path[i]) < Vec2::Distance(at, path[i])))
        break;
      at = next;
      out.push_back(at);
    }
  }
  for (int i = 0; i < restFrames; ++i)
    out.push_back(at);
  return out;
}

// Condenses the place and rotation of every active body into one value, so two runs can be
// compared for exact agreement. The order of the engine's objects enters the hash: the same bodies
// in another order give a different text.
std::string BodyFingerprint(const Engine& engine) {
  uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a
  auto mix = [&hash](float value) {
    // -0 and 0 are the same place.
    // Copied out rather than bit_cast, which the browser build's standard library lacks.
    const float place = value == 0 ? 0.0f : value;
    uint32_t bits = 0;
    std::memcpy(&bits, &place, sizeof bits);
    // Bytes are taken by shifting, lowest first, so the result does not depend on the machine's
    // byte order.
    for (int i = 0; i < 4; ++i) {
      hash ^= (bits >> (8 * i)) & 0xffu;
      hash *= 1099511628211ull;
    }
  };
  for (const auto& go : engine.objects()) {
    if (!go || go->isTemplate() || !go->activeInHierarchy())
      continue;
    const auto* body = go->GetComponent<Rigidbody2D>();
    if (!body)
      continue;
    Vec2 at = body->position();
    mix(at.x);
    mix(at.y);
    mix(body->rotation());
  }
  // Sixteen hex digits, padded with zeros, and the terminator.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

namespace {

// Boots the game, picks `level` on the saved record and waits until its play scene is in PLAY;
// null with `error` set when the level cannot be played.
GameController* ChooseLevel(Harness& harness, const AutoplayOptions& options, std::string& error) {
  if (!harness.Boot(kFirstScene)) {
    error = "cannot load the first scene";
    return nullptr;
  }
  // The wait also ends on a quit request, so the quit test has to come before the checks on what
  // was loaded.
  harness.RunUntil([] { return DataParam::loadDoneLevel || QuitRequested(); }, kBootFrameLimit);
  if (QuitRequested()) {
    error = kStoppedBySignal;
    return nullptr;
  }
  Datacontroller* data = Datacontroller::instance.get();
  int size = DataParam::CatalogueSize();
  if (!data || size == 0) {
    error = "the game did not start: no persistence controller or no level catalogue";
    return nullptr;
  }
  if (options.level < 1 || options.level > size) {
    error = "level " + std::to_string(options.level) + " is not in the catalogue (1.." +
            std::to_string(size) + ")";
    return nullptr;
  }
  UseReturningPlayerRecordWhenNoneIsStored(options.asNewPlayer);
  // The menu does the run's bookkeeping (its count of runs decides what a first run sees), so
  // the play goes through it as a player's does.
  harness.RunUntil([] { return MenuController::checkSession || QuitRequested(); }, kBootFrameLimit);
  if (QuitRequested()) {
    error = kStoppedBySignal;
    return nullptr;
  }
  if (!MenuController::checkSession) {
    error = "the menu did not start";
    return nullptr;
  }
  // Options count levels from 1, the record from 0: level 5 is stored as 4. It has to be set
  // before the play scene loads, since the scene takes its level from the record.
  data->saveData.currentLevel = options.level - 1;
  harness.engine().LoadScene("GamePlay");
  bool playing = harness.RunUntil(
      [] {
        return QuitRequested() || (GameController::instance &&
                                   GameController::instance->state == GameController::STATE::PLAY);
      },
      kBootFrameLimit);
  // Tested before `playing` is used, because a quit request makes the wait succeed too.
  if (QuitRequested()) {
    error = kStoppedBySignal;
    return nullptr;
  }
  // The level index is compared before `playing` is looked at: a skipped level can still end in
  // PLAY, only on another level than the one asked for.
  GameController* session = GameController::instance.get();
  // A level without a template is skipped by the game, which then plays the next one.
  if (data->saveData.currentLevel != options.level - 1) {
    error = "level " + std::to_string(options.level) + " has no template (AllLevel/level" +
            std::to_string(DataParam::createLevel.info[options.level - 1].prefab) +
            "): the game skips it";
    return nullptr;
  }
  if (!playing || !session || !session->levelController) {
    error = "the level did not become playable";
    return nullptr;
  }
  return session;
}

// The finger's world position at every frame of the stroke; empty with `error` set when the
// stroke cannot be made.
std::vector<Vec2> FingerPath(const AutoplayStroke& stroke, const LevelController& level,
                             float frameSeconds, std::string& error) {
  std::vector<Vec2> hint = FirstHintPath(level);
  switch (stroke.kind) {
    case AutoplayStroke::Kind::kHint:
      if (hint.empty()) {
        error = "the level has no hint path";
        return {};
      }
      return GlidePositions(hint, kHintStrokeSpeed, frameSeconds, kRestFrames);
    case AutoplayStroke::Kind::kTap:
      if (hint.empty()) {
        error = "the level has no hint path to tap on";
        return {};
      }
      // A tap is a single position without rest frames: the finger goes down for one frame and
      // lifts at the same spot in the next.
      return {hint.front()};
    case AutoplayStroke::Kind::kFile: {
      std::vector<Vec2> points;
      if (!ReadStrokeFile(stroke.file, points, error))
        return {};
      // File points are used as they are, one a frame, with no glide between them, so their
      // spacing sets the finger's speed. Ten points become fifteen frames with the rest.
      for (int i = 0; i < kRestFrames; ++i)
        points.push_back(points.back());
      return points;
    }
    case AutoplayStroke::Kind::kPath:
      if (stroke.points.empty()) {
        error = "the stroke has no points";
        return {};
      }
      return GlidePositions(stroke.points, stroke.speed, frameSeconds, kRestFrames);
  }
  return {};
}

// Draws `finger` one point a frame, releases, and plays until the level is decided or `seconds`
// have passed; returns the real time of the release in seconds.
double Drive(Harness& harness, const std::vector<Vec2>& finger, float frameSeconds,
             const AutoplayOptions& options) {
  // A given stepFrame replaces the harness step, so it must advance the frame itself; otherwise
  // the game's clock stands still and the time limit below is never reached.
  auto step = [&](AutoplayFrame frame) {
    if (options.stepFrame)
      options.stepFrame(harness, frame);
    else
      harness.Step();
  };
  harness.SetFrameSeconds(frameSeconds);
  harness.TouchDown(ToScreen(finger.front()));
  step(AutoplayFrame::kDrawing);
  for (size_t i = 1; i < finger.size() && !QuitRequested(); ++i) {
    harness.TouchMove(ToScreen(finger[i]));
    step(AutoplayFrame::kDrawing);
  }
  // The touch is released even when a quit request cut the stroke short, so no finger stays down.
  harness.TouchUp(ToScreen(finger.back()));
  step(AutoplayFrame::kRelease);

  double released = harness.engine().realTicks() / double(kTicksPerSecond);
  // The allowance counts from the release, not from the start of the stroke: released at 12.5 with
  // 20 seconds allowed, play stops at 32.5.
  double limit = released + options.seconds;
  // The instance is looked up again for every frame, because a step may end the session that the
  // previous one saw.
  while (GameController::instance &&
         GameController::instance->state != GameController::STATE::RESULT &&
         harness.engine().realTicks() / double(kTicksPerSecond) < limit && !QuitRequested())
    step(AutoplayFrame::kPlaying);
  return released;
}

// The outcome of the play as one JSON line: the decision, its time and the stroke bodies.
std::string Report(Harness& harness, int level, double released) {
  GameController* session = GameController::instance.get();
  // Running out of time leaves the session outside RESULT. That is reported as "undecided", with
  // zeros for the time, ink and stars, so those fields mean something only next to `result`.
  bool decided = session && session->state == GameController::STATE::RESULT;
  OrderedJson report;
  report["level"] = level;
  report["result"] = !decided ? "undecided" : (session->win ? "won" : "lost");
  report["loseByDraw"] = decided && !session->win && session->lostByDraw;
  // The current time stands for the moment of decision, because Drive stops stepping as soon as it
  // sees RESULT. A release at 12.5 and a clock of 15.75 give 3.25.
  report["decidedAfter"] =
      decided ? ShortestDouble(static_cast<float>(
                    harness.engine().realTicks() / double(kTicksPerSecond) - released))
              : 0.0;
  report["iq"] = DataParam::IQ;
  report["ink"] = decided && session->win ? ShortestDouble(session->inkUsed) : 0.0;
  report["stars"] = decided && session->win ? session->starsEarned : 0;
  report["fingerprint"] = BodyFingerprint(harness.engine());
  OrderedJson strokes = OrderedJson::array();
  // Strokes are recognised by object name alone. Inactive ones are listed too, although the
  // fingerprint leaves them out, and a missing line or body gives zeros and "static" instead of
  // dropping the entry.
  for (auto& go : harness.engine().objects()) {
    if (!go || !IsStrokeName(go->name))
      continue;
    OrderedJson s;
    s["name"] = go->name;
    auto* line = go->GetComponent<LineRenderer>();
    s["points"] = line ? static_cast<int>(line->positionCount()) : 0;
    auto* body = go->GetComponent<Rigidbody2D>();
    s["mass"] = body ? ShortestDouble(body->mass()) : 0.0;
    Vec2 c = body ? body->centerOfMass() : Vec2{};
    s["centerOfMass"] = OrderedJson::array({ShortestDouble(c.x), ShortestDouble(c.y)});
    s["bodyType"] = body ? BodyTypeName(body->bodyType()) : "static";
    strokes.push_back(std::move(s));
  }
  report["strokes"] = std::move(strokes);
  return report.dump();
}

}  // namespace

// Success leaves the level in PLAY with nothing drawn, the state PlayStroke requires.
bool StartLevel(Harness& harness, const AutoplayOptions& options, std::string& error) {
  return ChooseLevel(harness, options, error) != nullptr;
}

std::string PlayStroke(Harness& harness, const AutoplayOptions& options, std::string& error) {
  GameController* session = GameController::instance.get();
  if (!session || !session->levelController || session->state != GameController::STATE::PLAY) {
    error = "no level is in play to draw on";
    return {};
  }
  // A fixed frame time, used both to space the finger positions and to step the harness, keeps the
  // stroke's speed independent of the machine.
  const float frame = 1.0f / 60.0f;
  std::vector<Vec2> finger = FingerPath(options.stroke, *session->levelController, frame, error);
  if (finger.empty())
    return {};
  double released = Drive(harness, finger, frame, options);
  // An interrupted play is not reported, since its state would look like an undecided level.
  if (QuitRequested()) {
    error = kStoppedBySignal;
    return {};
  }
  return Report(harness, options.level, released);
}

std::string PlayLevel(Harness& harness, const AutoplayOptions& options, std::string& error) {
  if (!StartLevel(harness, options, error))
    return {};
  // Runs after the level is in PLAY and before the first touch. PlayStroke checks the state again,
  // so a callback that ends the session produces an error instead of a stroke.
  if (options.whenPlayable)
    options.whenPlayable(harness);
  return PlayStroke(harness, options, error);
}

}  // namespace ink
