/*
 * Registers scene builders that run only when a test calls Load, and each builder creates the
 * objects and fills in the pointers that the managers would otherwise get from scene data. A test
 * therefore prepares the store and beforeWake first, then loads, then works through the accessors,
 * which look up the current instances at each call. The price and heart tables follow simple
 * formulas, so expected numbers can be worked out by hand. Helpers at the end read back what a
 * player would see or hear: texts, visible objects, sounding effects and the banner.
 */
#pragma once
// A room to test the game's managers in: the engine of EngineTest, small
// tables of our own, and a "Main" scene with the managers on the objects
// where the room keeps them. Flags of the managers that outlive scenes are
// reset for every test, as at the start of a run.

#include "EngineFixture.h"
#include "creatures/CharacterMotion.h"
#include "creatures/WumbleManager.h"
#include "debug/DebugManager.h"
#include "online/AdManager.h"
#include "online/AdProvider.h"
#include "platform/audio/Audio.h"
#include "presentation/SoundManager.h"
#include "room/ItemManager.h"
#include "room/MainScript.h"
#include "state/DataManager.h"
#include "state/DataTables.h"
#include "story/TextManager.h"
#include "story/TutorialScript.h"
#include "world/TimeManager.h"
#include "world/WeatherManager.h"

#include <functional>
#include <memory>
#include <string>

class RoomTest : public EngineTest {
 protected:
  // Level L costs 100 * L points; wumble n gives n % 5 + 1 hearts.
  static int ThresholdOf(int level) { return 100 * level; }
  // Cycles through 1 to 5: wumble 4 gives 5 hearts, wumble 5 gives 1.
  static int HeartsOf(int no) { return no % 5 + 1; }

  // Flags and services are put in place before any scene is loaded, as the managers meet them when
  // they wake. The scene builders capture this, so they must not run after the fixture is gone.
  RoomTest() {
    DataManager::created = false;
    AdManager::created = false;
    DebugManager::created = false;
    platform::Log::SetEnabled(true);
    audio = platform::InstallAudio(*engine);
    auto tables = std::make_shared<DataTables>();
    // Index 0 is filled in both lists so that level or wumble n is found at index n.
    tables->pointData.point.push_back("");
    tables->wumbleData.heart.push_back("");
    for (int i = 1; i <= 40; ++i) {
      tables->pointData.point.push_back(std::to_string(ThresholdOf(i)));
      tables->wumbleData.heart.push_back(std::to_string(HeartsOf(i)));
    }
    engine->SetService(tables);
    // The local shared pointer hides the member of the same name, hence this->.
    this->tables = tables.get();
    engine->scenes.Register("Main", [this](platform::World& w) { BuildMain(w); });
    engine->scenes.Register("Tutorial", [this](platform::World& w) { BuildTutorial(w); });
    // A place outside the room: it adds no manager, so only those that outlive a scene are left.
    engine->scenes.Register("Zukan", [](platform::World& w) { w.CreateObject("Common"); });
  }
  // Logging is a process-wide switch; a test that turned it off must not silence the next one.
  ~RoomTest() override { platform::Log::SetEnabled(true); }

  // Runs before the managers wake (fields of the scene set-up).
  std::function<void(platform::World&)> beforeWake;

  // On return the new scene's managers have woken and run one frame. Anything they read at start,
  // such as the store or beforeWake, has to be set before this call, and references into the
  // former scene should not be kept across it.
  void Load(const std::string& scene) {
    engine->scenes.LoadScene(scene);
    Step();  // the load happens at the end of this frame
    Step();  // the new scene's first frame
  }

  platform::ui::Text& AddText(platform::World& w, const std::string& name,
                              platform::GameObject* parent = nullptr) {
    return w.CreateObject(name, parent).AddComponent<platform::ui::Text>();
  }

  // Runs for every load of "Main" and "Tutorial", so going back to the room creates these objects
  // again. The created flags are not reset in between, only once per test in the constructor.
  void BuildCommon(platform::World& w) {
    w.CreateObject("DataManager").AddComponent<DataManager>();
    auto& adObject = w.CreateObject("AdManager");
    adObject.AddComponent<AdManager>();
    auto& provider = adObject.AddComponent<AdProvider>();
    // Each ad unit has its own id, so a request shows which of the four was meant.
    provider.BUNNER_ID_ANDROID = "banner-unit";
    provider.SMART_BUNNER_ID_ANDROID = "smart-banner-unit";
    provider.INTERS_ID_ANDROID = "inters-unit";
    provider.REWARD_VIDEO_ID_ANDROID = "reward-unit";
    auto& debug = w.CreateObject("DebugManager").AddComponent<DebugManager>();
    debug.isDebugMode = true;
    auto& soundObject = w.CreateObject("SoundManager");
    auto& sound = soundObject.AddComponent<SoundManager>();
    // Two sources share one object, where a lookup by type could not tell music from effects, so
    // each is handed over by pointer.
    sound.audioBGM = &soundObject.AddComponent<platform::AudioSource>();
    sound.audioSE = &soundObject.AddComponent<platform::AudioSource>();
    sound.BGM_main = Clip("BGM_main");
    sound.SE_levelup = Clip("SE_levelup");
    sound.SE_coin = Clip("SE_coin");
    sound.SE_sendMessage = Clip("SE_sendMessage");
    sound.SE_switch = Clip("SE_switch");
    sound.SE_light = Clip("SE_light");
  }

  void BuildMain(platform::World& w) {
    BuildCommon(w);
    auto& managers = w.CreateObject("Managers");
    auto& main = managers.AddComponent<MainScript>();
    auto& text = managers.AddComponent<TextManager>();
    managers.AddComponent<ItemManager>();
    auto& time = managers.AddComponent<TimeManager>();
    auto& weather = managers.AddComponent<WeatherManager>();
    weather.sunLight = &w.CreateObject("sunLight");
    weather.sunLight->AddComponent<platform::Light>().type = platform::LightType::Directional;
    weather.roomLight = &w.CreateObject("roomLight");
    weather.tvLight = &w.CreateObject("tvLight");
    // The conditional yields the field itself, so the assignment lands in it: i = 2 sets
    // weather.curtain2, and the last branch takes 4.
    for (int i = 1; i <= 4; ++i) {
      auto& curtain = w.CreateObject("curtain" + std::to_string(i));
      curtain.transform.SetLocalPosition(platform::vec3(9.0f));
      (i == 1   ? weather.curtain1
       : i == 2 ? weather.curtain2
       : i == 3 ? weather.curtain3
                : weather.curtain4) = &curtain;
    }
    auto sky = [](const char* name) {
      auto m = std::make_shared<platform::Material>();
      m->name = name;
      return m;
    };
    weather.SkyBoxMorning = sky("SkyBoxMorning");
    weather.SkyBoxNoon = sky("SkyBoxNoon");
    weather.SkyBoxSunset = sky("SkyBoxSunset");
    weather.SkyBoxNight = sky("SkyBoxNight");
    w.CreateObject("RenderSettings").AddComponent<platform::RenderSettings>();
    main.pointText = &AddText(w, "pointText");
    main.levelText = &AddText(w, "levelText");
    main.nextPointText = &AddText(w, "nextPointText");
    main.levelUpText = &AddText(w, "levelUpText");
    main.levelUpBtn = &w.CreateObject("levelUpBtn");
    main.LevelUpPanel = &w.CreateObject("LevelUpPanel");
    main.LevelUp1 = &w.CreateObject("LevelUp1");
    main.LevelUp2 = &w.CreateObject("LevelUp2");
    main.LevelUp3 = &w.CreateObject("LevelUp3");
    main.LevelUp4 = &w.CreateObject("LevelUp4");
    main.LevelUp4Text = &AddText(w, "LevelUp4Text");
    // Panels that start closed are deactivated here. The managers keep reaching them by pointer,
    // while Find and ShownNow do not see them until they are opened.
    main.LevelUpPanel->SetActive(false);
    main.IntersAdPanel = &w.CreateObject("IntersAdPanel");
    main.IntersAdPanel->SetActive(false);

    auto& panel = w.CreateObject("NovelPanel");
    w.CreateObject("NovelBox", &panel);
    text.NovelPanel = &panel;
    text.NovelText = &AddText(w, "NovelText", &panel);
    text.NovelArrow = &w.CreateObject("NovelArrow", &panel);
    text.NovelName_satoko = &w.CreateObject("NovelName_satoko", &panel);
    text.NovelName_god = &w.CreateObject("NovelName_god", &panel);

    // The manager's field takes the object and not its Text, so that the whole label can be
    // switched on and off.
    time.magicalTimeText = &AddText(w, "magicalTimeText").gameObject();
    time.magicalTimeText->SetActive(false);
    auto& foodBox = w.CreateObject("FoodBox");
    time.foodBox = &foodBox;
    // The position in foodModel is the kind of food, so the order of these six templates matters.
    for (int kind = 0; kind < 6; ++kind) {
      auto& food = w.CreateTemplate("Food" + std::to_string(kind));
      food.tag = "Food";
      time.foodModel.push_back(&food);
    }

    auto& wumbleObject = w.CreateObject("WumbleManager");
    auto& wumbles = wumbleObject.AddComponent<WumbleManager>();
    // A template is a pattern to copy from, not a wumble in the room. Its BODY child and
    // CharacterMotion must be added here for the copies to have them.
    auto& model = w.CreateTemplate("WumbleModel");
    w.CreateObject("BODY", &model);
    model.AddComponent<CharacterMotion>();
    wumbles.wumbleModel = &model;
    wumbles.wumbleFolder = &w.CreateObject("WumbleFolder");
    auto& apper = w.CreateObject("apperMark");
    AddText(w, "count", &apper);
    wumbles.apperMark = &apper;
    wumbles.timerMark = &w.CreateObject("timerMark");
    wumbles.timerMark->SetActive(false);
    wumbles.btnCut60s = &w.CreateObject("btnCut60s");
    wumbles.btnCut60s->SetActive(false);
    wumbles.timerText = &AddText(w, "timerText");
    wumbles.sideBaseImage = &w.CreateObject("sideBaseImage").AddComponent<platform::ui::Image>();
    wumbles.timeBarImage = &w.CreateObject("timeBarImage").AddComponent<platform::ui::Image>();
    wumbles.NewWumbleInfo = &w.CreateObject("NewWumbleInfo");
    wumbles.NewWumbleInfo->SetActive(false);
    wumbles.KingHouseModel = &w.CreateTemplate("KingHouse");
    // Comes last, so a test can change or remove anything wired above before a manager sees it.
    // "Tutorial" and "Zukan" do not call it.
    if (beforeWake) beforeWake(w);
  }

  // The tutorial has no wumbles, timers or MainScript, so the accessors for those must not be used
  // here. Its TextManager is left without the novel panel's objects.
  void BuildTutorial(platform::World& w) {
    BuildCommon(w);
    auto& director = w.CreateObject("Tutorial");
    auto& tutorial = director.AddComponent<TutorialScript>();
    director.AddComponent<TextManager>();
    tutorial.pointText = &AddText(w, "tutorialPointText");
  }

  platform::SettingsStore& store() { return engine->store(); }
  // These accessors dereference the instance unchecked, so a scene holding that manager has to be
  // loaded first.
  DataManager& data() { return *DataManager::Instance(); }
  WumbleManager& wumbles() { return *WumbleManager::Instance(); }
  TimeManager& timeManager() { return *TimeManager::Instance(); }
  MainScript& mainScript() { return *MainScript::Instance(); }
  SoundManager& sound() { return *SoundManager::Instance(); }
  // A missing object gives a marker with its name instead of a crash, so a failed comparison says
  // what was not found. A hidden object also counts as missing, as the search covers active ones
  // only.
  std::string TextOf(const char* name) {
    platform::GameObject* o = world().Find(name);
    auto* t = o ? o->GetComponent<platform::ui::Text>() : nullptr;
    return t ? t->text : "<missing " + std::string(name) + ">";
  }
  // False means either hidden or never created; a misspelt name looks the same as a closed panel.
  bool ShownNow(const char* name) {
    // Find sees active objects only.
    return world().Find(name) != nullptr;
  }

  // A clip of one second of silence, named for what it stands for.
  static std::shared_ptr<platform::AudioClip> Clip(const std::string& name) {
    auto clip = std::make_shared<platform::AudioClip>();
    clip->name = name;
    clip->samples.assign(44100, 0);
    return clip;
  }
  // The effects played once that are sounding now.
  std::vector<std::string> OneShotsPlaying() {
    std::vector<std::string> out;
    // Picks the sources by their object's name, which leaves out the two that belong to
    // SoundManager. An effect started twice is listed twice, and one that has run out its second
    // of silence is no longer listed.
    for (auto* s : world().FindObjectsOfType<platform::AudioSource>())
      if (s->gameObject().name == "One shot audio" && s->isPlaying() && s->clip) out.push_back(s->clip->name);
    return out;
  }

  AdProvider& provider() { return *world().FindObjectOfType<AdProvider>(); }
  // The banner is on screen (requested, loaded and not hidden).
  bool BannerVisible() {
    // There is no banner view before the first request, so the pointer is tested first and its
    // absence counts as not visible.
    const auto& banner = provider().bannerView;
    return banner && banner->IsVisible();
  }

  // Not owned: it points into the tables given to the engine and relies on the engine keeping that
  // service. Tests can change prices or hearts through it.
  DataTables* tables = nullptr;
  // Belongs to the derived fixture, so it is destroyed before the EngineTest part it was installed
  // into.
  std::unique_ptr<platform::AudioSystem> audio;
};
