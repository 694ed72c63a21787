#pragma once

#include <string>

#include "actors/shooters.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "session/game_controller.h"
#include "session/level_controller.h"

namespace ink::test {

/// A session in PLAY with an empty level container, built in the current harness's scene.
struct PlayingLevel {
  PlayingLevel() {
    GameObject* sessionObject = GameObject::Create("GameController");
    sessionObject->SetActive(false);
    session = sessionObject->AddComponent<GameController>();
    GameController::instance = session;
    level = GameObject::Create("Level")->AddComponent<LevelController>();
    level->loseObj = GameObject::Create("LoseObj");
    level->winObj = GameObject::Create("WinObj");
    session->levelController = level;
    session->state = GameController::STATE::PLAY;
  }

  GameController* session = nullptr;
  LevelController* level = nullptr;
};

/// A bullet with a floating body, waiting inactive as a shooter's template does.
inline BulletObj* MakeBullet(const std::string& name = "Bullet") {
  GameObject* go = GameObject::Create(name);
  go->SetActive(false);
  auto* body = go->AddComponent<Rigidbody2D>();
  body->SetGravityScale(0);
  auto* bullet = go->AddComponent<BulletObj>();
  bullet->type = ObjectController::TYPE::BULLET;
  bullet->rid = body;
  bullet->collider = go->AddComponent<CircleCollider2D>();
  bullet->gravityWhenActive = 0;
  return bullet;
}

/// The live objects whose name begins with `prefix`, copies included.
inline int CountLive(const std::string& prefix) {
  int n = 0;
  for (const auto& go : Engine::Current()->objects())
    if (go->activeInHierarchy() && go->name.rfind(prefix, 0) == 0)
      ++n;
  return n;
}

}  // namespace ink::test
