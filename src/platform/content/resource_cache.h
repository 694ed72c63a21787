#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/log.h"
#include "platform/content/json.h"
#include "platform/content/resources.h"

namespace ink {

/// Data built from text resources, built once per path and shared by every user. A resource
/// that is missing or broken writes one diagnostic line and reads as null until `Clear`.
template <class T>
class ResourceCache {
 public:
  /// Builds the data from the resource's text; null with `error` when the text is unusable.
  using Builder =
      std::function<std::shared_ptr<const T>(std::string_view text, std::string& error)>;

  /// `kind` names the data in diagnostic lines ("skeleton").
  ResourceCache(const char* kind, Builder builder) : kind_(kind), builder_(std::move(builder)) {}

  std::shared_ptr<const T> Get(const std::string& path) {
    if (auto it = entries_.find(path); it != entries_.end())
      return it->second;
    std::shared_ptr<const T> data;
    std::string error;
    auto text = Resources::LoadText(path);
    if (!text)
      LogError("{} '{}' not found", kind_, path);
    else if (!(data = builder_(*text, error)))
      LogError("{} '{}' is unusable: {}", kind_, path, error);
    entries_[path] = data;
    return data;
  }

  void Clear() { entries_.clear(); }

 private:
  const char* kind_;
  Builder builder_;
  std::map<std::string, std::shared_ptr<const T>, std::less<>> entries_;
};

}  // namespace ink
