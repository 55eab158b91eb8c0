// The house adverts against real servers on the loopback address, through
// the real scenes and the real web client: Debian's nginx serving the sample
// content for the paths that work, and a hostile server of the test's own
// for answers that are wrong, cut off, huge, endless or never come. In every
// case the game carries on, the television and the title button keep their
// own pictures, only a link that came whole is opened, each sequence ends
// within the client's time limit, and the network never holds up a frame.
// Both servers start and stop inside the test.

#include "online/OnlineFixture.h"
#include "platform/render/Renderers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

// A child process, asked to end (SIGTERM, which nginx's master passes on to
// its workers), killed if it has not after a second, and reaped when this goes.
class Child {
 public:
  Child(const std::vector<std::string>& argv, int* stdoutRead) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int out[2] = {-1, -1};
    if (stdoutRead && pipe(out) == 0) {
      posix_spawn_file_actions_adddup2(&actions, out[1], 1);
      posix_spawn_file_actions_addclose(&actions, out[0]);
    }
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (stdoutRead) {
      close(out[1]);
      *stdoutRead = out[0];
    }
  }
  ~Child() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  [[nodiscard]] bool Started() const { return pid > 0; }

 private:
  pid_t pid = -1;
};

bool Accepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(s);
  return ok;
}

bool WaitForPort(int port) {
  for (int i = 0; i < 500; ++i) {
    if (Accepts(port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  close(s);
  return ntohs(addr.sin_port);
}

// This thread's processor time in milliseconds: what a frame costs, apart
// from the time a busy machine gives to other programs.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Times the web client's own step, the one place where the network is read.
class TimedStage final : public FrameStage {
 public:
  explicit TimedStage(FrameStage& inner) : inner(inner) {}
  void Step(float seconds) override {
    const auto start = Clock::now();
    const double cpu = CpuMs();
    inner.Step(seconds);
    longestCpu = std::max(longestCpu, CpuMs() - cpu);
    longestWall = std::max(longestWall, Since(start));
  }
  FrameStage& inner;
  double longestCpu = 0, longestWall = 0;
};

class OnlineServersTest : public OnlineSceneTest {
 protected:
  static constexpr long kTimeout = 1;  // seconds, the client's limit for these runs

  OnlineServersTest() {
    Settings().timeoutSeconds = kTimeout;
    auto client = std::make_shared<http::CurlHttpClient>();
    engine->SetService<http::HttpClient>(client);
    timed = std::make_unique<TimedStage>(*client);
    engine->realTimeStages.push_back(timed.get());
    devicePtr->language = SystemLanguage::English;
  }
  ~OnlineServersTest() override { engine->realTimeStages.clear(); }

  // Frames in real time (a player's frame is 1/60 s long) until done holds
  // or the seconds are over; each frame's length is kept.
  bool RunRealTime(const std::function<bool()>& done, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    auto next = Clock::now();
    while (!done() && Clock::now() < end) {
      const auto start = Clock::now();
      const double cpu = CpuMs();
      engine->Step(kFrame);
      frameCpuMs.push_back(CpuMs() - cpu);
      frameMs.push_back(Since(start));
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
    return done();
  }

  // Frames of a scene without any request at all: the longest of them is
  // what a frame of it normally takes on this machine as busy as it is now.
  double NormalFrameMs(bool room) {
    const std::string server = Settings().serverPath;
    Settings().serverPath.clear();
    if (room)
      LoadRoom();
    else
      Load("Title", 3);
    frameMs.clear();
    frameCpuMs.clear();
    RunRealTime([] { return false; }, 0.5);
    std::vector<double> sorted = frameCpuMs;
    std::sort(sorted.begin(), sorted.end());
    frameMs.clear();
    frameCpuMs.clear();
    Settings().serverPath = server;
    return sorted.back();
  }

  // No frame waited on the network: none, counted on the wall clock, is
  // long enough to have waited for a server (a wait would last until the
  // client's time limit of a second), and no frame read a flood at once (15
  // ms of processor time where the client's per-frame share costs well under
  // one). The bounds are wide so that a machine busy with other tests never
  // trips them; how close each case stays to the normal frame is printed
  // (usually within a millisecond), a figure to read, not to assert.
  void ExpectNoFrameWaited(double normalCpuMs, const std::string& what) {
    const size_t over = static_cast<size_t>(std::count_if(frameCpuMs.begin(), frameCpuMs.end(),
                                                          [&](double ms) { return ms > normalCpuMs + 1.0; }));
    const double longestCpu =
        frameCpuMs.empty() ? 0.0 : *std::max_element(frameCpuMs.begin(), frameCpuMs.end());
    const double longestWall = frameMs.empty() ? 0.0 : *std::max_element(frameMs.begin(), frameMs.end());
    std::printf(
        "%-26s %3zu frames: normal %.2f ms, longest %.2f ms (wall %.2f ms), %zu over by 1 ms; "
        "client step %.3f ms (wall %.3f ms)\n",
        what.c_str(), frameCpuMs.size(), normalCpuMs, longestCpu, longestWall, over, timed->longestCpu,
        timed->longestWall);
    EXPECT_LT(longestCpu, normalCpuMs + 10.0) << what;
    EXPECT_LT(timed->longestCpu, 10.0) << what;
    EXPECT_LT(longestWall, normalCpuMs + 500.0) << what;
    EXPECT_LT(timed->longestWall, 500.0) << what;
    frameMs.clear();
    frameCpuMs.clear();
    timed->longestCpu = timed->longestWall = 0;
  }

  // From here on: the frames that build a scene are not a case's frames.
  void StartMeasuring() {
    frameMs.clear();
    frameCpuMs.clear();
    timed->longestCpu = timed->longestWall = 0;
  }

  std::unique_ptr<TimedStage> timed;
  std::vector<double> frameMs, frameCpuMs;
};

std::string Nginx() {
  for (const char* path : {"/usr/sbin/nginx", "/usr/bin/nginx"})
    if (std::filesystem::exists(path)) return path;
  return {};
}

// The sample content as nginx serves it: the television and the title show
// fetched pictures and open their links; a folder the server lacks is off.
TEST_F(OnlineServersTest, TheSampleContentFromNginx) {
  const std::string nginx = Nginx();
  ASSERT_FALSE(nginx.empty()) << "nginx is not installed (tools/install-deps.sh installs nginx-light)";
  const auto work = std::filesystem::temp_directory_path() / ("wumbles-nginx-" + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  const int port = FreePort();
  {
    std::ofstream conf(work / "nginx.conf");
    conf << "daemon off;\nworker_processes 1;\npid " << (work / "nginx.pid").string()
         << ";\nerror_log stderr crit;\nevents { worker_connections 32; }\nhttp {\n"
         << "  types { text/html html; image/jpeg jpg; image/png png; }\n  access_log off;\n"
         << "  client_body_temp_path " << (work / "b").string() << ";\n  proxy_temp_path "
         << (work / "p").string() << ";\n  fastcgi_temp_path " << (work / "f").string()
         << ";\n  uwsgi_temp_path " << (work / "u").string() << ";\n  scgi_temp_path "
         << (work / "s").string() << ";\n  server {\n    listen 127.0.0.1:" << port << ";\n    root "
         << WUMBLES_SOURCE_DIR << "/tools/dev/content;\n  }\n}\n";
  }
  {
    Child server({nginx, "-p", work.string(), "-c", (work / "nginx.conf").string()}, nullptr);
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(WaitForPort(port)) << "nginx did not start on port " << port;
    const double normalRoom = NormalFrameMs(true), normalTitle = NormalFrameMs(false);
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";

    Settings().serverPath = base;
    LoadRoom();
    StartMeasuring();
    ASSERT_TRUE(RunRealTime([&] { return TvAdvert().finished; }, 5.0));
    EXPECT_TRUE(TvAdvert().pictureReplaced);
    EXPECT_EQ(Tv().GetComponent<MeshRenderer>()->CurrentMaterial()->mainTexture->Width(), 640);
    EXPECT_EQ(TvAdvert().URL, "https://wumbles.example.com/tv/en/" + std::to_string(TvAdvert().adNo));
    ExpectNoFrameWaited(normalRoom, "nginx: television");
    Play("tap-object TvScreen\nwait 0.1");
    EXPECT_EQ(devicePtr->openedUrls, std::vector<std::string>{TvAdvert().URL});

    Load("Title", 3);
    StartMeasuring();
    ASSERT_TRUE(RunRealTime([&] { return TitleAdvert().finished; }, 5.0));
    EXPECT_TRUE(TitleAdvert().pictureShown);
    EXPECT_EQ(TitleAdvert().URL, "https://wumbles.example.com/news/1");
    ExpectNoFrameWaited(normalTitle, "nginx: title");

    Settings().serverPath = base + "missing/";
    LoadRoom();
    ASSERT_TRUE(RunRealTime([&] { return TvAdvert().finished; }, 5.0));
    EXPECT_FALSE(TvAdvert().pictureReplaced);
    ASSERT_EQ(TvAdvert().steps.size(), 1u);
    EXPECT_EQ(TvAdvert().steps[0].result, "HTTP 404");
  }
  std::filesystem::remove_all(work);
}

// Every way the hostile server answers, for the television and the title.
TEST_F(OnlineServersTest, AHostileServerNeverBreaksTheGame) {
  int out = -1;
  const std::string sample = std::string(WUMBLES_SOURCE_DIR) + "/tools/dev/content/";
  Child server({"/usr/bin/python3", std::string(WUMBLES_SOURCE_DIR) + "/tests/online/hostile_server.py",
                sample + "TVscreen/tv_screen_android_english/img1.jpg", sample + "TitleBtn/img1.png"},
               &out);
  ASSERT_TRUE(server.Started());
  char line[32] = {};
  FILE* portLine = fdopen(out, "r");
  ASSERT_NE(std::fgets(line, sizeof line, portLine), nullptr);
  std::fclose(portLine);
  const int port = std::atoi(line);
  ASSERT_TRUE(WaitForPort(port));
  const double normalRoom = NormalFrameMs(true), normalTitle = NormalFrameMs(false);
  const std::string link = "https://wumbles.example.com/ok";
  const std::string ctrlLink = "https://a.test/\x1b[2J\r\nX: y";

  struct Case {
    const char* name;
    // The television: requests made, picture replaced, the link kept.
    size_t tvSteps;
    bool tvReplaced;
    std::string tvUrl;
    // The title button: requests made, picture shown, the link kept.
    size_t titleSteps;
    bool titleShown;
    std::string titleUrl;
  };
  const Case cases[] = {
      {"switch-lf", 1, false, "", 3, true, link},      {"count-nan", 2, false, "", 1, false, ""},
      {"count-neg", 2, false, "", 1, false, ""},       {"count-huge", 2, false, "", 1, false, ""},
      {"img-html", 4, false, link, 2, false, ""},      {"img-trunc", 4, false, link, 2, false, ""},
      {"img-wronglen", 4, false, link, 2, false, ""},  {"img-50mb", 4, false, link, 2, false, ""},
      {"img-404", 4, false, link, 2, false, ""},       {"img-500", 4, false, link, 2, false, ""},
      {"redirect-loop", 4, false, link, 2, false, ""}, {"reset", 4, false, link, 2, false, ""},
      {"silent", 1, false, "", 1, false, ""},          {"drip", 1, false, "", 1, false, ""},
      {"link-1mb", 4, true, "", 3, true, ""},          {"link-ctrl", 4, true, ctrlLink, 3, true, ctrlLink},
  };
  // At most four requests, each within the client's limit.
  const double limit = 4.0 * (static_cast<double>(kTimeout) + 0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings().serverPath = "http://127.0.0.1:" + std::to_string(port) + "/" + c.name + "/";

    LoadRoom();
    StartMeasuring();
    const auto start = Clock::now();
    ASSERT_TRUE(RunRealTime([&] { return TvAdvert().finished; }, limit));
    EXPECT_LE(std::chrono::duration<double>(Clock::now() - start).count(), limit);
    EXPECT_EQ(TvAdvert().steps.size(), c.tvSteps);
    EXPECT_EQ(TvAdvert().pictureReplaced, c.tvReplaced);
    const std::string& shown = Tv().GetComponent<MeshRenderer>()->CurrentMaterial()->mainTexture->name;
    EXPECT_EQ(!TvAdvert().img_path.empty() && shown == TvAdvert().img_path, c.tvReplaced);
    EXPECT_EQ(TvAdvert().URL, c.tvUrl);
    ExpectNoFrameWaited(normalRoom, std::string(c.name) + ": television");
    devicePtr->openedUrls.clear();
    Play("tap-object TvScreen\nwait 0.1");
    EXPECT_EQ(devicePtr->openedUrls,
              c.tvUrl == link ? std::vector<std::string>{link} : std::vector<std::string>{});
    // The dump reads whatever came.
    EXPECT_NO_THROW((void)engine->Dump().dump());

    Load("Title", 3);
    StartMeasuring();
    ASSERT_TRUE(RunRealTime([&] { return TitleAdvert().finished; }, limit));
    EXPECT_EQ(TitleAdvert().steps.size(), c.titleSteps);
    EXPECT_EQ(TitleAdvert().pictureShown, c.titleShown);
    EXPECT_EQ(TitleAdvert().URL, c.titleUrl);
    ExpectNoFrameWaited(normalTitle, std::string(c.name) + ": title");
    devicePtr->openedUrls.clear();
    TitleAdvert().MoveURL();
    EXPECT_EQ(devicePtr->openedUrls,
              c.titleUrl == link ? std::vector<std::string>{link} : std::vector<std::string>{});
    EXPECT_NO_THROW((void)engine->Dump().dump());
  }
}

}  // namespace

namespace {

std::string RunShell(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  status = pclose(pipe);
  return out;
}

// The command line names the server; a headless run has none without it,
// and an address that is not a web one is refused before the game starts.
TEST(ContentUrlOption, NamesTheServerOfTheHouseAdverts) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("wumbles-content-url-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string script = (dir / "s.txt").string(), dump = (dir / "dump.json").string();
  std::ofstream(script) << "frames 3\ndump " << dump << "\n";
  struct Case {
    std::string args;
    std::string server;
  };
  for (const Case& c : {Case{"--content-url http://127.0.0.1:9/x", "http://127.0.0.1:9/x/"}, Case{"", ""},
                        Case{"--content-url ''", ""}}) {
    SCOPED_TRACE(c.args);
    int status = 0;
    std::filesystem::remove(dump);
    const std::string out = RunShell(std::string(WUMBLES_BINARY) + " --headless --scene Main --data-dir " +
                                         dir.string() + " --script " + script + " " + c.args,
                                     status);
    ASSERT_EQ(status, 0) << out;
    std::ifstream in(dump);
    const auto j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.contains("tvAdvert")) << out;
    EXPECT_EQ(j["tvAdvert"]["server"], c.server);
  }
  int status = 0;
  const std::string out =
      RunShell(std::string(WUMBLES_BINARY) + " --headless --content-url file:///etc/ --frames 1", status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("--content-url: 'file:///etc/' is not an http or https address"), std::string::npos)
      << out;
  std::filesystem::remove_all(dir);
}

}  // namespace
