#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/object.h"

namespace ink {

class GameObject;
class FieldVisitor;

/// The first component of type T on `go`, or nullptr (defined with GameObject).
template <class T>
T* FindComponentOfType(GameObject* go);

/// Type-erased access to one `Ref<T>` field.
struct RefSlot {
  std::function<Object*()> get;
  /// Stores `target` when it has the link's type; false otherwise.
  std::function<bool(Object*)> set;
  /// The thing of the link's type on an object: the object itself or one of its components.
  std::function<Object*(GameObject*)> select;
};

/// Type-erased access to one `std::vector<T>` field.
struct ListSlot {
  std::function<size_t()> size;
  std::function<void(size_t)> resize;
  /// Visits element `index` as an unnamed field.
  std::function<void(FieldVisitor&, size_t index)> visitElement;
};

/// Visits a nested record (a type with its own `Fields`).
using StructSlot = std::function<void(FieldVisitor&)>;

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) {
  t.Fields(v);
};

Object* SelectFromObject(GameObject* go, bool wantsGameObject,
                         const std::function<Object*(GameObject*)>& pickComponent);

/// One list of fields per component or record drives loading, saving and copying.
/// A field named nullptr stands for the value the visitor is positioned on (a list element).
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Visit(const char* name, bool& v) = 0;
  virtual void Visit(const char* name, int32_t& v) = 0;
  virtual void Visit(const char* name, int64_t& v) = 0;
  virtual void Visit(const char* name, float& v) = 0;
  virtual void Visit(const char* name, double& v) = 0;
  virtual void Visit(const char* name, std::string& v) = 0;
  virtual void Visit(const char* name, Vec2& v) = 0;
  virtual void Visit(const char* name, Vec3& v) = 0;
  virtual void Visit(const char* name, Color& v) = 0;
  /// An enumeration as its integer; `names` (may be empty) are its values' names from 0 up.
  virtual void VisitEnum(const char* name, int32_t& v, std::span<const char* const> names) = 0;
  virtual void VisitRef(const char* name, const RefSlot& slot) = 0;
  virtual void VisitList(const char* name, const ListSlot& slot) = 0;
  virtual void VisitStruct(const char* name, const StructSlot& slot) = 0;

  /// Visits any supported field type.
  template <class T>
  void Field(const char* name, T& value);

  /// Visits an enumeration whose values may be written by name in JSON.
  template <class E>
  requires std::is_enum_v<E>
  void Field(const char* name, E& value, std::span<const char* const> names) {
    int32_t tmp = static_cast<int32_t>(value);
    VisitEnum(name, tmp, names);
    value = static_cast<E>(tmp);
  }
};

template <class T>
RefSlot MakeRefSlot(Ref<T>& ref) {
  RefSlot slot;
  slot.get = [&ref]() -> Object* { return ref.get(); };
  slot.set = [&ref](Object* target) {
    if (target == nullptr) {
      ref.Reset();
      return true;
    }
    T* typed = dynamic_cast<T*>(target);
    if (!typed)
      return false;
    ref.Reset(typed);
    return true;
  };
  slot.select = [](GameObject* go) -> Object* {
    return SelectFromObject(go, std::is_same_v<T, GameObject>,
                            [](GameObject* g) -> Object* { return FindComponentOfType<T>(g); });
  };
  return slot;
}

template <class T>
void FieldVisitor::Field(const char* name, T& value) {
  if constexpr (std::is_enum_v<T>) {
    int32_t tmp = static_cast<int32_t>(value);
    VisitEnum(name, tmp, {});
    value = static_cast<T>(tmp);
  } else if constexpr (IsRef<T>::value) {
    VisitRef(name, MakeRefSlot(value));
  } else if constexpr (IsVector<T>::value) {
    ListSlot slot;
    slot.size = [&value] { return value.size(); };
    slot.resize = [&value](size_t n) { value.resize(n); };
    slot.visitElement = [&value](FieldVisitor& v, size_t i) {
      if constexpr (std::is_same_v<typename T::value_type, bool>) {
        bool b = value[i];
        v.Visit(nullptr, b);
        value[i] = b;
      } else {
        v.Field(nullptr, value[i]);
      }
    };
    VisitList(name, slot);
  } else if constexpr (HasFields<T>) {
    VisitStruct(name, [&value](FieldVisitor& v) { value.Fields(v); });
  } else {
    Visit(name, value);
  }
}

}  // namespace ink
