#include "authoring/actor_rules.h"

#include "actors/breakables.h"
#include "actors/contact_names.h"
#include "actors/force_zones.h"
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

  /// A breakable's figure has a crack for every count it shows and the break it ends with.
  void CrackAnimations(const GameObject& go, const BreakObj& breakable) {
    const SkeletonPlayer* player = breakable.sa.get();
    if (!player)
      return;
    for (int left = breakable.countBreak - 1; left >= 1; --left) {
      std::string crack = "Nut" + std::to_string(left);
      if (!player->HasAnimation(crack))
        Add(go, "its figure has no \"" + crack + "\" animation, which it plays with " +
                    std::to_string(left) + " hits left");
    }
    if (!breakable.nameWin.empty() && !player->HasAnimation(breakable.nameWin))
      Add(go,
          "its figure has no \"" + breakable.nameWin + "\" animation, which it plays as it breaks");
  }

  /// A zone that acts on what enters it needs a trigger collider to notice it.
  void TriggerZone(const GameObject& go, const char* what) {
    const Collider2D* collider = go.GetComponent<Collider2D>();
    if (!collider || !collider->isTrigger())
      Add(go, std::string(what) + " without a trigger collider notices nothing that enters it");
  }

  void Visit(const GameObject& go) {
    if (const auto* breakable = go.GetComponent<BreakObj>())
      CrackAnimations(go, *breakable);
    if (const auto* zone = go.GetComponent<FanDir>()) {
      if (!zone->myFan)
        Add(go, "a fan zone without its fan (myFan) blows nothing");
      TriggerZone(go, "a fan zone");
    }
    if (go.GetComponent<BoucingObj>())
      TriggerZone(go, "a spring pad");
    if (go.GetComponent<ChangeDirProtector>())
      TriggerZone(go, "a turn zone");
    if (const auto* seesaw = go.GetComponent<SeeSawObj>(); seesaw && !seesaw->hinge)
      Add(go, "a seesaw without its hinge (hinge) has nothing to swing on");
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
