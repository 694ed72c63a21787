/*
 * Runs web requests against a local HTTP server and checks their results as the game would see
 * them. A routine sends the request and waits while the harness steps frames, and the test then
 * reads status, error, text or texture from the request. The server's routes cover plain answers,
 * redirects, stalls, oversized bodies and pictures. Failures split into HTTP errors, which carry
 * an answer, and network errors, which have no usable one. Limits and reachability are shared
 * settings that a new harness resets.
 */
#include "platform/net/web.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/host/harness.h"
#include "support/encoded_picture.h"
#include "support/local_http_server.h"
#include "support/recorder.h"

namespace ink {
namespace {

using test::EncodedPicture;
using test::LocalHttpServer;
using test::StepUntil;

// The request is held by value, so the suspended routine keeps it alive. The counter shows whether
// and how often the routine went on after Send.
Routine Await(std::shared_ptr<WebRequest> request, int* resumed) {
  co_await request->Send();
  ++*resumed;
}

class WebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server.server();
    s.Get("/hello", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("hello, world", "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
      r.status = 404;
      r.set_content("no such page", "text/plain");
    });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
    s.Get(R"(/hop/(\d+))", [this](const httplib::Request& q, httplib::Response& r) {
      // Each hop redirects to the next lower number, so /hop/5 takes five redirects before it
      // arrives.
      int left = std::stoi(q.matches[1]);
      if (left == 0)
        r.set_content("arrived", "text/plain");
      else
        r.set_redirect(server.Url("/hop/" + std::to_string(left - 1)));
    });
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& r) {
      server.StallUntilShutdown();
      r.set_content("too late", "text/plain");
    });
    // Keeps the connection alive with a byte now and then, so only the total limit ends it.
    s.Get("/trickle", [](const httplib::Request&, httplib::Response& r) {
      r.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return sink.write("x", 1);
      });
    });
    s.Get(R"(/bytes/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
      // set_content announces the length up front, in contrast to the streamed route below.
      r.set_content(std::string(std::stoul(q.matches[1]), 'x'), "text/plain");
    });
    // Sent in chunks without a length, so only counting while receiving can stop it.
    s.Get(R"(/stream/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
      size_t total = std::stoul(q.matches[1]);
      r.set_chunked_content_provider("text/plain", [total](size_t offset, httplib::DataSink& sink) {
        if (offset >= total) {
          sink.done();
          return true;
        }
        // The last chunk is cut to what is left, so the body has exactly the requested size and
        // can test a limit to the byte.
        std::string chunk(std::min<size_t>(64 * 1024, total - offset), 'y');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    s.Get("/picture.png", [this](const httplib::Request&, httplib::Response& r) {
      r.set_content(png, "image/png");
    });
    s.Get("/picture.jpg", [this](const httplib::Request&, httplib::Response& r) {
      r.set_content(EncodedPicture(true), "image/jpeg");
    });
    s.Get("/huge.png", [this](const httplib::Request&, httplib::Response& r) {
      // The header claims 5000 pixels across; the data is the small picture's.
      std::string claimed = png;
      // A PNG holds its width in bytes 16 to 19, high byte first: 0x13 and 0x88 make 0x1388, which
      // is 5000.
      claimed[16] = 0, claimed[17] = 0, claimed[18] = 0x13, claimed[19] = static_cast<char>(0x88);
      r.set_content(claimed, "image/png");
    });
    server.Start();
    owner = GameObject::Create("Owner")->AddComponent<test::Recorder>();
  }

  // Sends `request` from a routine and runs frames until it has ended.
  std::shared_ptr<WebRequest> Fetch(std::shared_ptr<WebRequest> request) {
    // If the wait runs out, the check fails but the request is still returned, so callers may then
    // see one that has not ended.
    int resumed = 0;
    owner->StartRoutine(Await(request, &resumed));
    EXPECT_TRUE(StepUntil(h, [&] { return resumed == 1; })) << request->url();
    return request;
  }

  Harness h;
  // Declared before the server, whose picture routes read these bytes, so it is built earlier and
  // destroyed later.
  std::string png = EncodedPicture(false);
  LocalHttpServer server;
  test::Recorder* owner = nullptr;
};

TEST_F(WebTest, TextAnswersAndHttpErrorsCarryStatusAndBody) {
  struct Case {
    const char* path;
    long status;
    bool httpError;
    const char* body;
  };
  for (const Case& c :
       {Case{"/hello", 200, false, "hello, world"}, Case{"/missing", 404, true, "no such page"},
        Case{"/broken", 500, true, ""}, Case{"/hop/5", 200, false, "arrived"}}) {
    auto r = Fetch(WebRequest::Get(server.Url(c.path)));
    // An HTTP error is a finished request with status and body, not a network error; its error
    // text is filled as well.
    EXPECT_TRUE(r->isDone()) << c.path;
    EXPECT_FALSE(r->isNetworkError()) << c.path << ": " << r->error();
    EXPECT_EQ(r->isHttpError(), c.httpError) << c.path;
    EXPECT_EQ(r->responseCode(), c.status) << c.path;
    EXPECT_EQ(r->text(), c.body) << c.path;
    EXPECT_EQ(r->error().empty(), !c.httpError) << c.path;
  }
}

TEST_F(WebTest, FailuresWithoutAUsableAnswerAreNetworkErrors) {
  // The first number limits connecting, the second the whole request. At 0.3 s in total, /trickle
  // fails although a byte keeps arriving about every 0.1 s.
  WebLimits shortLimits{0.5, 0.3};
  // A request takes its limits when it is created, so the defaults must be set before the first
  // Get.
  Web::SetDefaultLimits(shortLimits);
  struct Case {
    std::string url;
    const char* errorPart;
  };
  // Some parts lack their first letter so that they match with either capitalization. /hop/6 needs
  // one redirect more than the five that are followed in the test above.
  const std::vector<Case> cases = {
      {test::RefusedUrl(), "onnect"},
      {server.Url("/stall"), "timed out"},
      {server.Url("/trickle"), "timed out"},
      {server.Url("/hop/6"), "edirect"},
      {server.Url("/bytes/" + std::to_string(WebRequest::kMaxTextBytes + 1)), "larger than"},
      {server.Url("/stream/" + std::to_string(WebRequest::kMaxTextBytes + 1)), "larger than"},
  };
  for (const Case& c : cases) {
    auto r = Fetch(WebRequest::Get(c.url));
    EXPECT_TRUE(r->isNetworkError()) << c.url;
    EXPECT_FALSE(r->isHttpError()) << c.url;
    EXPECT_NE(r->error().find(c.errorPart), std::string::npos) << c.url << ": " << r->error();
    // Bytes that had already arrived, as with /trickle, are not handed out as a partial text.
    EXPECT_EQ(r->text(), "") << c.url;
  }
}

TEST_F(WebTest, AnswersUpToTheCapArriveWhole) {
  auto r =
      Fetch(WebRequest::Get(server.Url("/stream/" + std::to_string(WebRequest::kMaxTextBytes))));
  EXPECT_FALSE(r->isNetworkError()) << r->error();
  // The cap is inclusive: a body of exactly this size passes, and the failing case before has one
  // byte more.
  EXPECT_EQ(r->text().size(), WebRequest::kMaxTextBytes);

  auto small = WebRequest::Get(server.Url("/bytes/100"));
  // The cap can be set per request, before it is sent; 100 bytes against 99 is the smallest
  // excess.
  small->maxBodyBytes = 99;
  EXPECT_TRUE(Fetch(small)->isNetworkError());
  EXPECT_EQ(small->error(), "the answer is larger than 99 bytes");
}

TEST_F(WebTest, BadAddressesFailAtOnce) {
  for (std::string url : {"", "not an address", "ftp://127.0.0.1/file", "file:///etc/passwd",
                          "http://", "gopher://127.0.0.1:70/"}) {
    auto r = WebRequest::Get(url);
    int resumed = 0;
    owner->StartRoutine(Await(r, &resumed));
    // No frame has been stepped: a refused address ends the request inside StartRoutine, and the
    // routine runs on to its end.
    EXPECT_EQ(resumed, 1) << url;
    EXPECT_TRUE(r->isDone()) << url;
    EXPECT_TRUE(r->isNetworkError()) << url;
    EXPECT_FALSE(r->error().empty()) << url;
  }
}

TEST_F(WebTest, StoppedRoutineAbortsItsRequest) {
  auto r = WebRequest::Get(server.Url("/stall"));
  int resumed = 0;
  GameObject* waiter = GameObject::Create("Waiter");
  waiter->AddComponent<test::Recorder>()->StartRoutine(Await(r, &resumed));
  h.Step(5);
  // Shows that the request really was in progress, so the abort below has something to stop.
  EXPECT_FALSE(r->isDone());
  // Destroying the object destroys its suspended routine, and that aborts the request at once. The
  // test's own pointer keeps the request alive for the checks.
  DestroyImmediate(waiter);
  EXPECT_TRUE(r->isDone());
  EXPECT_TRUE(r->isNetworkError());
  EXPECT_NE(r->error().find("aborted"), std::string::npos);
  h.Step(5);
  // The routine's code after the wait must never run, even in later frames.
  EXPECT_EQ(resumed, 0);
}

TEST_F(WebTest, FramesRunWhileARequestWaits) {
  auto r = WebRequest::Get(server.Url("/stall"));
  int resumed = 0;
  owner->StartRoutine(Await(r, &resumed));
  int64_t before = h.engine().frameCount();
  h.Step(50);
  // Waiting must not block a step: the server gives no answer here, yet the frames go on counting.
  EXPECT_EQ(h.engine().frameCount(), before + 50);
  EXPECT_FALSE(r->isDone());
  EXPECT_EQ(resumed, 0);
}

TEST_F(WebTest, ImagesDecodeToRgbaPixels) {
  auto r = Fetch(WebRequest::GetTexture(server.Url("/picture.png")));
  ASSERT_FALSE(r->isNetworkError()) << r->error();
  auto t = r->texture();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width, 3);
  EXPECT_EQ(t->height, 2);
  // Four bytes a pixel without padding between rows: 3 × 2 × 4 = 24. Pixel (2, 1) is the last one,
  // at bytes 20 to 23.
  ASSERT_EQ(t->rgba.size(), 3u * 2u * 4u);
  // Pixel (2, 1): red 80, green 100, blue 200, opaque.
  const uint8_t* p = &t->rgba[(1 * 3 + 2) * 4];
  EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{80, 100, 200, 255}));

  auto j = Fetch(WebRequest::GetTexture(server.Url("/picture.jpg")));
  ASSERT_TRUE(j->texture()) << j->error();
  // Only the size is compared, since JPEG is lossy and exact colours can't be expected.
  EXPECT_EQ(j->texture()->width, 3);
  EXPECT_EQ(j->texture()->height, 2);
}

TEST_F(WebTest, ImageAnswersThatAreNoUsablePictureFail) {
  for (const char* path : {"/hello", "/huge.png", "/missing"}) {
    auto r = Fetch(WebRequest::GetTexture(server.Url(path)));
    // /hello arrives with status 200 but is no picture, so decoding has to fail it; /missing fails
    // by its status. Neither way leaves a texture.
    EXPECT_TRUE(r->isNetworkError() || r->isHttpError()) << path;
    EXPECT_FALSE(r->texture()) << path;
  }
  auto text = Fetch(WebRequest::GetTexture(server.Url("/huge.png")));
  // The message names the claimed width beside the small picture's real height, so the size was
  // taken from the header.
  EXPECT_NE(text->error().find("5000x2"), std::string::npos) << text->error();
}

TEST(WebReachability, TestsCanFixTheAnswerUntilTheNextRun) {
  bool platform;
  {
    Harness h;
    platform = Web::InternetReachable();
    Web::SetReachableForTests(!platform);
    // Both answers are forced in turn, so the check holds whether or not the machine running it is
    // online.
    EXPECT_EQ(Web::InternetReachable(), !platform);
    Web::SetReachableForTests(platform);
    EXPECT_EQ(Web::InternetReachable(), platform);
    // Leaves the opposite of the platform's answer behind, so the next harness has something to
    // reset.
    Web::SetReachableForTests(!platform);
  }
  Harness next;
  EXPECT_EQ(Web::InternetReachable(), platform);
}

TEST(WebLimitsTest, DefaultsAreTenAndThirtySecondsEachRun) {
  {
    Harness h;
    Web::SetDefaultLimits({1, 2});
    // The request is never sent; creating it is enough to see which limits it took.
    EXPECT_EQ(WebRequest::Get("http://127.0.0.1/")->limits.totalSeconds, 2);
  }
  Harness next;
  auto r = WebRequest::Get("http://127.0.0.1/");
  EXPECT_EQ(r->limits.connectSeconds, 10);
  EXPECT_EQ(r->limits.totalSeconds, 30);
  // Text and picture requests start with different body caps.
  EXPECT_EQ(r->maxBodyBytes, WebRequest::kMaxTextBytes);
  EXPECT_EQ(WebRequest::GetTexture("http://127.0.0.1/")->maxBodyBytes, WebRequest::kMaxImageBytes);
}

}  // namespace
}  // namespace ink
