// Web requests: answers arrive on later frames, sizes and times are limited,
// only web addresses are fetched. The real client talks to a tiny server on
// the loopback address that this test runs itself.

#include "EngineFixture.h"
#include "platform/http/Http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using namespace platform;
using namespace platform::http;

namespace {

// Serves a handful of fixed answers on 127.0.0.1 until stopped.
class LoopbackServer {
 public:
  // The socket is bound and listening before the thread starts, so a client may connect as soon as
  // the constructor returns: the connection waits in the backlog until Serve accepts it.
  LoopbackServer() {
    listener = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port, so parallel runs don't clash. getsockname then reads
    // back the chosen one for Url.
    addr.sin_port = 0;
    bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    listen(listener, 8);
    thread = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    // The order matters. The flag ends the loop, shutdown wakes a thread blocked in accept, and
    // join waits for it. A /slow answer still sleeping holds up the join until its 2.5 seconds are
    // over.
    stop = true;
    shutdown(listener, SHUT_RDWR);
    close(listener);
    thread.join();
  }
  [[nodiscard]] std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }

 private:
  // Takes one client at a time, so a sleeping /slow answer also delays whoever connects next.
  void Serve() {
    while (!stop) {
      const int client = accept(listener, nullptr, nullptr);
      if (client < 0) return;
      char buffer[2048];
      const ssize_t n = recv(client, buffer, sizeof buffer - 1, 0);
      const std::string request(buffer, n > 0 ? static_cast<size_t>(n) : 0);
      // Skips the four characters of "GET ". For "GET /count.txt HTTP/1.1" the next space is at
      // 14, so 10 characters are taken: "/count.txt".
      const std::string path = request.substr(4, request.find(' ', 4) - 4);
      std::string status = "200 OK", body;
      if (path == "/count.txt")
        body = "3";
      else if (path == "/big")
        body.assign(300000, 'x');
      else if (path == "/slow")
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
      else
        status = "404 Not Found";
      const std::string reply = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                                "\r\nConnection: close\r\n\r\n" + body;
      // A client that hit its size or time limit may have hung up already. Without MSG_NOSIGNAL,
      // writing to it could raise SIGPIPE and end the whole test program.
      send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
      close(client);
    }
  }
  int listener = -1;
  int port = 0;
  std::atomic<bool> stop{false};
  std::thread thread;
};

// Plays the part of the frame loop. 400 rounds of 10 ms give at least four seconds, longer than
// the slowest answer, so a hang becomes a failed Response instead of a stuck test.
Response Await(CurlHttpClient& client, Future<Response> f) {
  for (int i = 0; i < 400 && !f.Ready(); ++i) {
    client.Step(0.01f);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return f.Ready() ? f.Value() : Response{false, 0, {}, "test gave up waiting"};
}

}  // namespace

TEST(Http, RealRequestsAnswerWithinTheirLimits) {
  LoopbackServer server;
  CurlHttpClient client;
  const Response ok = Await(client, client.Get(server.Url("/count.txt")));
  EXPECT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "3");

  // An error status counts as not ok, yet the status itself still reaches the caller.
  const Response missing = Await(client, client.Get(server.Url("/img9.jpg")));
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.status, 404);

  RequestOptions small;
  small.maxBytes = 100000;
  // The body is 300000 bytes against a limit of 100000. No cut-off part of it may be handed over.
  const Response big = Await(client, client.Get(server.Url("/big"), small));
  EXPECT_FALSE(big.ok);
  EXPECT_TRUE(big.body.empty());

  RequestOptions quick;
  quick.timeoutSeconds = 1;
  // The limit of 1 second runs out well before the server's 2.5 seconds.
  const Response slow = Await(client, client.Get(server.Url("/slow"), quick));
  EXPECT_FALSE(slow.ok);
  EXPECT_FALSE(slow.error.empty());
  // Failed requests must leave the client's list just as finished ones do.
  EXPECT_EQ(client.InFlight(), 0u);
}

// A fast server never makes one frame long: a transfer takes at most 64 kB
// a frame, so 300000 bytes need at least five frames, and arrive whole.
TEST(Http, ALargeAnswerIsTakenInOverSeveralFrames) {
  LoopbackServer server;
  CurlHttpClient client;
  auto f = client.Get(server.Url("/big"));
  int steps = 0;
  // Counts the calls to Step: 300000 / 65536 is about 4.6, hence five.
  for (; steps < 400 && !f.Ready(); ++steps) {
    client.Step(0.01f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(f.Ready());
  EXPECT_TRUE(f.Value().ok) << f.Value().error;
  EXPECT_EQ(f.Value().body.size(), 300000u);
  EXPECT_GE(steps, 5);
}

TEST(Http, InstallMakesTheEnginesWebClient) {
  auto engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(0, 0), std::make_unique<FakeDevice>(),
                                         std::make_unique<MemorySettingsStore>());
  HttpClient& client = InstallHttp(*engine);
  EXPECT_EQ(engine->Service<HttpClient>(), &client);
  EXPECT_EQ(engine->realTimeStages, std::vector<FrameStage*>{&client});
}

TEST(Http, OnlyWebAddressesAreFetched) {
  CurlHttpClient client;
  for (const char* url : {"file:///etc/passwd", "ftp://example.com/x", "gopher://x", ""}) {
    auto f = client.Get(url);
    // Refused at once: the future is ready without a single Step.
    ASSERT_TRUE(f.Ready()) << url;
    EXPECT_FALSE(f.Value().ok);
    EXPECT_EQ(f.Value().error, "not an http or https address");
  }
}

using HttpSequences = EngineTest;

TEST_F(HttpSequences, ATimedSequenceAwaitsTheAnswer) {
  FakeHttpClient fake;
  fake.Set("https://example.com/tv/count.txt", Response{true, 200, "5", {}});
  engine->realTimeStages.push_back(&fake);
  struct Reader : Behaviour<Reader> {
    std::string_view TypeName() const override { return "Reader"; }
  };
  auto& reader = world().CreateObject("reader").AddComponent<Reader>();
  std::string got;
  // The references are parameters, not captures, because the lambda is a temporary that dies after
  // this statement while the coroutine lives on. Parameters are kept in the coroutine's own frame.
  reader.StartCoroutine([](FakeHttpClient& http, std::string& got) -> Task {
    const Response r = co_await http.Get("https://example.com/tv/count.txt");
    got = r.ok ? r.body : "failed";
  }(fake, got));
  EXPECT_TRUE(got.empty());  // never within the request
  Step(2);
  EXPECT_EQ(got, "5");
  EXPECT_EQ(fake.requested.size(), 1u);
  // The list holds a plain pointer to the local fake, so it must go before the fake does.
  engine->realTimeStages.clear();
}
