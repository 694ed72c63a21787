#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ink {

/// Shared between an object and every link to it; cleared when the object is destroyed.
struct LifeToken {
  bool alive = true;
};

/// Base of everything a scene holds (objects and components).
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Creation order, unique for the whole process; visiting objects by it keeps runs repeatable.
  uint64_t id() const { return id_; }
  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

 private:
  uint64_t id_;
  std::shared_ptr<LifeToken> token_;
};

/// A link to an object or component that reads as empty once its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { Reset(other.get()); }

  T* get() const { return token_ && token_->alive ? target_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  void Reset(T* target = nullptr) {
    target_ = target;
    token_ = target ? static_cast<const Object*>(target)->lifeToken() : nullptr;
  }

 private:
  T* target_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace ink
