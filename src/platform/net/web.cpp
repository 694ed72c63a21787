/*
 * Carries a web GET from creation to its end, whatever back-end moves the bytes. Send either fails
 * the request at once or hands it to the current engine's WebSystem; the back-end adds body bytes
 * through Append and ends the request through Settle or Fail. Both set done_, which the waiting
 * routine watches. The default limits and the test answer for reachability are shared globals, put
 * back by a run-state reset.
 */
#include "platform/net/web.h"

#include <string>
#include <utility>

#include "platform/base/run_state.h"
#include "platform/core/engine.h"
#include "platform/net/web_system.h"
#include "platform/render/image_decode.h"

namespace ink {

namespace {

WebLimits default_limits;
std::optional<bool> reachable_for_tests;
INK_RUN_STATE_RESET([] {
  default_limits = {};
  reachable_for_tests.reset();
});

}  // namespace

[[maybe_unused]] const bool web_system_registered = RegisterSystem(
    "web", 50, []() -> std::unique_ptr<EngineSystem> { return WebSystem::Create(); });

// The default limits are copied here, so a later SetDefaultLimits does not touch requests that
// already exist.
WebRequest::WebRequest(Kind kind, std::string url)
    : maxBodyBytes(kind == Kind::kImage ? kMaxImageBytes : kMaxTextBytes),
      limits(default_limits),
      kind_(kind),
      url_(std::move(url)) {}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(Kind::kText, std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::GetTexture(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(Kind::kImage, std::move(url)));
}

WaitForWork WebRequest::Send() {
  // A second Send starts nothing: it returns another wait on the same request, already satisfied
  // if that has ended.
  if (!started_) {
    started_ = true;
    if (std::string why = WebSystem::WhyAddressRefused(url_); !why.empty())
      Fail(why);
    else if (Engine* e = Engine::Current(); e && e->GetSystem<WebSystem>())
      e->GetSystem<WebSystem>()->Start(*this);
    else
      Fail("no engine is running");
  }
  // Both callbacks hold a reference, so the request outlives its caller's pointer while a routine
  // waits. This needs shared ownership, hence the private constructor and the factories.
  auto self = shared_from_this();
  return WaitForWork([self] { return self->done_; }, [self] { self->Abort(); });
}

void WebRequest::Abort() {
  if (done_ || !started_)
    return;
  if (Engine* e = Engine::Current())
    if (auto* web = e->GetSystem<WebSystem>())
      web->Abort(*this);
}

void WebRequest::Fail(std::string error) {
  done_ = true;
  networkError_ = true;
  error_ = std::move(error);
}

// A status of 400 or more keeps the body but skips decoding. An image that arrives with status 200
// and cannot be decoded ends as a network error, with responseCode_ still 200.
void WebRequest::Finish(long responseCode) {
  done_ = true;
  responseCode_ = responseCode;
  if (responseCode >= 400) {
    httpError_ = true;
    error_ = "HTTP status " + std::to_string(responseCode);
    return;
  }
  if (kind_ == Kind::kImage) {
    std::string why;
    texture_ = DecodeImage(body_, kMaxImageSide, why);
    if (!texture_)
      Fail(why);
  }
}

bool WebSystem::Append(WebRequest& request, const char* data, uint64_t size) {
  std::string& body = request.body_;
  // The total is tested before the bytes are added, so a refused chunk leaves the body unchanged.
  if (OverCap(request, body.size() + size))
    return false;
  body.append(data, static_cast<size_t>(size));
  return true;
}

void WebSystem::Settle(WebRequest& request, const Outcome& outcome) {
  // The size cap takes precedence over the transport's own error, which may be just a consequence
  // of stopping at the cap. An empty error means an answer arrived.
  std::string error = outcome.overCap ? "the answer is larger than " +
                                            std::to_string(request.maxBodyBytes) + " bytes"
                                      : outcome.error;
  if (error.empty())
    request.Finish(outcome.status);
  else
    Fail(request, std::move(error));
}

void WebSystem::Fail(WebRequest& request, std::string error) {
  // Drops a partly received body, so text() is empty after a failed transfer.
  request.body_.clear();
  request.Fail(std::move(error));
}

namespace Web {

WebLimits DefaultLimits() {
  return default_limits;
}

void SetDefaultLimits(WebLimits limits) {
  default_limits = limits;
}

bool InternetReachable() {
  if (reachable_for_tests)
    return *reachable_for_tests;
  return WebSystem::PlatformReachable();
}

void SetReachableForTests(std::optional<bool> reachable) {
  reachable_for_tests = reachable;
}

}  // namespace Web

}  // namespace ink
