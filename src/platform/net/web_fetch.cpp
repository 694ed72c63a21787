// net: a web page's transfers, on the browser's fetch. The browser runs them between frames
// and follows redirects itself; the time limits and the size cap are kept here.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/net/web_system.h"

namespace ink {

namespace {

using SteadyClock = std::chrono::steady_clock;

// XMLHttpRequest's readyState once the answer's status and headers are in.
constexpr unsigned short kHeadersReceived = 2;

}  // namespace

class FetchWebSystem final : public WebSystem {
 public:
  struct Transfer {
    std::shared_ptr<WebRequest> request;
    emscripten_fetch_t* fetch = nullptr;
    SteadyClock::time_point started;
    bool ended = false;
    Outcome outcome;
  };

  ~FetchWebSystem() override {
    for (auto& t : transfers_)
      End(*t, kStopped);
  }

  void AfterInput() override { Poll(); }

  void Start(WebRequest& request) override {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request.shared_from_this();
    transfer->started = SteadyClock::now();
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs =
        static_cast<unsigned long>(std::max(1.0, request.limits.totalSeconds * 1000.0 + 0.5));
    attr.userData = transfer.get();
    attr.onsuccess = &FetchWebSystem::Succeeded;
    attr.onerror = &FetchWebSystem::Failed;
    attr.onprogress = &FetchWebSystem::Progressed;
    transfer->fetch = emscripten_fetch(&attr, request.url().c_str());
    if (!transfer->fetch)
      return Fail(request, "the web facility could not start the request");
    transfers_.push_back(std::move(transfer));
  }

  void Abort(WebRequest& request) override {
    if (auto transfer = TakeTransfer(transfers_, request))
      End(*transfer, kAborted);
  }

  // Hands the requests that ended since the last frame back to their routines.
  void Poll() {
    const auto now = SteadyClock::now();
    for (auto& t : transfers_) {
      if (t->ended || !t->fetch)
        continue;
      const double waited = std::chrono::duration<double>(now - t->started).count();
      if (t->fetch->readyState < kHeadersReceived && waited > t->request->limits.connectSeconds)
        Close(*t, {.error = "no answer within " +
                            std::to_string(t->request->limits.connectSeconds) + " s"});
    }
    std::vector<std::unique_ptr<Transfer>> ended;
    for (auto it = transfers_.begin(); it != transfers_.end();) {
      if ((*it)->ended) {
        ended.push_back(std::move(*it));
        it = transfers_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& t : ended)
      Settle(*t->request, t->outcome);
  }

 private:
  static Transfer& Of(emscripten_fetch_t* fetch) {
    return *static_cast<Transfer*>(fetch->userData);
  }

  static void Succeeded(emscripten_fetch_t* fetch) {
    Transfer& t = Of(fetch);
    if (t.fetch != fetch)
      return;
    if (!Append(*t.request, fetch->data, fetch->numBytes))
      Close(t, {.overCap = true});
    else
      Close(t, {.status = fetch->status});
  }

  // The browser reports a status of 400 or more as an error too: that is an answer, with its
  // body, not a failed transfer.
  static void Failed(emscripten_fetch_t* fetch) {
    Transfer& t = Of(fetch);
    if (t.fetch != fetch)
      return;
    if (fetch->status >= 400) {
      Succeeded(fetch);
      return;
    }
    Close(t, {.error = "no answer: no connection, a refused or cross-origin address, or a time "
                       "limit"});
  }

  static void Progressed(emscripten_fetch_t* fetch) {
    Transfer& t = Of(fetch);
    if (t.fetch != fetch)
      return;
    const uint64_t announced = fetch->totalBytes;
    const uint64_t arrived = fetch->dataOffset + fetch->numBytes;
    if (OverCap(*t.request, announced) || OverCap(*t.request, arrived))
      Close(t, {.overCap = true});
  }

  // Keeps how the transfer ended for the next frame to hand on; the first end is the one kept.
  static void Close(Transfer& t, Outcome outcome) {
    if (!t.ended)
      t.outcome = std::move(outcome);
    Release(t);
    t.ended = true;
  }

  // Closing a fetch frees it but leaves its request running, whose handlers would later write
  // into the freed memory and call back with it: the request is cut off from them and stopped
  // first. Closing a fetch in flight also reports it failed, which the cleared pointer ignores.
  static void Release(Transfer& t) {
    if (!t.fetch)
      return;
    emscripten_fetch_t* fetch = t.fetch;
    t.fetch = nullptr;
    EM_ASM(
        {
          var request = Fetch.xhrs[$0 - 1];
          if (request) {
            request.onload = request.onerror = request.ontimeout = null;
            request.onprogress = request.onreadystatechange = null;
            request.abort();
          }
        },
        fetch->id);
    emscripten_fetch_close(fetch);
  }

  void End(Transfer& t, std::string error) {
    Release(t);
    Fail(*t.request, std::move(error));
  }

  std::vector<std::unique_ptr<Transfer>> transfers_;
};

std::unique_ptr<WebSystem> WebSystem::Create() {
  return std::make_unique<FetchWebSystem>();
}

// The browser would also fetch other schemes (data:, blob:) and relative addresses; only
// absolute http and https addresses with a host are, as on the desktop.
std::string WebSystem::WhyAddressRefused(const std::string& url) {
  if (url.empty())
    return "no address given";
  for (unsigned char c : url)
    if (c <= ' ' || c >= 0x7f)
      return "malformed address";
  const size_t colon = url.find("://");
  if (colon == std::string::npos)
    return "malformed address";
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (scheme != "http" && scheme != "https")
    return "only http and https addresses are fetched";
  std::string authority = url.substr(colon + 3, url.find_first_of("/?#", colon + 3) - colon - 3);
  if (size_t at = authority.rfind('@'); at != std::string::npos)
    authority.erase(0, at + 1);
  const size_t port = authority.rfind(':');
  const bool bracketed = !authority.empty() && authority[0] == '[';
  const std::string host =
      bracketed ? authority.substr(0, authority.find(']') + 1) : authority.substr(0, port);
  if (host.empty() || host == "[]" || (bracketed && host.back() != ']'))
    return "address without a host";
  return {};
}

bool WebSystem::PlatformReachable() {
  return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}

}  // namespace ink
