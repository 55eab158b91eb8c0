// The comfort settings as the player meets them in the real scenes: the
// story types its rows at the chosen speed, the larger text grows within
// its plates, the room and tutorial cameras wait the chosen hold delay,
// reduced motion takes the overshoot out of the tweens, cross-fades the
// rainbow and softens the camera's follow, vibration can be turned off, the
// left-handed layout swaps the side controls, and all of it is kept across
// a restart. With none of it chosen the game is as it always was.

#include "SceneFixture.h"
#include "platform/SettingsStore.h"
#include "platform/Tween.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "presentation/SoundManager.h"
#include "room/ItemManager.h"
#include "room/MoveCamera.h"
#include "state/ComfortSettings.h"
#include "story/TextManager.h"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

using namespace platform;

bool Overshoots(Ease e) { return TweenManager::PlainEase(e) != e; }

class ComfortSceneTest : public SceneTest {
 protected:
  // A player past the first-run guidance.
  void SetUp() override { engine->store().SetInt(DataManager::KEY_PLAY_COUNT, 2); }

  void LoadRoom() {
    Load("Main");
    for (const char* panel : {"NovelPanel", "LevelUpPanel", "MovieWindow", "RequestReviewPanel"})
      if (GameObject* p = world().Find(panel)) p->SetActive(false);
    move = Named("CameraRig")->GetComponent<MoveCamera>();
    ASSERT_NE(move, nullptr);
    target = Named("CamTarget");
    ASSERT_NE(target, nullptr);
  }

  void StandInTheMiddle() {
    move->viewpoints[0] = CameraViewpoint{{0.0f, 3.0f, 5.0f}, {0.0f, 180.0f, 0.0f}};
    move->JumpToViewpoint(0);
    player.Frames(30);
  }

  std::string Centre() const {
    return std::to_string(engine->screen.width / 2) + " " + std::to_string(engine->screen.height / 2);
  }

  // Frames from the start of a row until it is all shown.
  int FramesToType(const std::string& row) {
    TextManager& text = *TextManager::Instance();
    text.IsShowingText = false;
    text.DirectDeisplayText(row);
    int frames = 0;
    while (text.IsShowingText && frames < 500) {
      player.Frames(1);
      ++frames;
    }
    EXPECT_EQ(text.NovelText->text, row);
    return frames;
  }

  Rect ScreenRectOf(const std::string& name) {
    GameObject* o = Named(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->GetComponent<ui::RectTransform>()->ScreenRect(engine->screen) : Rect{};
  }

  MoveCamera* move = nullptr;
  GameObject* target = nullptr;
};

// A row of ten characters at 60 frames a second: Japanese types one every
// third frame (0.04 s), English one every frame (0.01 s); slow waits twice
// as long, fast half as long and two at a time, instant shows it at once.
TEST_F(ComfortSceneTest, ARowTypesAtTheChosenSpeed) {
  const struct {
    int language;
    TextSpeed speed;
    int frames;
  } cases[] = {
      {1, TextSpeed::Normal, 30}, {1, TextSpeed::Slow, 50},   {1, TextSpeed::Fast, 10},
      {1, TextSpeed::Instant, 1}, {2, TextSpeed::Normal, 10}, {2, TextSpeed::Slow, 20},
      {2, TextSpeed::Fast, 5},    {2, TextSpeed::Instant, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "language " << c.language << ", speed " << static_cast<int>(c.speed));
    engine->store().SetInt(DataManager::KEY_LANGUAGE, c.language);
    ComfortSettings::SetSpeed(c.speed);
    LoadRoom();
    const std::string row = c.language == 1 ? "あいうえおかきくけこ" : "abcdefghij";
    ASSERT_EQ(text::CountUtf16Units(row), 10u);
    EXPECT_EQ(FramesToType(row), c.frames);
    // A change in the settings applies to the next row at once.
    if (c.speed != TextSpeed::Normal) {
      ComfortSettings::SetSpeed(TextSpeed::Normal);
      EXPECT_EQ(FramesToType(row), c.language == 1 ? 30 : 10);
    }
  }
}

// The room's camera holds after the chosen delay: 0.2 s as always, up to
// 0.6 s; a hold flies 1.5 units a second from then on.
TEST_F(ComfortSceneTest, TheRoomCameraWaitsTheChosenHoldDelay) {
  const struct {
    int tenths;
    double held;
    float flown;
  } cases[] = {{2, 1.0, 1.2f}, {2, 0.5, 0.45f}, {4, 1.0, 0.9f}, {6, 0.5, 0.0f}, {6, 1.0, 0.6f}};
  LoadRoom();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << c.tenths << " tenths, held " << c.held << " s");
    ComfortSettings::SetHoldDelayTenths(c.tenths);
    StandInTheMiddle();
    const vec3 before = target->transform.Position();
    const vec3 forward = target->transform.Forward();
    Play("hold " + Centre() + " " + std::to_string(c.held));
    EXPECT_NEAR(glm::dot(target->transform.Position() - before, forward), c.flown, 0.04f);
  }
}

// Reduced motion: the side menu comes back without its bounce, the item
// window pops up without overshooting, a tapped wumble does not shake, the
// rainbow fades in, and the camera follows more gently. By default all of
// them are as they were.
TEST_F(ComfortSceneTest, ReducedMotionTakesOutTheOvershootAndTheShakes) {
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "default");
    ComfortSettings::SetReducedMotion(reduced);
    LoadRoom();
    EXPECT_EQ(engine->tweens.reducedMotion, reduced);
    int overshooting = 0, shaking = 0;
    const auto look = [&] {
      for (const TweenManager::RunningTween& t : engine->tweens.Snapshot()) {
        if (Overshoots(t.ease)) ++overshooting;
        const bool shake = t.kind == TweenKind::ShakePosition || t.kind == TweenKind::ShakeScale ||
                           t.kind == TweenKind::ShakeRotation;
        if (shake && t.amount != vec4(0.0f)) ++shaking;
      }
    };
    Play("tap-object btn_menu\nwait 1\ntap-object btn_menu\nframes 2");
    look();
    Play("wait 1.5\ntap-object tab_item\nframes 2");
    look();
    Play("tap-object ItemCloseBtn\nwait 1");
    // A shake as a tap on a wumble starts it.
    engine->tweens.ShakeScale(*Named("btn_menu"), vec3(0.02f), {.time = 0.8f});
    look();
    EXPECT_EQ(overshooting > 0, !reduced);
    EXPECT_EQ(shaking > 0, !reduced);

    // The rainbow of the wand, shown twice: it comes up at its own
    // strength, at once or over a fade.
    GameObject* rainbow = Named("RainbowScreen");
    ASSERT_NE(rainbow, nullptr);
    auto* picture = rainbow->GetComponent<ui::RawImage>();
    const float authored = picture->color.a;
    for (int time = 0; time < 2; ++time) {
      ItemManager::Instance()->RainbowMagic();
      player.Frames(1);
      ASSERT_TRUE(rainbow->ActiveSelf());
      if (reduced) {
        EXPECT_LT(picture->color.a, authored * 0.2f);
        player.Frames(60);
      }
      EXPECT_FLOAT_EQ(picture->color.a, authored);
      rainbow->SetActive(false);
    }

    // One frame of following closes a sixth of the gap, or a fifteenth.
    StandInTheMiddle();
    GameObject* rig = Named("CameraRig");
    const vec3 start = rig->transform.Position();
    target->transform.SetPosition(start + vec3(0.0f, 0.0f, -1.0f));
    physics->SyncTransforms();
    player.Frames(1);
    const float share = glm::distance(rig->transform.Position(), start);
    EXPECT_NEAR(share, reduced ? 10.0f * ComfortSettings::GENTLE_FOLLOW / 60.0f : 10.0f / 60.0f, 0.01f);
  }
}

TEST_F(ComfortSceneTest, VibrationOffKeepsTheDeviceStill) {
  for (const bool off : {false, true}) {
    SCOPED_TRACE(off ? "off" : "on");
    ComfortSettings::SetVibrationOff(off);
    LoadRoom();
    devicePtr->vibrations.clear();
    // As collecting a heart and the camera target's bumps ask for it.
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    sound->VibrateShort();
    EXPECT_EQ(devicePtr->vibrations.size(), off ? 0u : 1u);
  }
}

// The larger text draws the story a step larger and the labels larger where
// their plates leave room, never smaller than before, and every label still
// fits.
TEST_F(ComfortSceneTest, LargerTextGrowsTheStoryWithinItsBox) {
  engine->store().SetInt(DataManager::KEY_LANGUAGE, 1);
  LoadRoom();
  TextManager& text = *TextManager::Instance();
  FramesToType("わんぶるが いっぱい あつまったよ");
  const int before = text.NovelText->UsedFontSize();
  const int levelBefore = Named("levelText")->GetComponent<ui::Text>()->UsedFontSize();
  ComfortSettings::SetLargeText(true);
  player.Frames(1);
  EXPECT_EQ(engine->screen.textScale, ComfortSettings::LARGE_TEXT_SCALE);
  EXPECT_GT(text.NovelText->UsedFontSize(), before);
  EXPECT_TRUE(text.NovelText->Layout().fits);
  EXPECT_GE(Named("levelText")->GetComponent<ui::Text>()->UsedFontSize(), levelBefore);
  ComfortSettings::SetLargeText(false);
  player.Frames(1);
  EXPECT_EQ(text.NovelText->UsedFontSize(), before);
}

// The left-handed layout puts the side menu on the left and the tabs on the
// right, at once, and they still work.
TEST_F(ComfortSceneTest, TheLeftHandedLayoutSwapsTheSideControls) {
  LoadRoom();
  const float middle = engine->screen.width / 2.0f;
  const auto centreX = [&](const char* name) {
    const Rect r = ScreenRectOf(name);
    return r.x + r.width / 2.0f;
  };
  EXPECT_GT(centreX("btn_setting"), middle);
  EXPECT_LT(centreX("tab_item"), middle);
  const Rect settingBefore = ScreenRectOf("btn_setting");
  ComfortSettings::SetLeftHanded(true);
  player.Frames(1);
  for (const char* name : {"sideBase", "btn_campos", "btn_setting", "btn_manual"})
    EXPECT_LT(centreX(name), middle) << name;
  for (const char* name : {"tab_item", "tab_zukan", "btn_shop", "RewardAdsBtn"})
    EXPECT_GT(centreX(name), middle) << name;
  // A mirror image: the same distance from the other edge.
  const Rect settingAfter = ScreenRectOf("btn_setting");
  EXPECT_NEAR(settingAfter.x, engine->screen.width - settingBefore.x - settingBefore.width, 1.0f);
  // The menu still slides them away and back.
  Play("tap-object btn_menu\nwait 1");
  EXPECT_LT(ScreenRectOf("btn_setting").x + ScreenRectOf("btn_setting").width, 1.0f);
  Play("tap-object btn_menu\nwait 1.5\ntap-object btn_setting\nwait 1");
  EXPECT_TRUE(Named("SettingPanel")->ActiveSelf());
}

// The settings page opens the comfort page, whose buttons step through the
// choices and save them; a restart with the same save plays with them.
TEST_F(ComfortSceneTest, ChoicesMadeOnTheComfortPageAreKeptAcrossARestart) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("wumbles-comfort-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "save.db").string();
  std::filesystem::remove(path);
  {
    auto store = SqliteSettingsStore::Open(path);
    ASSERT_TRUE(store);
    engine->ReplaceStore(std::move(store));
  }
  engine->store().SetInt(DataManager::KEY_PLAY_COUNT, 2);
  engine->store().SetInt(DataManager::KEY_LANGUAGE, 2);
  LoadRoom();
  Play("tap-object btn_setting\nwait 1\ntap-object ComfortBtn\nframes 2");
  ASSERT_TRUE(Named("ComfortContents")->ActiveInHierarchy());
  EXPECT_FALSE(Named("SettingContents")->ActiveSelf());
  const auto value = [&](const char* row) {
    return Named(row)->FindChild(std::string(row) + "Btn")->FindChild("Text")->GetComponent<ui::Text>()->text;
  };
  EXPECT_EQ(value("TextSpeed"), "Normal");
  EXPECT_EQ(value("HoldDelay"), "0.2 s");
  EXPECT_EQ(value("Vibration"), "On");
  Play(
      "tap-object TextSpeedBtn\nframes 2\ntap-object LargeTextBtn\nframes 2\n"
      "tap-object HoldDelayBtn\nframes 2\ntap-object HoldDelayBtn\nframes 2\n"
      "tap-object ReducedMotionBtn\nframes 2\ntap-object VibrationBtn\nframes 2\n"
      "tap-object LeftHandedBtn\nframes 2");
  EXPECT_EQ(value("TextSpeed"), "Fast");
  EXPECT_EQ(value("LargeText"), "On");
  EXPECT_EQ(value("HoldDelay"), "0.4 s");
  EXPECT_EQ(value("ReducedMotion"), "On");
  EXPECT_EQ(value("Vibration"), "Off");
  EXPECT_EQ(value("LeftHanded"), "On");
  // Applied at once.
  EXPECT_TRUE(engine->screen.mirrorSides);
  EXPECT_TRUE(engine->tweens.reducedMotion);
  // Back to the settings page; the window opens there next time.
  Play("tap-object ComfortBackBtn\nframes 2");
  EXPECT_TRUE(Named("SettingContents")->ActiveSelf());
  EXPECT_FALSE(Named("ComfortContents")->ActiveSelf());

  // A new run: the saved file, read afresh.
  engine->ReplaceStore(nullptr);
  ComfortSettings::Apply(*engine);
  EXPECT_FALSE(engine->screen.mirrorSides);
  {
    auto store = SqliteSettingsStore::Open(path);
    ASSERT_TRUE(store);
    engine->ReplaceStore(std::move(store));
  }
  DataManager::created = false;
  LoadRoom();
  EXPECT_EQ(ComfortSettings::Speed(), TextSpeed::Fast);
  EXPECT_TRUE(ComfortSettings::LargeText());
  EXPECT_EQ(ComfortSettings::HoldDelayTenths(), 4);
  EXPECT_TRUE(ComfortSettings::VibrationOff());
  EXPECT_TRUE(engine->screen.mirrorSides);
  EXPECT_TRUE(engine->tweens.reducedMotion);
  EXPECT_EQ(engine->screen.textScale, ComfortSettings::LARGE_TEXT_SCALE);
  engine->ReplaceStore(nullptr);
  std::filesystem::remove_all(dir);
}

// Values a save never held, or that another version wrote out of range,
// read as the game's own behaviour.
TEST_F(ComfortSceneTest, MissingOrStrangeValuesReadAsTheDefaults) {
  SettingsStore& store = engine->store();
  EXPECT_EQ(ComfortSettings::Speed(), TextSpeed::Normal);
  EXPECT_EQ(ComfortSettings::HoldDelayTenths(), 2);
  EXPECT_EQ(ComfortSettings::ExtraHoldDelay(), 0.0f);
  EXPECT_FALSE(ComfortSettings::LargeText() || ComfortSettings::ReducedMotion() ||
               ComfortSettings::VibrationOff() || ComfortSettings::LeftHanded());
  store.SetInt(ComfortSettings::KEY_TEXT_SPEED, 9);
  store.SetInt(ComfortSettings::KEY_HOLD_DELAY, 40);
  store.SetInt(ComfortSettings::KEY_LARGE_TEXT, 2);
  EXPECT_EQ(ComfortSettings::Speed(), TextSpeed::Normal);
  EXPECT_EQ(ComfortSettings::HoldDelayTenths(), 2);
  EXPECT_FALSE(ComfortSettings::LargeText());
  ComfortSettings::SetHoldDelayTenths(9);
  EXPECT_EQ(ComfortSettings::HoldDelayTenths(), 6);
  ComfortSettings::Apply(*engine);
  EXPECT_EQ(engine->screen.textScale, 1.0f);
  EXPECT_FALSE(engine->screen.mirrorSides);
  EXPECT_FALSE(engine->tweens.reducedMotion);
}

}  // namespace
