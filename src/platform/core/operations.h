#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ink {

class GameObject;

/// The operations of a component that scene files may name (button presses, animation events).
/// Each component class lists them once:
///   bool CallOperation(std::string_view op, const std::string& arg) override {
///     static const OperationTable<MyPanel> table{{"BtnClose", &MyPanel::BtnClose}};
///     return table.Call(*this, op, arg);
///   }
template <class T>
class OperationTable {
 public:
  using NoArg = void (T::*)();
  using TextArg = void (T::*)(const std::string&);
  using IntArg = void (T::*)(int);
  using Method = std::variant<NoArg, TextArg, IntArg>;

  OperationTable(std::initializer_list<std::pair<const char*, Method>> entries)
      : entries_(entries) {}

  /// Calls the named operation with `arg` (parsed as a number for int operations); false when
  /// the class has no such operation or the argument is not a number where one is needed.
  bool Call(T& target, std::string_view name, const std::string& arg) const {
    for (const auto& [n, m] : entries_) {
      if (name != n)
        continue;
      if (auto* f = std::get_if<NoArg>(&m)) {
        (target.**f)();
        return true;
      }
      if (auto* f = std::get_if<TextArg>(&m)) {
        (target.**f)(arg);
        return true;
      }
      int value = 0;
      auto [p, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), value);
      if (ec != std::errc() || p != arg.data() + arg.size())
        return false;
      (target.**std::get_if<IntArg>(&m))(value);
      return true;
    }
    return false;
  }

 private:
  std::vector<std::pair<const char*, Method>> entries_;
};

/// Calls the named operation on the first component of `go` that has it; false when none has.
bool SendOperation(GameObject* go, std::string_view name, const std::string& arg = {});

}  // namespace ink
