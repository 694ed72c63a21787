#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace ink {

/// The back-end that stands behind one outside service for the current run: the one a test or
/// the boot code installed, else the desktop back-end, made on first use. Reset per run.
template <class Service>
class ServiceSlot {
 public:
  explicit ServiceSlot(std::function<std::shared_ptr<Service>()> makeDesktop)
      : makeDesktop_(std::move(makeDesktop)) {}

  Service& Get() { return *Shared(); }
  /// The back-end as a shared handle, for work that may outlive a reinstall.
  const std::shared_ptr<Service>& Shared() {
    if (!current_)
      current_ = makeDesktop_();
    return current_;
  }
  /// The back-end if one was installed or made, without making one.
  Service* Peek() const { return current_.get(); }
  void Install(std::shared_ptr<Service> service) { current_ = std::move(service); }
  /// Installs a new back-end of type T and returns it.
  template <class T>
  std::shared_ptr<T> InstallNew() {
    auto service = std::make_shared<T>();
    current_ = service;
    return service;
  }
  void Reset() { current_.reset(); }

 private:
  std::function<std::shared_ptr<Service>()> makeDesktop_;
  std::shared_ptr<Service> current_;
};

}  // namespace ink
