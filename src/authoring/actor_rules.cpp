#include "authoring/actor_rules.h"

#include "actors/contact_names.h"
#include "actors/object_spawn_other_object.h"
#include "actors/play_anim_obj.h"
#include "actors/portal_object.h"
#include "actors/protector.h"
#include "actors/shooters.h"
#include "actors/teleport.h"
#include "platform/animation/skeleton_player.h"
#include "platform/base/layers.h"
#include "platform/content/resources.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"

namespace ink {

namespace {

std::string LayerName(int layer) {
  std::string name = Layers::LayerToName(layer);
  return name.empty() ? std::to_string(layer) : name;
}

struct ActorChecker {
  std::string file;
  std::vector<RuleProblem> problems;

  void Add(const GameObject& go, const std::string& rule) {
    problems.push_back({file, go.Path() + ": " + rule});
  }

  /// The collider of `go` meets objects on `layer` (named `what`).
  void Meets(const GameObject& go, int layer, const char* what) {
    const Collider2D* collider = go.GetComponent<Collider2D>();
    if (!collider) {
      Add(go, std::string("has no collider, so it never meets ") + what);
      return;
    }
    if (Physics2D::GetIgnoreLayerCollision(go.layer(), layer))
      Add(go, "sits on layer '" + LayerName(go.layer()) + "', which ignores '" + LayerName(layer) +
                  "' where " + what + " are");
  }

  void ShotTemplate(const GameObject& shooter, const ObjectController* shot) {
    if (!shot) {
      Add(shooter, "a shooter without a shot template (myLink) fires nothing");
      return;
    }
    if (shot->gameObject()->activeSelf())
      Add(shooter, "its shot template " + shot->gameObject()->Path() +
                       " is active: it would play as an actor of its own (set \"active\": false)");
  }

  void Visit(const GameObject& go) {
    if (const auto* shooter = go.GetComponent<PlayAnimObj>()) {
      ShotTemplate(go, shooter->myLink.get());
      const SkeletonPlayer* player = shooter->sa.get();
      if (!player)
        Add(go, "an animated shooter without its animation player (sa) never fires");
      else if (!player->HasAnimation("Shoot"))
        Add(go, "its figure has no \"Shoot\" animation, whose events fire the shots");
    }
    if (const auto* spawner = go.GetComponent<ObjectSpawnOtherObject>())
      ShotTemplate(go, spawner->myLink.get());
    if (const auto* protector = go.GetComponent<Protector>(); protector && protector->bullet)
      ShotTemplate(go, protector->bullet.get());
    if (const auto* portal = go.GetComponent<PortalObject>(); portal && portal->canActive) {
      if (!PortalExit(*portal))
        Add(go,
            "an armed portal without an exit point (the first point of its myLink) moves "
            "nothing");
      Meets(go, Layers::kDefault, "armed rocks and bullets");
      if (portal->detectDraw)
        Meets(go, Layers::kDrawing, "released lines");
    }
    if (const auto* pad = go.GetComponent<Teleport>()) {
      if (!pad->endPos || !pad->carrier)
        Add(go, "a teleport pad needs its endPos and its carrier");
      Meets(go, Layers::kDefault, "armed rocks and bullets");
    }
    if (go.GetComponent<Enemy>())
      Meets(go, Layers::kDrawing, "released lines");
    // Portals and hit boxes know a bullet by its name.
    if (go.GetComponent<BulletObj>() && !NameContains(go, "Bullet"))
      Add(go, "a bullet whose name lacks \"Bullet\" goes past portals, which move bullets by name");
    for (const Transform* child : go.transform().children())
      Visit(*child->gameObject());
  }
};

}  // namespace

std::vector<RuleProblem> CheckActorRules(const std::string& path) {
  ActorChecker checker;
  GameObject* level = Resources::LoadTemplate(path);
  if (!level)
    return {};
  auto located = Resources::Locate(path, {".json"});
  checker.file = located ? located->string() : path + ".json";
  checker.Visit(*level);
  return checker.problems;
}

}  // namespace ink
