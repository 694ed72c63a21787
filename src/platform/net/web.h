#pragma once

// net: web GETs (libcurl on the desktop, the browser's fetch on a web page), resumed as routines
// on the main thread, and reachability. Uses base, core and render (images fetched by address).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/routine.h"

namespace ink {

/// A decoded picture: 8-bit RGBA pixels, rows from the top, `width * 4` bytes a row.
struct ImagePixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

/// How long a request may take, in real seconds.
struct WebLimits {
  double connectSeconds = 10;
  double totalSeconds = 30;
};

/// One web GET, for text or for an image. It runs in the background without blocking the
/// frame loop; a routine waits for it and resumes on the main thread:
///
///   Routine Fetch(std::shared_ptr<WebRequest> request) {
///     co_await request->Send();
///     if (request->isNetworkError() || request->isHttpError())
///       LogError("fetch failed: {}", request->error());
///     else
///       Use(request->text());
///   }
///   StartRoutine(Fetch(WebRequest::Get("https://example.org/levels.json")));
///
/// Only http and https addresses are fetched, with at most 5 redirects and TLS verification on.
/// A routine that is stopped or destroyed while it waits aborts its request.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Kind { kText, kImage };
  /// Answers larger than these are refused while they arrive.
  static constexpr size_t kMaxTextBytes = size_t{1} << 20;
  static constexpr size_t kMaxImageBytes = size_t{2} << 20;
  /// Decoded images wider or taller than this are refused before they are decoded.
  static constexpr int kMaxImageSide = 4096;

  /// A GET whose answer is read as text (capped at kMaxTextBytes).
  static std::shared_ptr<WebRequest> Get(std::string url);
  /// A GET whose answer is decoded as a PNG or JPEG image (capped at kMaxImageBytes).
  static std::shared_ptr<WebRequest> GetTexture(std::string url);

  /// Starts the request the first time and returns what a routine awaits until it has ended.
  /// An empty or malformed address ends it at once with a network error.
  [[nodiscard]] WaitForWork Send();
  /// Stops a running request; it ends as a network error. Nothing happens once it has ended.
  void Abort();

  Kind kind() const { return kind_; }
  const std::string& url() const { return url_; }
  bool isDone() const { return done_; }
  /// No usable answer arrived: bad address, no connection, a time limit, the size cap, or an
  /// image answer that is not a readable picture.
  bool isNetworkError() const { return networkError_; }
  /// The server answered with a status of 400 or more.
  bool isHttpError() const { return httpError_; }
  /// The HTTP status of the answer; 0 when none arrived.
  long responseCode() const { return responseCode_; }
  /// What went wrong, for the log; empty on success.
  const std::string& error() const { return error_; }
  /// The body of the answer as received (also on an HTTP error).
  const std::string& text() const { return body_; }
  /// The decoded picture of an image request that succeeded; null otherwise.
  std::shared_ptr<const ImagePixels> texture() const { return texture_; }

  /// Changeable until the request is sent; start from the kind's cap and the default limits.
  size_t maxBodyBytes;
  WebLimits limits;

 private:
  friend class WebSystem;
  WebRequest(Kind kind, std::string url);
  void Fail(std::string error);
  void Finish(long responseCode);

  Kind kind_;
  std::string url_;
  bool started_ = false;
  bool done_ = false;
  bool networkError_ = false;
  bool httpError_ = false;
  long responseCode_ = 0;
  std::string error_;
  std::string body_;
  std::shared_ptr<const ImagePixels> texture_;
};

namespace Web {
/// The limits new requests start with: 10 s to connect and 30 s in all, unless changed.
/// Back to those values at each run-state reset.
WebLimits DefaultLimits();
void SetDefaultLimits(WebLimits limits);

/// Whether the device can reach the internet: on the desktop, some network interface other
/// than the loopback is up and has an address; on a web page, the browser says it is online.
bool InternetReachable();
/// Fixes the answer of InternetReachable for tests; nullopt asks the platform again.
void SetReachableForTests(std::optional<bool> reachable);
}  // namespace Web

}  // namespace ink
