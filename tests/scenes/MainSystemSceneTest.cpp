// The room's screen flow as the game builds it, driven through the
// automation player: a change to the room from the room only saves and
// sounds, leaving it pays the hearts still on screen, a rewarded video
// closed early pays nothing, the language in use is a no-op, the volume
// sliders save and apply, the cover opens the room, the quit panel toggles.

#include "SceneFixture.h"
#include "creatures/WumbleManager.h"
#include "online/AdProvider.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "presentation/SoundManager.h"
#include "presentation/SystemManager.h"
#include "presentation/TransitionManager.h"
#include "presentation/VolumeChanger.h"
#include "room/TouchManager.h"

#include <set>
#include <string>
#include <vector>

namespace {

using namespace platform;

// Drives the room by taps, keys and direct manager calls, and reads the outcome from the scene,
// the store, the log and the sound sources. SetUp fills the store before any load and LoadRoom
// then brings the room to rest, so a test that wants other saved values writes them before
// LoadRoom. Waiting is counted in frames at 60 a second, which lets the tests look in the middle
// of a fade or a payment.
class MainSystemSceneTest : public SceneTest {
 protected:
  // The small Zukan has an empty Common and no SystemManager. The test that comes back from the
  // book depends on that.
  MainSystemSceneTest() {
    engine->debugMode = true;  // the log is on
    // The picture book, in small: a scene to leave the room for.
    engine->scenes.Register("Zukan", [](World& w) { w.CreateObject("Common"); });
  }

  // A player past the first-run guidance, in English, at full volume.
  void SetUp() override {
    SettingsStore& store = engine->store();
    store.SetInt(DataManager::KEY_PLAY_COUNT, 2);
    store.SetInt(DataManager::KEY_LANGUAGE, 2);
    // Volumes are saved on a scale where 10 is full, so 8 is shown as 80%.
    store.SetFloat(DataManager::SETTING_BGM_VOLUME, 10.0f);
    store.SetFloat(DataManager::SETTING_SE_VOLUME, 10.0f);
  }

  // Loads the room, lets its cover open and closes whatever the start opened.
  void LoadRoom() {
    Load("Main", 60);
    for (const char* panel : {"NovelPanel", "LevelUpPanel", "RequestReviewPanel"})
      if (GameObject* p = world().Find(panel)) p->SetActive(false);
  }

  // Adding 0.5 rounds to the nearest frame, so a product a hair under a whole number does not lose
  // one: 0.15 gives 9 frames and 1.1 gives 66.
  void Seconds(double s) { player.Frames(static_cast<int>(s * 60.0 + 0.5)); }
  void TapObject(const std::string& name) {
    // Find passes over hidden objects where Named does not, so a control the player could not see
    // fails here instead of being tapped.
    GameObject* o = world().Find(name);
    ASSERT_NE(o, nullptr) << name << " is not shown";
    const auto point = engine->ScreenPointOf(*o);
    ASSERT_TRUE(point.has_value()) << name;
    player.Tap(*point);
  }
  // Taps a slider at a share (0 left, 1 right) of its track.
  void TapSlider(const char* name, float share) {
    // The slider must be on screen, so the settings have to be open first.
    const Rect r = world().Find(name)->GetComponent<ui::RectTransform>()->ScreenRect();
    player.Tap(vec2(r.x + r.width * share, r.y + r.height / 2.0f));
  }

  // Fetched again on each call, because the manager goes with its scene. Not for use while Zukan
  // is up.
  SystemManager& system() { return *SystemManager::Instance(); }
  SoundManager& sound() { return *SoundManager::Instance(); }
  // Sources that play the clip right now.
  int Playing(const SoundClip& clip) {
    int n = 0;
    for (AudioSource* s : world().FindObjectsOfType<AudioSource>())
      if (s->isPlaying() && s->clip == clip) ++n;
    return n;
  }
  // Sources are kept by address, so two snapshots differ as soon as a sound has added one.
  std::set<AudioSource*> Sources() {
    const auto all = world().FindObjectsOfType<AudioSource>();
    return {all.begin(), all.end()};
  }
  const std::string& Scene() { return engine->scenes.ActiveScene(); }
};

TEST_F(MainSystemSceneTest, TheRoomOpensByFadingItsCoverAway) {
  ASSERT_TRUE(engine->scenes.LoadScene("Main"));
  // LoadRoom would wait the fade out, so this test loads by hand and looks after two frames, while
  // the cover is still nearly opaque.
  player.Frames(2);
  GameObject* cover = Named("transitionGroup");
  ASSERT_NE(cover, nullptr);
  EXPECT_TRUE(cover->ActiveSelf());
  EXPECT_GT(cover->GetComponent<ui::CanvasGroup>()->alpha, 0.9f);
  EXPECT_FALSE(cover->GetComponent<ui::CanvasGroup>()->blocksRaycasts);  // the room takes touches at once
  Seconds(0.9);
  EXPECT_FALSE(cover->ActiveSelf());
}

TEST_F(MainSystemSceneTest, ChangingToTheRoomFromTheRoomSavesAndSoundsButStays) {
  LoadRoom();
  const int loads = engine->scenes.LoadCount();
  // A marker that no real save would write, so any other value afterwards proves that the time was
  // saved.
  engine->store().SetString(DataManager::lastTimeData, "0");
  log.Clear();
  system().ChangeScean("Main");
  // The two messages say that the elapsed time was saved and that there is no transition because
  // the scene is the same.
  EXPECT_TRUE(log.Contains("<color=aqua>経過時間を保存</color> at ChangeScean SystemManager"));
  EXPECT_TRUE(log.Contains("同シーンのため遷移なし"));
  EXPECT_NE(engine->store().GetString(DataManager::lastTimeData), "0");
  EXPECT_EQ(Playing(sound().SE_sendMessage), 1);
  // Two seconds is well past the 1.1 s other tests allow for a scene change, so a late load would
  // show up in the count.
  Seconds(2);
  EXPECT_EQ(engine->scenes.LoadCount(), loads);
  EXPECT_FALSE(Named("transitionGroup")->ActiveSelf());  // no cover either
}

TEST_F(MainSystemSceneTest, LeavingForTheBookPaysEveryHeartLeftOnScreen) {
  LoadRoom();
  TouchManager::Instance()->createHeart(5);
  Seconds(0.1);
  ASSERT_EQ(TouchManager::Instance()->HeartBox->Children().size(), 5u);
  DataManager& data = *DataManager::Instance();
  const int before = data.nowPoint;
  TapObject("tab_zukan");
  // Three moments of the change: at 0.7 s the cover is up and nothing is paid, at 0.85 s the five
  // hearts have paid 10 each while the room still stands, and at 1.15 s the book is open.
  Seconds(0.7);
  EXPECT_EQ(data.nowPoint, before);
  EXPECT_TRUE(Named("transitionGroup")->ActiveSelf());
  Seconds(0.15);
  EXPECT_EQ(data.nowPoint, before + 50);
  EXPECT_EQ(Scene(), "Main");
  Seconds(0.3);
  EXPECT_EQ(Scene(), "Zukan");
  // The total must still be up by 50, so no heart pays twice. It is read through the reference
  // taken in the room, so DataManager has to outlive that scene.
  EXPECT_EQ(data.nowPoint, before + 50);
  EXPECT_EQ(engine->store().GetInt(DataManager::KEY_POINT), before + 50);
}

TEST_F(MainSystemSceneTest, ARewardedVideoClosedEarlyPaysNothingAndTheNextOneLoads) {
  LoadRoom();
  Seconds(2);  // the first video has loaded
  AdManager& ads = *AdManager::Instance();
  AdProvider& provider = *world().FindObjectOfType<AdProvider>();
  ASSERT_TRUE(ads.isLoadedReward);
  WumbleManager& wumbles = *WumbleManager::Instance();
  wumbles.SetEnabled(false);  // hold the clock still
  wumbles.countUp = 20.0f;

  // The offer, as the movie check shows it.
  Named("RewardAdsBtn")->SetActive(true);
  TapObject("RewardAdsBtn");
  ASSERT_TRUE(Named("MovieWindow")->ActiveSelf());
  EXPECT_FALSE(Named("RewardAdsBtn")->ActiveSelf());
  EXPECT_FALSE(ads.canWacthMovie);
  EXPECT_TRUE(engine->store().HasKey(DataManager::lastMovieTimeData));
  Seconds(0.5);
  // Set by hand so that a reward, if one were given, would act on the clock held at 20 above.
  ads.rewardType = RewardType::Time;
  TapObject("MovieWatchBtn");
  ASSERT_TRUE(provider.Network().Showing().has_value());
  EXPECT_FALSE(ads.isLoadedReward);
  Seconds(3);
  provider.Network().Close();
  Seconds(1);
  // The first message says that no reward is given, the second marks the place where one is.
  EXPECT_TRUE(log.Contains("報酬は付与しない"));
  EXPECT_FALSE(log.Contains("ここで報酬付与"));
  EXPECT_EQ(wumbles.countUp, 20.0f);
  // One request came from the start and one after the early close; the new video then needs a
  // moment before the flag is true again.
  EXPECT_EQ(provider.Network().LoadsRequested(ads::AdKind::Rewarded), 2);
  Seconds(2);
  EXPECT_TRUE(ads.isLoadedReward);
  // The window's close button closes it.
  TapObject("MovieCloseBtn");
  EXPECT_FALSE(Named("MovieWindow")->ActiveSelf());
}

TEST_F(MainSystemSceneTest, BackFromTheBookTheMovieWindowStillOpens) {
  LoadRoom();
  system().ChangeScean("Zukan");
  Seconds(1.1);
  ASSERT_EQ(Scene(), "Zukan");
  SystemManager* none = world().FindObjectOfType<SystemManager>();
  EXPECT_EQ(none, nullptr);
  // Loaded through the engine, because Zukan has no SystemManager to ask. The second room has new
  // objects, and a control still tied to the first room's would leave the window shut.
  ASSERT_TRUE(engine->scenes.LoadScene("Main"));
  Seconds(1);
  Named("RewardAdsBtn")->SetActive(true);
  TapObject("RewardAdsBtn");
  EXPECT_TRUE(Named("MovieWindow")->ActiveSelf());
}

TEST_F(MainSystemSceneTest, ChoosingTheLanguageInUseDoesNothingAndAnotherRestartsInIt) {
  LoadRoom();
  TapObject("btn_setting");
  Seconds(1);
  ASSERT_TRUE(Named("SettingPanel")->ActiveSelf());
  const int loads = engine->scenes.LoadCount();
  const auto sources = Sources();
  log.Clear();
  // Language 2 is the one SetUp saved, so this tap must stop before the sound, the save and the
  // load.
  TapObject("Btn_Language2");
  Seconds(2);
  EXPECT_EQ(Sources(), sources);  // no sound started
  EXPECT_FALSE(log.Contains("経過時間を保存"));
  EXPECT_EQ(engine->scenes.LoadCount(), loads);
  EXPECT_EQ(engine->store().GetInt(DataManager::KEY_LANGUAGE), 2);

  TapObject("Btn_Language1");
  EXPECT_EQ(engine->store().GetInt(DataManager::KEY_LANGUAGE), 1);
  Seconds(1.1);
  EXPECT_EQ(engine->scenes.LoadCount(), loads + 1);
  // The restart goes to the title when that scene is registered, and otherwise back to the room.
  EXPECT_EQ(Scene(), engine->scenes.Has("Title") ? "Title" : "Main");
}

TEST_F(MainSystemSceneTest, TheVolumeSlidersSaveAndApply) {
  engine->store().SetFloat(DataManager::SETTING_BGM_VOLUME, 8.0f);
  engine->store().SetFloat(DataManager::SETTING_SE_VOLUME, 6.0f);
  LoadRoom();
  TapObject("btn_setting");
  Seconds(1);
  auto label = [&](const char* slider) {
    return Named(slider)->FindChild("volumeText")->GetComponent<ui::Text>()->text;
  };
  EXPECT_FLOAT_EQ(Named("BGMSlider")->GetComponent<ui::Slider>()->Value(), 8.0f);
  EXPECT_EQ(label("BGMSlider"), "80%");
  EXPECT_EQ(label("SESlider"), "60%");

  TapSlider("BGMSlider", 0.02f);
  EXPECT_FLOAT_EQ(engine->store().GetFloat(DataManager::SETTING_BGM_VOLUME), 0.0f);
  EXPECT_FLOAT_EQ(sound().audioBGM->volume, 0.0f);
  EXPECT_EQ(label("BGMSlider"), "0%");

  // Counted before the tap, since an earlier sample may still be playing; the tap must add exactly
  // one.
  const int samples = Playing(sound().SE_duck1);
  TapSlider("SESlider", 0.5f);
  const float se = engine->store().GetFloat(DataManager::SETTING_SE_VOLUME);
  // The tap may land up to one step from the middle, so the label is checked against the value
  // really saved.
  EXPECT_NEAR(se, 5.0f, 1.0f);
  EXPECT_EQ(label("SESlider"), VolumeChanger::PercentText(se));
  EXPECT_EQ(Playing(sound().SE_duck1), samples + 1);
}

TEST_F(MainSystemSceneTest, TheBackKeyTogglesTheQuitPanelWithTheBanner) {
  LoadRoom();
  AdManager::Instance()->ShowBanner();
  Seconds(2);
  AdProvider& provider = *world().FindObjectOfType<AdProvider>();
  ASSERT_TRUE(provider.bannerView && provider.bannerView->IsVisible());
  // The first press opens the panel and hides the banner, the second closes it and brings the
  // banner back.
  for (bool shown : {true, false}) {
    engine->input.PushKeyDown(Key::Escape);
    player.Frames(1);
    EXPECT_EQ(Named("QuitAppPanel")->ActiveSelf(), shown);
    EXPECT_EQ(provider.bannerView->IsVisible(), !shown);
  }
}

TEST_F(MainSystemSceneTest, TheQuitPanelTogglesAndItsYesQuits) {
  LoadRoom();
  system().OpenQuitAppPanel();
  ASSERT_TRUE(Named("QuitAppPanel")->ActiveSelf());
  TapObject("QuitNoBtn");
  EXPECT_FALSE(Named("QuitAppPanel")->ActiveSelf());
  // Quitting is a request noted by the device, so the test can read it after either answer and
  // keep running.
  EXPECT_FALSE(devicePtr->QuitRequested());
  system().OpenQuitAppPanel();
  TapObject("QuitYesBtn");
  EXPECT_TRUE(devicePtr->QuitRequested());
}

}  // namespace
