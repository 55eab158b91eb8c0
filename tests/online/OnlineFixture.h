#pragma once
// The game's scenes with a web client of the test's choosing: a table of
// answers (FakeHttpClient) or the real client, and the online settings
// pointed at the test's server.

#include "online/OnlineSettings.h"
#include "online/WebImageTexture.h"
#include "online/WebImageTexture_RawImage.h"
#include "platform/http/Http.h"
#include "scenes/SceneFixture.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

class OnlineSceneTest : public SceneTest {
 protected:
  static constexpr const char* kServer = "http://content.test/";

  OnlineSceneTest() {
    engine->debugMode = true;  // the log is on
    engine->store().SetInt("KEY_PLAY_COUNT", 2);
    Settings().serverPath = kServer;
  }

  OnlineSettings& Settings() { return *engine->Service<OnlineSettings>(); }

  // Answers from a table, stepped with the engine's real-time services.
  platform::http::FakeHttpClient& UseFakeWeb() {
    auto client = std::make_shared<platform::http::FakeHttpClient>();
    engine->SetService<platform::http::HttpClient>(client);
    engine->realTimeStages.push_back(client.get());
    fake = client.get();
    return *client;
  }
  // A 200 answer for a path below the server.
  void Answer(const std::string& path, std::string body) {
    fake->Set(kServer + path, platform::http::Response{true, 200, std::move(body), {}});
  }
  void AnswerStatus(const std::string& path, long status, std::string body = "<html>error</html>") {
    fake->Set(kServer + path,
              platform::http::Response{false, status, std::move(body), "HTTP " + std::to_string(status)});
  }

  // A file of the sample content folder.
  static std::string SampleFile(const std::string& path) {
    std::ifstream in(std::string(WUMBLES_SOURCE_DIR) + "/tools/dev/content/" + path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs frames until done() holds, for at most ten seconds; true when it
  // held. After the first frames each frame waits a millisecond, so that a
  // picture decoding on a worker of a busy machine gets its turn.
  bool RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int i = 0; !done() && std::chrono::steady_clock::now() < end; ++i) {
      engine->Step(kFrame);
      if (i > 120) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  platform::GameObject& Tv() { return *world().Find("TvScreen"); }
  WebImageTexture& TvAdvert() { return *Tv().GetComponent<WebImageTexture>(); }
  WebImageTexture_RawImage& TitleAdvert() {
    return *world().Find("TitleNewsBtn")->GetComponent<WebImageTexture_RawImage>();
  }
  // The room with whatever its first start opened closed again.
  void LoadRoom() {
    Load("Main");
    for (const char* panel : {"NovelPanel", "LevelUpPanel", "MovieWindow", "RequestReviewPanel"})
      if (platform::GameObject* p = world().Find(panel)) p->SetActive(false);
  }

  platform::http::FakeHttpClient* fake = nullptr;
};
