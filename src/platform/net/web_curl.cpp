// net: the desktop's transfers, on libcurl.
#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <mutex>

#include "platform/base/app_info.h"
#include "platform/net/web_system.h"

namespace ink {

namespace {

// Rounds to the nearest millisecond, with a floor of 1 because libcurl does not take 0 as an
// immediate timeout. 2.5 s gives 2500; 0.0004 s would round to 0 and gives 1.
long Millis(double seconds) {
  return std::max(1L, static_cast<long>(seconds * 1000.0 + 0.5));
}

}  // namespace

// The requests of one engine on a libcurl multi handle, advanced once per frame.
class CurlWebSystem final : public WebSystem {
 public:
  // One request in flight. libcurl keeps raw pointers to this struct and to errorText, so it must
  // stay at one address until its handle is released; the vector therefore holds unique_ptrs,
  // which can move without moving the struct.
  struct Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    bool overCap = false;
  };

  CurlWebSystem() {
    static std::once_flag global_init;
    // The global set-up is per process, while a system is made per engine, so it runs only for the
    // first one.
    std::call_once(global_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
  }

  ~CurlWebSystem() override {
    // Taking the list first leaves transfers_ empty while the requests are failed. The easy
    // handles must be released before the multi handle is cleaned up below.
    auto running = std::move(transfers_);
    for (auto& t : running)
      End(*t, kStopped);
    curl_multi_cleanup(multi_);
  }

  void AfterInput() override { Poll(); }

  void Start(WebRequest& request) override {
    auto transfer = std::make_unique<Transfer>();
    // The shared reference keeps the request alive until its transfer ends, even if its caller
    // lets go of it.
    transfer->request = request.shared_from_this();
    CURL* easy = curl_easy_init();
    if (!easy || !multi_)
      return Fail(request, "the web facility could not start");
    transfer->easy = easy;
    // libcurl copies string options, so this local and the address need not outlive the call. The
    // error buffer is not copied.
    const std::string agent = "inkguard/" + AppInfo::Version();
    curl_easy_setopt(easy, CURLOPT_URL, request.url().c_str());
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(request.limits.connectSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Millis(request.limits.totalSeconds));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Refuses an announced oversized answer up front; the write callback catches the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(request.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlWebSystem::Receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
      // The transfer has not joined transfers_ yet, so no later step would free this handle.
      curl_easy_cleanup(easy);
      return Fail(request, "the web facility could not start the request");
    }
    transfers_.push_back(std::move(transfer));
  }

  void Abort(WebRequest& request) override {
    if (auto transfer = TakeTransfer(transfers_, request))
      End(*transfer, kAborted);
  }

 private:
  // libcurl calls this from within curl_multi_perform, on the thread that polls. Returning fewer
  // bytes than were offered makes it stop the transfer with a write error; overCap records the
  // real reason for Complete.
  static size_t Receive(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (!Append(*transfer->request, data, n)) {
      transfer->overCap = true;
      return 0;
    }
    return n;
  }

  // Advances the transfers without blocking, then collects those that have finished. Bytes move
  // only during this call, so a frame that comes late also delays the transfers.
  void Poll() {
    if (transfers_.empty())
      return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
      if (msg->msg != CURLMSG_DONE)
        continue;
      // Copied out now, because the message is no longer valid once its easy handle is removed in
      // Complete.
      CURLcode result = msg->data.result;
      auto it = std::find_if(transfers_.begin(), transfers_.end(),
                             [&](auto& t) { return t->easy == msg->easy_handle; });
      if (it == transfers_.end())
        continue;
      // The transfer leaves the list before its request is settled, so an Abort from then on finds
      // nothing to end, and the local pointer frees it after Complete.
      auto transfer = std::move(*it);
      transfers_.erase(it);
      Complete(*transfer, result);
    }
  }

  // The size cap can show in two ways: Receive refused a chunk, or libcurl saw an announced length
  // above the limit. An HTTP error such as 404 is still CURLE_OK here and travels on as a status.
  void Complete(Transfer& transfer, CURLcode result) {
    Outcome outcome;
    outcome.overCap = transfer.overCap || result == CURLE_FILESIZE_EXCEEDED;
    if (result != CURLE_OK)
      outcome.error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(result);
    else
      curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &outcome.status);
    // The status and error text are read before this, since the handle is gone afterwards.
    Release(transfer);
    Settle(*transfer.request, outcome);
  }

  // Ends a transfer that brought no usable answer.
  void End(Transfer& transfer, std::string error) {
    Release(transfer);
    Fail(*transfer.request, std::move(error));
  }

  // Detaches the handle from the multi handle before freeing it, the order libcurl requires. The
  // null check makes a second call do nothing.
  void Release(Transfer& transfer) {
    if (!transfer.easy)
      return;
    curl_multi_remove_handle(multi_, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
  }

  CURLM* multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

std::unique_ptr<WebSystem> WebSystem::Create() {
  return std::make_unique<CurlWebSystem>();
}

// libcurl's own parser decides what it would fetch, so the check and the fetch agree.
std::string WebSystem::WhyAddressRefused(const std::string& url) {
  if (url.empty())
    return "no address given";
  CURLU* parsed = curl_url();
  if (!parsed)
    return "out of memory";
  std::string why;
  char* scheme = nullptr;
  char* host = nullptr;
  // With no flags, libcurl does not guess a missing scheme: "example.org/a" is refused as
  // malformed. An empty result from this function means the address may be fetched.
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
    why = "malformed address";
  else if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
           (std::string_view(scheme) != "http" && std::string_view(scheme) != "https"))
    why = "only http and https addresses are fetched";
  else if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) != CURLUE_OK || !*host)
    why = "address without a host";
  // Either pointer may still be null after an early refusal, which curl_free accepts.
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(parsed);
  return why;
}

// Some network interface other than the loopback is up and has an address.
bool WebSystem::PlatformReachable() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0)
    return false;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
    // An interface can be listed without an address, so that is tested before the family is read.
    // IFF_UP says it is enabled, IFF_RUNNING that it is operational; both are needed.
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) ||
        !(a->ifa_flags & IFF_RUNNING))
      continue;
    // Entries of other families, such as link-layer ones, do not count. The first IPv4 or IPv6
    // entry ends the loop, and no traffic is sent to test the connection.
    up = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
  }
  freeifaddrs(list);
  return up;
}

}  // namespace ink
