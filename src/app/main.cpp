// wumbles: the game's runner. One binary plays the game in a window or runs
// it headless (no window, GPU or sound) for tests and automation scripts.

#include "online/OnlineSettings.h"
#include "platform/Automation.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Notifier.h"
#include "platform/Platform.h"
#include "platform/SaveArchive.h"
#include "platform/SaveMove.h"
#include "platform/Window.h"
#include "platform/ads/AdOverlay.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/debugpanel/DebugPanel.h"
#include "platform/http/Http.h"
#include "platform/physics/Physics.h"
#include "platform/render/ProgramCache.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"
#include "presentation/SaveNotice.h"
#include "room/PhotoAlbum.h"
#include "room/ReminderPlanner.h"
#include "scenes/Content.h"
#include "scenes/Scenes.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The settings store's file in the data folder.
constexpr const char* kStoreFile = "settings.db";
// The save that the last --import-save replaced.
constexpr const char* kImportBackupFile = "settings-before-import.wsave";

constexpr const char* kUsage = R"(Usage: wumbles [options]
  --headless          run without window, GPU or sound; fixed frames of 1/60 s
  --data-dir DIR      where the save lives (default: the user's data folder)
  --pictures-dir DIR  where photos are saved and the album reads them (default:
                      the "wumbles" folder in the user's pictures folder)
  --seed N            seed of the game's random generator
  --clock TIME        start the device clock at an ISO 8601 local time with its
                      offset, e.g. 2026-12-23T10:00:00+09:00; it then advances
                      with the game's frames
  --system-lang TAG   the device language (ja, en, zh-TW, zh-CN, fr, ...)
  --scene NAME        start in that scene
  --window WxH        screen size in pixels (default 405x720)
  --safe-area L,B,R,T insets of the screen's safe area in pixels (a phone's
                      notch and rounded corners; default none)
  --frames N          stop after N frames
  --script FILE       play an automation script, then stop (in fixed frames of
                      1/60 s, with or without a window); with '-', play the
                      lines of standard input as they come and answer each
                      on standard output ("@ ok", "@ error ...", or "@ " and
                      the state dump for "dump -")
  --screenshot FILE   when the run ends, write the last frame as a PNG (a run
                      without --frames or --script then stops after one frame)
  --shots-only        with a window, draw only the frames that a screenshot of
                      the script takes (pictures of a long script, quickly)
  --assets DIR        the game's assets (default: found next to the program)
  --content-url URL   the server of the house adverts (an http or https folder;
                      "" switches them off), in place of assets/online/content.json's;
                      headless and scripted runs have none unless given one
  --debug             debug mode: the log and the debug tools are on
  --report-start      print the wall-clock time (microseconds since 1970) at
                      which the first frame past the forwarding scene is shown,
                      for measuring the start-up from outside, with the times
                      at which each step of the start-up ended
  --export-save FILE  write the whole save to FILE (a file that moves it to
                      another device), then stop
  --import-save FILE  replace the save with the one in FILE, then stop; the
                      save it replaces is kept in the data folder as
                      settings-before-import.wsave (import that to go back)
  --help              this text
)";

struct Options {
  bool headless = false;
  bool debug = false;
  bool reportStart = false;
  std::string dataDir;
  std::string picturesDir;
  std::optional<uint64_t> seed;
  std::optional<platform::ZonedTime> clock;
  std::optional<std::string> systemLang;
  std::string scene;
  int width = 405;
  int height = 720;
  std::optional<long long> frames;
  std::string script;
  std::string screenshot;
  bool shotsOnly = false;
  platform::vec4 safeInsets{0.0f};
  std::string assets;
  std::optional<std::string> contentUrl;
  std::string exportSave;
  std::string importSave;
};

template <typename T>
bool ParseInt(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Fills options; returns an error message, or empty when all is well.
std::string ParseOptions(int argc, char** argv, Options& o, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--shots-only") {
      o.shotsOnly = true;
    } else if (arg == "--debug") {
      o.debug = true;
    } else if (arg == "--data-dir") {
      if (!value(o.dataDir) || o.dataDir.empty()) return "--data-dir needs a folder";
    } else if (arg == "--pictures-dir") {
      if (!value(o.picturesDir) || o.picturesDir.empty()) return "--pictures-dir needs a folder";
    } else if (arg == "--seed") {
      uint64_t seed = 0;
      if (!value(v) || !ParseInt(v, seed)) return "--seed needs a whole number";
      o.seed = seed;
    } else if (arg == "--clock") {
      if (!value(v)) return "--clock needs a time";
      o.clock = platform::ParseIso8601(v);
      if (!o.clock)
        return "--clock: '" + v + "' is not an ISO 8601 time with offset, e.g. 2026-12-23T10:00:00+09:00";
      if (o.clock->utcTicks < platform::MIN_CLOCK_TICKS || o.clock->utcTicks > platform::MAX_CLOCK_TICKS)
        return "--clock: '" + v + "' is outside the years 1970 to 9999 (UTC) that the game's clock can show";
    } else if (arg == "--system-lang") {
      if (!value(v) || v.empty()) return "--system-lang needs a language tag";
      o.systemLang = v;
    } else if (arg == "--scene") {
      if (!value(o.scene) || o.scene.empty()) return "--scene needs a scene name";
    } else if (arg == "--window") {
      if (!value(v)) return "--window needs WxH";
      const size_t x = v.find('x');
      if (x == std::string::npos || !ParseInt(v.substr(0, x), o.width) ||
          !ParseInt(v.substr(x + 1), o.height) || o.width < 16 || o.height < 16 || o.width > 8192 ||
          o.height > 8192)
        return "--window: '" + v + "' is not a size like 405x720";
    } else if (arg == "--report-start") {
      o.reportStart = true;
    } else if (arg == "--frames") {
      long long n = 0;
      if (!value(v) || !ParseInt(v, n) || n < 0) return "--frames needs a whole number";
      o.frames = n;
    } else if (arg == "--content-url") {
      std::string url;
      if (!value(url)) return "--content-url needs an address";
      if (!OnlineSettings::NormaliseServer(url))
        return "--content-url: '" + url + "' is not an http or https address";
      o.contentUrl = std::move(url);
    } else if (arg == "--assets") {
      if (!value(o.assets) || o.assets.empty()) return "--assets needs a folder";
    } else if (arg == "--script") {
      if (!value(o.script) || o.script.empty()) return "--script needs a file";
    } else if (arg == "--safe-area") {
      if (!value(v)) return "--safe-area needs L,B,R,T";
      int parts[4] = {0, 0, 0, 0};
      size_t start = 0;
      for (int k = 0; k < 4; ++k) {
        const size_t comma = v.find(',', start);
        const std::string part =
            v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!ParseInt(part, parts[k]) || parts[k] < 0 || (k < 3 && comma == std::string::npos))
          return "--safe-area: '" + v + "' is not four pixel insets like 0,34,0,44";
        start = comma + 1;
      }
      o.safeInsets = platform::vec4(parts[0], parts[1], parts[2], parts[3]);
    } else if (arg == "--export-save") {
      if (!value(o.exportSave) || o.exportSave.empty()) return "--export-save needs a file";
    } else if (arg == "--import-save") {
      if (!value(o.importSave) || o.importSave.empty()) return "--import-save needs a file";
    } else if (arg == "--screenshot") {
      if (!value(o.screenshot) || o.screenshot.empty()) return "--screenshot needs a file";
    } else {
      return "unknown option '" + arg + "'";
    }
  }
  return {};
}

// Wall-clock microseconds since 1970, the clock the start report uses.
long long UnixMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The steps of the start-up and when each ended, printed with the start report.
struct StartSteps {
  bool on = false;
  std::vector<std::pair<std::string, long long>> ends;
  void Mark(std::string step) {
    if (on) ends.emplace_back(std::move(step), UnixMicros());
  }
  void Print() const {
    for (const auto& [step, us] : ends)
      std::printf("start step %s ended at unix-us %lld\n", step.c_str(), us);
  }
};

// The player's data folder, with a save that an earlier version left
// elsewhere brought over first; nothing (and why on stderr) when the system
// gives no folder or the save cannot be brought over, as starting afresh
// would hide the player's progress.
std::optional<std::string> DefaultDataDir() {
  std::string error;
  const auto folder = platform::SaveFolder(error);
  if (!folder) {
    std::fprintf(stderr, "wumbles: the system gives no folder for the save (%s); name one with --data-dir\n",
                 error.c_str());
    return std::nullopt;
  }
  if (const auto earlier = platform::EarlierSaveFolder(*folder)) {
    const platform::SaveMoveResult move = platform::MoveEarlierSave(*earlier, *folder, kStoreFile);
    if (move.outcome == platform::SaveMoveOutcome::Failed) {
      std::fprintf(stderr, "wumbles: the save cannot be brought to its new folder: %s\n",
                   move.message.c_str());
      return std::nullopt;
    }
    if (move.outcome != platform::SaveMoveOutcome::Nothing)
      std::fprintf(stderr, "wumbles: %s\n", move.message.c_str());
  }
  return folder->string();
}

}  // namespace

int main(int argc, char** argv) {
  platform::TuneAllocator();
  StartSteps steps;
  steps.on = std::any_of(argv + 1, argv + argc,
                         [](const char* a) { return std::string_view(a) == "--report-start"; });
  steps.Mark("main");
  Options opt;
  bool help = false;
  if (const std::string error = ParseOptions(argc, argv, opt, help); !error.empty()) {
    std::fprintf(stderr, "wumbles: %s\n\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!opt.screenshot.empty() && opt.headless) {
    std::fprintf(stderr, "wumbles: --screenshot needs rendering; it cannot be used with --headless\n");
    return 2;
  }
  if (!opt.screenshot.empty() && !opt.frames && opt.script.empty()) opt.frames = 1;
  platform::Log::SetEnabled(opt.debug);

  std::optional<platform::Script> script;
  const bool interactive = opt.script == "-";
  if (interactive) {
    script.emplace();  // the commands come from standard input as the run goes
  } else if (!opt.script.empty()) {
    auto loaded = platform::LoadScript(opt.script);
    if (auto* error = std::get_if<platform::ScriptError>(&loaded)) {
      std::fprintf(stderr, "wumbles: %s\n", error->message.c_str());
      return 2;
    }
    script = std::move(std::get<platform::Script>(loaded));
  }

  // Headless runs and scripted runs keep time on a virtual clock, so that a
  // run is the same every time; a player's run reads the wall clock.
  std::unique_ptr<platform::Clock> clock;
  if (opt.clock) {
    clock = std::make_unique<platform::VirtualClock>(opt.clock->utcTicks, opt.clock->offsetSeconds);
  } else if (opt.headless || script) {
    platform::SystemClock system;
    clock = std::make_unique<platform::VirtualClock>(system.UtcNowTicks(), system.UtcOffsetSeconds());
  } else {
    clock = std::make_unique<platform::SystemClock>();
  }
  const platform::SystemLanguage language = opt.systemLang ? platform::SystemLanguageFromTag(*opt.systemLang)
                                                           : platform::DesktopDevice::DetectLanguage();
  auto device = std::make_unique<platform::DesktopDevice>(language, opt.headless);

  std::string dataDir = opt.dataDir;
  if (dataDir.empty()) {
    auto folder = DefaultDataDir();
    if (!folder) return 1;
    dataDir = std::move(*folder);
  }
  platform::StoreRefusal refusal;
  auto save =
      platform::SqliteSettingsStore::Open((std::filesystem::path(dataDir) / kStoreFile).string(), &refusal);
  if (!save) {
    // A save that is there but cannot be used now is never replaced: the
    // player is told why, and the game stops before it touches the file.
    std::string text = refusal.message + "; it is left as it is. ";
    switch (refusal.kind) {
      case platform::StoreRefusal::Kind::Locked:
        text += "Another copy of the game seems to be running: close it and start again.";
        break;
      case platform::StoreRefusal::Kind::Newer:
        text += "Update the game to play on with it.";
        break;
      case platform::StoreRefusal::Kind::Unreadable:
        text += "Make it readable and start again.";
        break;
    }
    std::fprintf(stderr, "wumbles: %s\n", text.c_str());
    if (!opt.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "wumbles", text.c_str(), nullptr);
    return 1;
  }
  // Said whether or not the game's log is on: the player's save was unreadable.
  if (save->MovedAside())
    std::fprintf(stderr,
                 "wumbles: the save in %s could not be read; it is kept as %s and a fresh save starts\n",
                 dataDir.c_str(), save->MovedAside()->c_str());
  // A save that fails is said once, and once more when saving works again.
  save->onSaveHealthChanged = [path = save->Path()](bool failing, const std::string& error) {
    if (failing)
      std::fprintf(stderr,
                   "wumbles: the game cannot be saved to %s (%s); progress is kept while it runs and saving "
                   "is tried again\n",
                   path.c_str(), error.c_str());
    else
      std::fprintf(stderr, "wumbles: saving to %s works again\n", path.c_str());
  };
  // Moving a save: the whole store to or from one file, and nothing else.
  if (!opt.exportSave.empty()) {
    if (std::string error; !platform::ExportSave(*save, opt.exportSave, error)) {
      std::fprintf(stderr, "wumbles: the save was not exported: %s\n", error.c_str());
      return 1;
    }
    std::printf("wumbles: the save (%zu keys) is exported to %s\n", save->Values().size(),
                opt.exportSave.c_str());
    return 0;
  }
  if (!opt.importSave.empty()) {
    const auto backup = std::filesystem::path(dataDir) / kImportBackupFile;
    const platform::ImportResult imported = platform::ImportSave(*save, opt.importSave, backup);
    if (!imported.ok) {
      std::fprintf(stderr, "wumbles: the save was not imported, nothing changed: %s\n",
                   imported.message.c_str());
      return 1;
    }
    std::printf("wumbles: the save (%zu keys) is imported from %s; the save it replaced is kept in %s\n",
                imported.keys, opt.importSave.c_str(), backup.string().c_str());
    return 0;
  }
  std::unique_ptr<platform::SettingsStore> store = std::move(save);
  steps.Mark("save");

  platform::Engine engine(std::move(clock), std::move(device), std::move(store));
  engine.debugMode = opt.debug;
  engine.headless = opt.headless;
  engine.screen.Resize(opt.width, opt.height);
  {
    const auto& in = opt.safeInsets;
    const auto w = static_cast<float>(opt.width), h = static_cast<float>(opt.height);
    engine.screen.safeArea =
        platform::Rect{in.x, in.y, std::max(0.0f, w - in.x - in.z), std::max(0.0f, h - in.y - in.w)};
  }
  engine.resources.SetRoot(opt.assets.empty() ? platform::Resources::DefaultRoot()
                                              : std::filesystem::path(opt.assets));
  if (engine.resources.Root().empty()) {
    std::fprintf(stderr,
                 "wumbles: the game's assets are not found beside the program; name them with --assets\n");
    return 1;
  }
  platform::Log::Infof("assets: {}", engine.resources.Root().string());
  platform::RegisterRenderResources(engine.resources);
  // The photos' folder; without the option, the system's pictures folder's
  // own "wumbles" folder, found when the first photo or the album needs it.
  if (!opt.picturesDir.empty()) engine.SetService(std::make_shared<PhotoAlbum>(opt.picturesDir));
  // Physics, animation and audio stages (each unhooks itself when it goes).
  auto physics = platform::InstallPhysics(engine);
  auto animation = platform::InstallAnimation(engine);
  steps.Mark("physics");
  auto audio = platform::InstallAudio(engine);
  steps.Mark("audio");
  // The advertising network and its overlay, kept across every scene.
  platform::ads::InstallAdNetwork(engine);
  // The line that tells the player when saving fails, kept across every scene.
  InstallSaveNotice(engine);
  // The player's reminders while the game is in the background: the
  // desktop's notifications in a player's run; headless and scripted runs
  // keep the plan and show nothing.
  std::shared_ptr<platform::Notifier> notifier =
      opt.headless || script ? std::make_shared<platform::Notifier>() : platform::MakeSystemNotifier();
  engine.SetService<platform::Notifier>(notifier);
  InstallReminderPlanner(engine);
  if (opt.seed) engine.random.Seed(*opt.seed);
  if (std::string error; !scenes::LoadContent(engine, error)) {
    std::fprintf(stderr, "wumbles: the game's tables cannot be used: %s\n", error.c_str());
    return 1;
  }
  steps.Mark("tables");
  // Headless and scripted runs (tests, automation) reach a server only when
  // told which: they never ask the maker's.
  if (auto* online = engine.Service<OnlineSettings>()) {
    if (opt.contentUrl)
      online->serverPath = *opt.contentUrl;
    else if (opt.headless || script)
      online->serverPath.clear();
  }
  // The web client of the house adverts, stepped with real time.
  platform::http::InstallHttp(engine);
  scenes::RegisterScenes(engine.scenes);
  scenes::PrefetchStartModels(engine);

  const std::string first = opt.scene.empty() ? scenes::FIRST_SCENE : opt.scene;
  if (!engine.scenes.Has(first)) {
    std::fprintf(stderr, "wumbles: no scene named '%s'\n", first.c_str());
    return 2;
  }

  std::unique_ptr<platform::Window> window;
  std::unique_ptr<platform::Renderer> renderer;  // after the window: it goes first
  if (!opt.headless) {
    std::string error;
    window = platform::Window::Open("wumbles", opt.width, opt.height, error);
    if (!window) {
      std::fprintf(stderr, "wumbles: cannot open a window (%s); try --headless\n", error.c_str());
      return 1;
    }
    steps.Mark("window");
    window->SetSafeInsets(opt.safeInsets);
    window->ApplyScreen(engine.screen);
    // Compiled programs are kept between starts (WUMBLES_PROGRAM_CACHE=0 keeps none).
    if (const char* keep = std::getenv("WUMBLES_PROGRAM_CACHE"); !keep || std::string_view(keep) != "0")
      if (const auto cache = platform::CacheFolder()) platform::programcache::SetFolder(*cache / "programs");
    renderer = std::make_unique<platform::Renderer>(engine);
    if (!renderer->Ok()) {
      std::fprintf(stderr, "wumbles: the renderer cannot start (%s)\n", renderer->Error().c_str());
      return 1;
    }
    // Drawn for the screenshots alone: the frames in between are stepped only.
    if (!opt.shotsOnly) engine.renderer = renderer.get();
    steps.Mark("renderer");
  }
  // The debug options panel and frame-rate display, in a debug run with a window.
  std::unique_ptr<platform::DebugPanelView> debugView;
  if (window && opt.debug) {
    debugView = std::make_unique<platform::DebugPanelView>(
        window->Handle(), window->GlContext(), window->IsGles() ? "#version 300 es" : "#version 330 core");
    window->eventFilter = [&debugView](const SDL_Event& e) { return debugView->ProcessEvent(e); };
  }
  auto writeScreenshot = [&](const std::string& file) {
    if (!renderer) return false;
    if (opt.shotsOnly) renderer->Render();
    return renderer->SaveScreenshot(file);
  };

  engine.scenes.LoadScene(first);
  engine.scenes.ProcessPendingLoad(engine.world);
  steps.Mark("first scene");

  constexpr double kHeadlessFrame = 1.0 / 60.0;
  using Clock = std::chrono::steady_clock;
  // The first frame is not held back by the pacing.
  auto last =
      Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 30.0));
  bool windowOpen = true;
  bool startReported = !opt.reportStart;
  // The first frame of a scene other than the forwarding one is the first
  // frame that takes a tap.
  auto reportStart = [&] {
    if (startReported || engine.scenes.ActiveScene() == scenes::FIRST_SCENE) return;
    startReported = true;
    const long long us = UnixMicros();
    steps.Print();
    std::printf("first interactive frame at unix-us %lld\n", us);
    std::fflush(stdout);
  };
  auto stepFrame = [&] {
    notifier->Pump(engine.clock().UtcNowTicks());
    if (!window) {
      engine.Step(kHeadlessFrame);
      reportStart();
      return;
    }
    windowOpen = window->PollEvents(engine) && windowOpen;
    if (!windowOpen) engine.device().Quit();
    double dt = kHeadlessFrame;
    if (script) {
      // A script plays in fixed frames of 1/60 s however long drawing takes,
      // so that its waits, drags and holds mean the same game time in every
      // run, with or without a window.
    } else {
      // Pace to the scene's frame rate.
      const int fps = engine.time.targetFrameRate > 0 ? engine.time.targetFrameRate : 60;
      const auto target =
          last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
      std::this_thread::sleep_until(target);
      const auto now = Clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    const bool starting = !startReported;
    if (starting) steps.Mark(fmt::format("frame {} wait", engine.time.frameCount + 1));
    engine.Step(dt);
    if (engine.Paused()) return;
    if (debugView) debugView->Draw(engine.debugPanel, true, dt > 0 ? static_cast<float>(1.0 / dt) : 0.0f);
    if (starting)
      steps.Mark(fmt::format("frame {} in {}", engine.time.frameCount, engine.scenes.ActiveScene()));
    window->Present();
    reportStart();
  };

  int status = 0;
  if (script) {
    platform::ScriptPlayer player(engine, stepFrame, window ? 1.0 / 60.0 : kHeadlessFrame);
    if (renderer) player.screenshot = writeScreenshot;
    if (interactive) {
      player.RunInteractive(std::cin, std::cout);
    } else if (auto error = player.Run(*script)) {
      std::fprintf(stderr, "wumbles: %s\n", error->message.c_str());
      status = 1;
    }
  } else {
    for (long long frame = 0; !opt.frames || frame < *opt.frames; ++frame) {
      if (engine.device().QuitRequested()) break;
      stepFrame();
    }
  }
  if (!opt.screenshot.empty() && !writeScreenshot(opt.screenshot)) {
    std::fprintf(stderr, "wumbles: could not write the screenshot %s\n", opt.screenshot.c_str());
    status = 1;
  }
  engine.Shutdown();
  return status;
}
