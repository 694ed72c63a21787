#pragma once

// net: the transfer engine behind WebRequest. Each platform has its own: libcurl on the
// desktop (web_curl.cpp), the browser's fetch on a web page (web_fetch.cpp). Uses core.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
  /// How a transfer ended, as its back-end saw it.
  struct Outcome {
    /// The answer grew, or was announced to grow, past the request's size cap.
    bool overCap = false;
    /// Why no answer arrived; empty when one did.
    std::string error;
    /// The HTTP status of the answer that arrived.
    long status = 0;
  };

  // The back-ends see a request's insides through these alone, so that both platforms cap,
  // judge and report an answer alike.
  /// Ends the request with a network error; whatever part of the answer arrived is dropped.
  static void Fail(WebRequest& request, std::string error);
  /// Whether an answer of `bytes` passes the request's size cap.
  static bool OverCap(const WebRequest& request, uint64_t bytes) {
    return bytes > request.maxBodyBytes;
  }
  /// Adds `size` bytes that arrived to the answer, unless they take it past the size cap.
  static bool Append(WebRequest& request, const char* data, uint64_t size);
  /// Ends the request with what its transfer brought: the answer and its status, or a network
  /// error.
  static void Settle(WebRequest& request, const Outcome& outcome);

  /// Why a request ended that its transfer did not end: a routine stopped waiting for it, or
  /// its engine went away.
  static constexpr const char* kAborted = "the request was aborted";
  static constexpr const char* kStopped = "the game stopped before the request ended";

  /// Takes the transfer of `request` out of a back-end's list; null when it has none.
  template <class Transfer>
  static std::unique_ptr<Transfer> TakeTransfer(std::vector<std::unique_ptr<Transfer>>& transfers,
                                                const WebRequest& request) {
    auto it = std::find_if(transfers.begin(), transfers.end(),
                           [&](const auto& t) { return t->request.get() == &request; });
    if (it == transfers.end())
      return nullptr;
    auto transfer = std::move(*it);
    transfers.erase(it);
    return transfer;
  }
};

}  // namespace ink
