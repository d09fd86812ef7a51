/*
 * Tests the HTTP client against a real server on the local machine whose routes can answer
 * normally, stall, drip or redirect. Get returns a request handle at once, and the transfer moves
 * on as Poll is called, until the handle is done and holds either a body or an error. The first
 * fixture polls by hand and times each poll; the second runs the client as a scene service whose
 * response a coroutine awaits. Dropping a handle, cancelling it or closing the client each has to
 * end the transfer.
 */
#include "engine/net/HttpClient.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/LocalHttpServer.h"
#include "support/SceneFixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::LocalHttpServer;
using namespace std::chrono_literals;

// Short limits, so that the time-outs of the faults below take about a second.
engine::HttpLimits TestLimits() {
  engine::HttpLimits limits;
  limits.connectTimeout = 1000ms;
  limits.totalTimeout = 1200ms;
  // The fault cases depend on these two limits: a body of 1001 bytes is one too long, and a
  // redirect loop gets three further requests.
  limits.maxBodyBytes = 1000;
  limits.maxRedirects = 3;
  return limits;
}

struct Outcome {
  engine::HttpResponse response;
  // The longest single Poll call, which shows whether the client ever blocked the frame.
  Clock::duration longestPoll{};
  Clock::duration elapsed{};
};

// Polls as the frame loop does (a frame every few milliseconds) until the request is done.
Outcome PollUntilDone(engine::HttpClient& client, engine::HttpRequest& request) {
  Outcome outcome;
  const auto start = Clock::now();
  // The ten seconds only keep a request that never ends from hanging the tests. The response is
  // then read from an unfinished request, so a test that cares checks Done itself.
  while (!request.Done() && Clock::now() - start < 10s) {
    const auto before = Clock::now();
    client.Poll();
    outcome.longestPoll = std::max(outcome.longestPoll, Clock::now() - before);
    std::this_thread::sleep_for(2ms);
  }
  outcome.elapsed = Clock::now() - start;
  outcome.response = request.Response();
  return outcome;
}

class HttpClientTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs without its server.
  void SetUp() override { ASSERT_TRUE(server.Ok()); }

  LocalHttpServer server;
  // Declared after the server, so it is destroyed first and its transfers close while the server
  // still exists.
  engine::HttpClient client;
};

TEST_F(HttpClientTest, FetchesABodyAndFollowsARedirect) {
  server.Route("/list", {.body = R"({"List":[]})"});
  server.Route("/moved", {.status = 302, .headers = {{"Location", "/list"}}});
  for (const char* path : {"/list", "/moved"}) {
    engine::HttpRequest request = client.Get(server.Url(path), TestLimits());
    const Outcome outcome = PollUntilDone(client, request);
    EXPECT_TRUE(outcome.response.Ok()) << path << ": " << outcome.response.error;
    // The redirect itself stays hidden: the caller sees the final 200 and not the 302.
    EXPECT_EQ(outcome.response.status, 200) << path;
    EXPECT_EQ(outcome.response.body, R"({"List":[]})") << path;
  }
  EXPECT_EQ(client.ActiveCount(), 0U);
}

// A status of 0 means that the case does not check it, and an empty errorHas matches whatever the
// message says.
struct Fault {
  const char* name;
  LocalHttpServer::Reply reply;
  const char* errorHas;
  long status;
};

// Each fault ends as a failure value with a message and an empty body, and no poll waits on the
// network: a client that blocked would spend the whole time-out inside one poll.
TEST_F(HttpClientTest, EveryServerFaultIsAFailureValueAndNoPollBlocks) {
  const std::string big(1001, 'x');
  const std::vector<Fault> faults = {
      {"not found", {.status = 404, .body = "gone"}, "HTTP status 404", 404},
      {"server error", {.status = 500, .body = "oops"}, "HTTP status 500", 500},
      {"over the limit", {.body = big}, "larger than 1000 bytes", 0},
      {"over the limit, no length",
       {.body = big, .mode = LocalHttpServer::Mode::Chunked},
       "larger than 1000 bytes",
       200},
      {"stall", {.mode = LocalHttpServer::Mode::Stall}, "timed out", 0},
      {"drip", {.body = "0123456789", .mode = LocalHttpServer::Mode::Drip}, "timed out", 200},
      {"redirect loop", {.status = 302, .headers = {{"Location", "/fault"}}}, "redirects", 302},
      {"redirect off the web", {.status = 302, .headers = {{"Location", "file:///etc/passwd"}}}, "", 302},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    // Each case replaces the reply on the same path, which is also the path the redirect loop
    // points back to.
    server.Route("/fault", fault.reply);
    engine::HttpRequest request = client.Get(server.Url("/fault"), TestLimits());
    const Outcome outcome = PollUntilDone(client, request);
    ASSERT_TRUE(request.Done());
    EXPECT_FALSE(outcome.response.Ok());
    EXPECT_NE(outcome.response.error.find(fault.errorHas), std::string::npos) << outcome.response.error;
    EXPECT_TRUE(outcome.response.body.empty());
    if (fault.status != 0) {
      EXPECT_EQ(outcome.response.status, fault.status);
    }
    // Far below the 1200 ms total time-out, so a poll that sat out a stall would fail here, while
    // a slow machine has some room.
    EXPECT_LT(outcome.longestPoll, 300ms) << "a poll waited on the network";
    EXPECT_LT(outcome.elapsed, 5s);
  }
  // Eight cases make one request each, and the loop adds at most maxRedirects = 3.
  EXPECT_LE(server.Requests("/fault"), 8 + 3) << "redirects are capped";
  EXPECT_EQ(client.ActiveCount(), 0U);
}

TEST_F(HttpClientTest, RefusesAddressesThatAreNotHttpAtOnce) {
  // Apart from other schemes and the empty address, a raw space or line break is refused too,
  // since either would break up the request line.
  for (const char* url : {"ftp://127.0.0.1/list", "file:///etc/passwd", "", "javascript:alert(1)",
                          "http://127.0.0.1/a b", "http://127.0.0.1/\r\nHost: evil"}) {
    SCOPED_TRACE(url);
    const engine::HttpRequest request = client.Get(url, TestLimits());
    ASSERT_TRUE(request.Done()) << "a refused address must not wait for a frame";
    EXPECT_FALSE(request.Response().Ok());
  }
  EXPECT_EQ(client.ActiveCount(), 0U);
  // The handle is a temporary and no poll has run, so this shows only that the address was
  // accepted, not that anything answers.
  EXPECT_TRUE(client.Get("HTTP://127.0.0.1:1/x").Response().error.empty())
      << "the scheme is case-insensitive";
}

TEST_F(HttpClientTest, NoServerListeningIsAFailureValue) {
  std::uint16_t port = 0;
  {
    // Starting a server and closing it again yields a port number that was free a moment ago, so
    // nothing should be listening there.
    const LocalHttpServer closed;
    port = closed.Port();
  }
  engine::HttpRequest request =
      client.Get("http://127.0.0.1:" + std::to_string(port) + "/list", TestLimits());
  const Outcome outcome = PollUntilDone(client, request);
  EXPECT_FALSE(outcome.response.Ok());
  EXPECT_FALSE(outcome.response.error.empty());
}

TEST_F(HttpClientTest, ManyRequestsRunTogether) {
  server.Route("/slow", {.body = "ab", .mode = LocalHttpServer::Mode::Drip, .dripInterval = 300ms});
  std::vector<engine::HttpRequest> requests;
  requests.reserve(20);
  for (int i = 0; i < 20; ++i) requests.push_back(client.Get(server.Url("/slow"), TestLimits()));
  const auto start = Clock::now();
  // Poll drives the client's transfers together, so waiting for the first request also moves the
  // other nineteen on.
  for (auto& request : requests) {
    const Outcome outcome = PollUntilDone(client, request);
    EXPECT_EQ(outcome.response.body, "ab") << outcome.response.error;
  }
  // One after another they would take 20 x 0.6 s.
  EXPECT_LT(Clock::now() - start, 4s);
}

TEST_F(HttpClientTest, DroppingARequestAbandonsItsTransfer) {
  server.Route("/stall", {.mode = LocalHttpServer::Mode::Stall});
  {
    const engine::HttpRequest request = client.Get(server.Url("/stall"), TestLimits());
    client.Poll();
    EXPECT_EQ(client.ActiveCount(), 1U);
  }
  // The count falls as soon as the handle leaves its scope, with no further poll.
  EXPECT_EQ(client.ActiveCount(), 0U);
  engine::HttpRequest cancelled = client.Get(server.Url("/stall"), TestLimits());
  cancelled.Cancel();
  EXPECT_TRUE(cancelled.Done());
  EXPECT_EQ(cancelled.Response().error, "cancelled");
}

TEST_F(HttpClientTest, ClosingTheClientFailsWhatIsStillInFlight) {
  server.Route("/stall", {.mode = LocalHttpServer::Mode::Stall});
  auto early = std::make_unique<engine::HttpClient>();
  engine::HttpRequest request = early->Get(server.Url("/stall"), TestLimits());
  early->Poll();
  // The handle outlives its client, so its state must stay readable and must already be marked as
  // failed.
  early.reset();
  EXPECT_TRUE(request.Done());
  EXPECT_FALSE(request.Response().Ok());
}

// The client as the game uses it: a scene service polled at the start of each frame, awaited by
// a component's routine.
class Fetcher : public engine::Component {
 public:
  // The address is taken by value because the coroutine keeps its own copy while suspended; a
  // reference to the caller's temporary would dangle.
  engine::Routine Fetch(std::string url) {
    engine::HttpResponse response = co_await GetScene().Service<engine::HttpClient>().Get(url, TestLimits());
    result = std::move(response);
    // Set last, so that whoever sees it true finds the result in place.
    finished = true;
  }
  engine::HttpResponse result;
  bool finished = false;
};

class HttpRoutineTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Ok()); }
  // Frames of real time: the network does not follow game time.
  void RunFramesUntil(const std::function<bool()>& done) {
    const auto start = Clock::now();
    while (!done() && Clock::now() - start < 10s) {
      scene->Frame(kFrame);
      std::this_thread::sleep_for(2ms);
    }
  }

  LocalHttpServer server;
  // These initialisers need the scene, which the base class has already made by the time members
  // are built.
  engine::HttpClient& client = scene->AddService(std::make_unique<engine::HttpClient>());
  Fetcher& fetcher = scene->CreateObject("fetcher").AddComponent<Fetcher>();
};

TEST_F(HttpRoutineTest, ARoutineAwaitsTheResponseEvenWhilePaused) {
  server.Route("/list", {.body = "hello"});
  // Game time stands still from here on, so the response can arrive only if polling does not
  // depend on it.
  scene->GetTime().SetTimeScale(0.0F);
  fetcher.StartCoroutine(fetcher.Fetch(server.Url("/list")));
  // StartCoroutine ran the routine up to its co_await, where it is suspended until the response
  // comes.
  EXPECT_FALSE(fetcher.finished);
  RunFramesUntil([&] { return fetcher.finished; });
  ASSERT_TRUE(fetcher.finished);
  EXPECT_EQ(fetcher.result.body, "hello");

  fetcher.finished = false;
  fetcher.StartCoroutine(fetcher.Fetch("gopher://127.0.0.1/"));
  // No frame has run since the start: the request was done already, so the routine went straight
  // through.
  EXPECT_TRUE(fetcher.finished) << "a refused address resumes at once";
  EXPECT_FALSE(fetcher.result.Ok());
}

TEST_F(HttpRoutineTest, DeactivatingTheOwnerEndsItsTransfer) {
  server.Route("/stall", {.mode = LocalHttpServer::Mode::Stall});
  fetcher.StartCoroutine(fetcher.Fetch(server.Url("/stall")));
  Frames(2);
  EXPECT_EQ(client.ActiveCount(), 1U);
  // Deactivating the object drops its routine together with the request it awaits. The transfer
  // ends at once, and the lines after the co_await never run.
  fetcher.GetGameObject().SetActive(false);
  EXPECT_EQ(client.ActiveCount(), 0U);
  EXPECT_FALSE(fetcher.finished);
}

}  // namespace
