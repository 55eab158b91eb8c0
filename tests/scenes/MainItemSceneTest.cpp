// The items in the room as the game builds it, driven through the
// automation player: the compass waits 20 s and then points at a wumble, a
// slow magic survives a restart with the right countdown, each magic does
// what it says, and with no video ready the wand grants nothing.

#include "SceneFixture.h"
#include "creatures/CharacterMotion.h"
#include "creatures/WumbleManager.h"
#include "debug/DebugManager.h"
#include "online/AdManager.h"
#include "online/AdProvider.h"
#include "platform/Automation.h"
#include "platform/Camera.h"
#include "platform/ads/AdNetwork.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Controls.h"
#include "presentation/SoundManager.h"
#include "room/ItemManager.h"
#include "room/MoveCamera.h"
#include "scenes/Content.h"
#include "scenes/Scenes.h"
#include "state/DataManager.h"
#include "story/TextManager.h"
#include "world/TimeManager.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace platform;

class MainItemSceneTest : public SceneTest {
 protected:
  // A player past the first-run guidance, at a level with food.
  void SetUp() override {
    engine->store().SetInt(DataManager::KEY_PLAY_COUNT, 2);
    engine->store().SetInt(DataManager::KEY_LEVEL, 10);
  }

  // Loads the room with the store as the test has set it and closes what
  // the start opened over it.
  // beforeStart runs once the room's objects exist, before their first frame.
  void LoadRoom(const std::function<void()>& beforeStart = {}) {
    ASSERT_TRUE(engine->scenes.LoadScene("Main"));
    player.Frames(1);
    if (beforeStart) beforeStart();
    player.Frames(4);
    for (const char* panel : {"NovelPanel", "LevelUpPanel", "MovieWindow", "RequestReviewPanel"})
      if (GameObject* p = world().Find(panel)) p->SetActive(false);
    if (TextManager* t = TextManager::Instance()) t->IsShowingText = false;
    ASSERT_NE(ItemManager::Instance(), nullptr);
  }

  // Runs automation lines; a failing line fails the test.
  void Play(const std::string& lines) {
    auto parsed = ParseScript(lines, "test");
    ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<ScriptError>(parsed).message;
    const auto error = player.Run(std::get<Script>(parsed));
    ASSERT_FALSE(error.has_value()) << error->message;
  }

  ItemManager& items() { return *ItemManager::Instance(); }
  TimeManager& time() { return *TimeManager::Instance(); }
  WumbleManager& wumbles() { return *WumbleManager::Instance(); }
  TextManager& texts() { return *TextManager::Instance(); }
  Camera& MainCamera() { return *Camera::Main(world()); }
  ads::AdNetwork& network() { return world().FindObjectOfType<AdProvider>()->Network(); }

  // The wumble the clock brings next, held still in front of the camera.
  GameObject& BringWumble() {
    const size_t before = wumbles().activeWumbleList.size();
    wumbles().countUp = static_cast<float>(wumbles().nextApperTime * (wumbles().wumbleValueNow + 1)) - 0.01f;
    player.Frames(2);
    EXPECT_EQ(wumbles().activeWumbleList.size(), before + 1);
    GameObject& wumble = *wumbles().activeWumbleList.back();
    if (auto* motion = wumble.GetComponent<CharacterMotion>()) motion->SetEnabled(false);
    const Transform& t = MainCamera().transform();
    vec3 forward = t.Forward();
    forward.y = 0.0f;
    wumble.transform.SetPosition(t.Position() + glm::normalize(forward) * 3.0f - vec3(0.0f, 1.5f, 0.0f));
    player.Frames(1);
    return wumble;
  }
};

TEST_F(MainItemSceneTest, TheCompassWaitsTwentySecondsAndThenPoints) {
  engine->store().SetInt(DataManager::KEY_LANGUAGE, 2);
  LoadRoom();
  GameObject& wumble = BringWumble();
  // The wumble's arrival restarted the wait; the once-a-second check is
  // put in step with it so that each check sees a whole second more.
  items().timer = 0.0f;
  Play("tap-object tab_item\nwait 1.1");
  ASSERT_TRUE(items().ItemWindow->ActiveSelf());
  EXPECT_EQ(items().compassTimerText->text, "00:19");
  EXPECT_FALSE(items().compassBtn->Interactable());
  // A press before the wait is over does nothing.
  Play("tap-object compassBtn\nframes 2");
  EXPECT_TRUE(items().ItemWindow->ActiveSelf());
  EXPECT_FALSE(items().CompassObj->ActiveSelf());
  Play("wait 17");
  EXPECT_EQ(items().compassTimerText->text, "00:02");
  EXPECT_FALSE(items().canUseCompass);
  Play("wait 2");
  ASSERT_TRUE(items().canUseCompass);
  EXPECT_EQ(items().compassTimerText->text, "Use");
  EXPECT_TRUE(items().compassBtn->Interactable());
  EXPECT_TRUE(items().btnCompassBudge->ActiveSelf());  // on the main screen, hidden behind the window

  texts().CloseText();
  texts().IsShowingText = false;
  Play("tap-object compassBtn\nframes 2");
  EXPECT_FALSE(items().ItemWindow->ActiveSelf());
  GameObject& compass = *items().CompassObj;
  ASSERT_TRUE(compass.ActiveInHierarchy());
  EXPECT_EQ(compass.GetComponent<PointToWumble>()->targetWumble.get(), &wumble);
  EXPECT_TRUE(items().isUseAdCompass);
  // The arrow (its +Z) points at the wumble, which it can be seen to do.
  const vec3 forward = compass.transform.Rotation() * vec3(0.0f, 0.0f, 1.0f);
  const vec3 toWumble = glm::normalize(wumble.transform.Position() - compass.transform.Position());
  EXPECT_GT(glm::dot(forward, toWumble), 0.999f);
  // On the screen too, its tip lies on the wumble's side of its tail.
  auto screen = [&](vec3 p) { return vec2(MainCamera().WorldToScreenPoint(p, engine->screen)); };
  const vec2 tail = screen(compass.transform.Position());
  const vec2 tip = screen(compass.transform.Position() + forward * 0.1f);
  EXPECT_GT(glm::dot(glm::normalize(tip - tail), glm::normalize(screen(wumble.transform.Position()) - tail)),
            0.9f);
  EXPECT_GT(MainCamera().WorldToScreenPoint(compass.transform.Position(), engine->screen).z, 0.0f);
  // While it points, the label reads "In use".
  Play("wait 1.1");
  EXPECT_EQ(items().compassTimerText->text, "In use");
}

TEST_F(MainItemSceneTest, ASlowMagicSurvivesARestartWithTheRightCountdown) {
  LoadRoom();
  items().CastMagic(ItemManager::MagicType::Slow);
  EXPECT_EQ(engine->time.timeScale, 0.5f);
  Play("clock +200\nframes 2");
  EXPECT_EQ(time().magicalTimeCount, 100);
  // The app closes; 50 s later it starts again at normal speed.
  Play("pause");
  engine->time.timeScale = 1.0f;
  Play("clock +50\nresume");
  LoadRoom();
  EXPECT_EQ(engine->time.timeScale, 0.5f);
  EXPECT_EQ(world().FindObjectOfType<MoveCamera>()->timeSpeed, 0.5f);
  EXPECT_EQ(SoundManager::Instance()->audioBGM->pitch, 0.5f);
  EXPECT_EQ(time().magicalTimeNo, 1);
  GameObject* shown = world().Find("magicalTimeText");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetComponent<ui::Text>()->text, "00:50");
  // The wands refuse while it runs.
  Play("tap-object tab_item\nframes 2\ntap-object goldWandBtn\nframes 2");
  EXPECT_EQ(texts().startNo, 76);
  // It ends 50 s later with its row and normal speed.
  texts().CloseText();
  texts().IsShowingText = false;
  Play("clock +50\nframes 2");
  EXPECT_EQ(time().magicalTimeNo, 0);
  EXPECT_EQ(engine->time.timeScale, 1.0f);
  EXPECT_EQ(world().FindObjectOfType<MoveCamera>()->timeSpeed, 1.0f);
  EXPECT_EQ(world().Find("magicalTimeText"), nullptr);
  EXPECT_EQ(texts().startNo, 114);
}

TEST_F(MainItemSceneTest, EachMagicDoesWhatItSays) {
  using M = ItemManager::MagicType;
  struct Case {
    M type;
    int firstRow;
    int timedCode;
    int food;
    float speed;
    float scale;
    int heartFactor;
  };
  const Case cases[] = {
      {M::Snacks, 84, 0, 50, 1.0f, 1.0f, 1},   {M::ManySnacks, 87, 0, 100, 1.0f, 1.0f, 1},
      {M::Slow, 90, 1, 0, 0.5f, 1.0f, 1},      {M::Quick, 94, 2, 0, 3.0f, 1.0f, 1},
      {M::Small, 98, 3, 0, 1.0f, 0.4f, 1},     {M::Big, 102, 4, 0, 1.0f, 5.0f, 2},
      {M::Biggest, 107, 5, 0, 1.0f, 20.0f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ItemManager::MagicName(c.type));
    engine->store().SetInt(DataManager::KEY_MAGICAL_TIME, 0);
    engine->time.timeScale = 1.0f;
    LoadRoom();
    GameObject& wumble = BringWumble();
    auto* motion = wumble.GetComponent<CharacterMotion>();
    const int hearts = motion->myWumbleHeart;
    const size_t foodBefore = time().foodBox->Children().size();
    // Through the gold wand's own rows: the rainbow, then the draw.
    items().RainbowMagic();
    EXPECT_NE(world().Find("RainbowScreen"), nullptr);
    items().CastMagic(c.type);
    player.Frames(2);
    EXPECT_EQ(texts().startNo, c.firstRow);
    EXPECT_EQ(time().magicalTimeNo, c.timedCode);
    EXPECT_EQ(time().foodBox->Children().size() - foodBefore, static_cast<size_t>(c.food));
    for (GameObject* f : time().foodBox->Children()) {
      const vec3 p = f->transform.Position();
      EXPECT_LE(std::abs(p.x), 3.5f);
      EXPECT_LE(std::abs(p.z), 3.5f);
    }
    EXPECT_EQ(engine->time.timeScale, c.speed);
    EXPECT_EQ(world().FindObjectOfType<MoveCamera>()->timeSpeed, c.speed);
    EXPECT_EQ(SoundManager::Instance()->audioBGM->pitch, c.speed);
    EXPECT_EQ(wumbles().wumbleScale, c.scale);
    if (c.scale < 20.0f) {
      EXPECT_EQ(wumble.transform.LocalScale(), vec3(c.scale));
    } else {
      // The giant fills the room up to its ceiling (9 m) and no further.
      const float s = wumble.transform.LocalScale().y;
      const auto* controller = wumble.GetComponent<CharacterController>();
      ASSERT_NE(controller, nullptr);
      EXPECT_LT(s, c.scale);
      EXPECT_GT(s, 10.0f);
      EXPECT_LE(wumble.transform.Position().y + controller->height * s, 9.0f);
    }
    EXPECT_EQ(motion->myWumbleHeart, hearts * c.heartFactor);
    if (c.timedCode != 0) {
      EXPECT_NE(world().Find("magicalTimeText"), nullptr);
    }
  }
}

TEST_F(MainItemSceneTest, WithNoVideoReadyTheWandGrantsNothing) {
  LoadRoom([this] { network().settings.failNextLoads = 1000; });  // no video ever loads
  Play("clock +900\nwait 1.1");
  ASSERT_TRUE(items().canUseWand);
  EXPECT_NE(world().Find("wandBadge"), nullptr);
  EXPECT_FALSE(AdManager::Instance()->isLoadedReward);
  Play("tap-object tab_item\nframes 2");
  ASSERT_NE(world().Find("wandVideoIcon"), nullptr);
  Play("tap-object wandBtn\nframes 2");
  EXPECT_FALSE(items().ItemWindow->ActiveSelf());
  EXPECT_EQ(AdManager::Instance()->rewardType, RewardType::Wand);
  Play("wait 20");
  EXPECT_FALSE(network().Showing().has_value());
  EXPECT_EQ(world().Find("RainbowScreen"), nullptr);
  EXPECT_NE(texts().startNo, 80);
  EXPECT_EQ(time().magicalTimeNo, 0);
  EXPECT_TRUE(items().canUseWand);
}

}  // namespace
