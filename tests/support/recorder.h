#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace ink::test {

/// Hook calls of every Recorder, as "label:Hook", in call order.
std::vector<std::string>& HookLog();

/// A component that records its hooks and carries one field of each common kind.
class Recorder : public Component {
  INK_COMPONENT(Recorder)
 public:
  std::string label;
  int count = 0;
  float speed = 1.5f;
  bool flag = false;
  Vec3 offset;
  Ref<GameObject> other;
  Ref<Recorder> peer;
  std::vector<Ref<GameObject>> list;
  std::vector<int> numbers;

  int updates = 0;
  int fixedUpdates = 0;
  /// Called from the matching hook when set.
  std::function<void(Recorder&)> onAwake, onStart, onUpdate, onDestroy;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace ink::test
