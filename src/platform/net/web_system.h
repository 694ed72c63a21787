#pragma once

// net: the transfer engine behind WebRequest. Each platform has its own: libcurl on the
// desktop (web_curl.cpp), the browser's fetch on a web page (web_fetch.cpp). Uses core.

#include <memory>
#include <string>
#include <utility>

#include "platform/core/engine.h"
#include "platform/net/web.h"

namespace ink {

/// Runs the requests of one engine; finished requests are handed back on the main thread,
/// at the start of a frame.
class WebSystem : public EngineSystem {
 public:
  /// The platform's transfer engine.
  static std::unique_ptr<WebSystem> Create();

  virtual void Start(WebRequest& request) = 0;
  virtual void Abort(WebRequest& request) = 0;

  /// Why `url` is not fetched, empty when it is: only http and https addresses with a host,
  /// as the transfer engine itself reads them.
  static std::string WhyAddressRefused(const std::string& url);
  /// Whether the platform sees a way to the internet.
  static bool PlatformReachable();

 protected:
  // The back-ends see a request's insides through these alone.
  static std::string& Body(WebRequest& request) { return request.body_; }
  static void Fail(WebRequest& request, std::string error) { request.Fail(std::move(error)); }
  static void Finish(WebRequest& request, long code) { request.Finish(code); }
};

}  // namespace ink
