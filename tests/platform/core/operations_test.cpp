/*
 * Checks calling a component's methods by name with a text argument. SendOperation passes name and
 * argument to the component, whose table finds the method, converts the argument to its parameter
 * type and reports whether it was called.
 */
#include <gtest/gtest.h>

#include "platform/core/component_registry.h"
#include "platform/core/operations.h"
#include "platform/host/harness.h"

namespace ink {
namespace {

class Panel : public Component {
  INK_COMPONENT(Panel)
 public:
  std::vector<std::string> calls;
  void Close() { calls.push_back("Close"); }
  void Say(const std::string& text) { calls.push_back("Say " + text); }
  void Pick(int index) { calls.push_back("Pick " + std::to_string(index)); }
  bool CallOperation(std::string_view op, const std::string& arg) override {
    // Built once on the first call and shared by the panels, since it holds member pointers and no
    // instance.
    static const OperationTable<Panel> table{
        {"Close", &Panel::Close}, {"Say", &Panel::Say}, {"Pick", &Panel::Pick}};
    return table.Call(*this, op, arg);
  }
};

TEST(Operations, NamedOperationsReachTheFirstComponentThatHasThem) {
  Harness h;
  GameObject* go = GameObject::Create("Panel");
  auto* panel = go->AddComponent<Panel>();
  struct Case {
    const char* op;
    const char* arg;
    bool handled;
  };
  const Case cases[] = {{"Close", "", true},  {"Say", "hi", true},   {"Pick", "3", true},
                        {"Pick", "x", false}, {"Pick", "3x", false}, {"Missing", "", false}};
  for (const Case& c : cases)
    EXPECT_EQ(SendOperation(go, c.op, c.arg), c.handled) << c.op;
  // The refused cases left no entry: "3x" is not read as 3, and a failed conversion never reaches
  // Pick.
  EXPECT_EQ(panel->calls, (std::vector<std::string>{"Close", "Say hi", "Pick 3"}));
  EXPECT_FALSE(SendOperation(nullptr, "Close"));
}

}  // namespace
}  // namespace ink
