#pragma once

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace ink {
class Harness;
}

namespace ink::test {

/// An HTTP server on 127.0.0.1 at a port of its own, for tests that make real web requests.
/// Add routes through `server()`, then `Start()`; it stops when destroyed.
class LocalHttpServer {
 public:
  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  httplib::Server& server() { return server_; }
  void Start();
  /// "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(const std::string& path) const;
  /// For handlers that must not answer: blocks until the server is being destroyed.
  void StallUntilShutdown();

 private:
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable shutdown_;
  bool stopping_ = false;
};

/// An address on 127.0.0.1 where nothing listens, so connecting is refused.
std::string RefusedUrl();

/// Runs frames of `h` until `done` holds, letting real time pass between them so that outside
/// work (web requests) can progress; false when `seconds` of real time have gone by first.
bool StepUntil(Harness& h, const std::function<bool()>& done, double seconds = 10);

}  // namespace ink::test
