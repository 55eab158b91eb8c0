// The tutorial scene as the game builds it: the prologue, the survey of the
// room, the lessons and the way on to the room, driven by the director's
// steps and, where a player acts, through the automation player.

#include "SceneFixture.h"
#include "creatures/TutorialCharacterMotion.h"
#include "platform/Camera.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderers.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"
#include "room/HeartScript.h"
#include "story/TextManager.h"
#include "story/TutorialMoveCamera.h"
#include "story/TutorialScript.h"
#include "story/TutorialTouchManager.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform;

class TutorialSceneTest : public SceneTest {
 protected:
  void LoadTutorial(int playCount = 0) {
    engine->store().SetInt(DataManager::KEY_PLAY_COUNT, playCount);
    Load("Tutorial", 3);
    script = TutorialScript::Instance();
    text = TextManager::Instance();
    ASSERT_NE(script, nullptr);
    ASSERT_NE(text, nullptr);
  }
  TutorialMoveCamera& Camera() { return *script->MainCameraParent->GetComponent<TutorialMoveCamera>(); }
  GameObject& Rig() { return *script->MainCameraParent.get(); }
  // The range of rows the text box was last given.
  std::pair<int, int> Rows() const { return {text->startNo, text->endNo}; }

  TutorialScript* script = nullptr;
  TextManager* text = nullptr;
};

TEST_F(TutorialSceneTest, TheSceneOpensDarkOnThePrologueAndStartsTheStoryOnce) {
  LoadTutorial();
  EXPECT_TRUE(script->ProloguePanel->ActiveInHierarchy());
  EXPECT_FALSE(script->roomLight->ActiveInHierarchy());
  EXPECT_EQ(RenderSettings::Find(world())->ambientLight, vec4(0.1f, 0.08f, 0.05f, 1.0f));
  EXPECT_FALSE(Camera().Enabled());
  EXPECT_FALSE(TutorialTouchManager::Instance()->Enabled());
  EXPECT_EQ(Named("TransitionGroup")->ActiveInHierarchy(), false) << "the tutorial starts uncovered";

  // A tap on the prologue starts the story; the 8.8 s call then starts nothing.
  Play("wait 2\ntap-object ProloguePanel\nframes 2\n");
  EXPECT_FALSE(script->ProloguePanel->ActiveInHierarchy());
  EXPECT_EQ(Rows(), std::make_pair(0, 3));
  text->DisplayText(1, 2);  // the story moves on...
  Play("wait 8\n");
  EXPECT_EQ(Rows(), std::make_pair(1, 2)) << "the prologue's timer started the story again";
}

TEST_F(TutorialSceneTest, ThePrologueLeftAloneStartsTheStoryAfterItsJingle) {
  LoadTutorial();
  Play("wait 8.6\n");
  EXPECT_TRUE(script->ProloguePanel->ActiveInHierarchy());
  Play("wait 0.4\n");
  EXPECT_FALSE(script->ProloguePanel->ActiveInHierarchy());
  EXPECT_EQ(Rows(), std::make_pair(0, 3));
}

TEST_F(TutorialSceneTest, TheSurveyStopsBelow190DegreesOnceAndSnapsBack) {
  LoadTutorial();
  script->StartTutorial();
  script->ViewRoom();
  EXPECT_TRUE(script->isSearchingRoom);
  EXPECT_FLOAT_EQ(Camera::Main(world())->fieldOfView, 15.0f);
  // From 250 degrees at 8 a second: about 7.5 s to pass below 190.
  Play("wait 7\n");
  EXPECT_TRUE(script->isSearchingRoom);
  Play("wait 1\n");
  EXPECT_FALSE(script->isSearchingRoom);
  EXPECT_EQ(Rows(), std::make_pair(26, 28));
  EXPECT_NEAR(glm::length(Rig().transform.Position() - vec3(6.0f, 4.8f, 8.4f)), 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(Camera::Main(world())->fieldOfView, 60.0f);
  text->DisplayText(29, 29);
  Play("wait 2\n");
  EXPECT_EQ(Rows(), std::make_pair(29, 29)) << "the survey's end ran twice";
}

TEST_F(TutorialSceneTest, TheHandLessonAnswersOnlyWhileItRuns) {
  LoadTutorial();
  script->StartTutorial();
  script->HandMarkMove(2);
  EXPECT_FALSE(script->Slide->ActiveInHierarchy());
  EXPECT_EQ(Rows(), std::make_pair(0, 3));
  script->StartSearch();
  EXPECT_TRUE(script->isHandTutorial);
  EXPECT_TRUE(Camera().Enabled());
  EXPECT_FALSE(Camera().cantMove);
  EXPECT_TRUE(script->HintBtn->ActiveInHierarchy());
  script->HandMarkMove(2);
  EXPECT_TRUE(script->Slide->ActiveInHierarchy());
  EXPECT_FALSE(script->Hold->ActiveInHierarchy());
  EXPECT_EQ(Rows(), std::make_pair(84, 84));
  script->HandMarkMove(1);
  EXPECT_TRUE(script->Hold->ActiveInHierarchy());
  EXPECT_EQ(Rows(), std::make_pair(83, 83));
  EXPECT_EQ(script->handMark->transform.LocalPosition(), vec3(60.0f, -100.0f, 0.0f));
}

TEST_F(TutorialSceneTest, TheFoundWumbleSaysHowFarItIs) {
  const struct {
    float distance;
    int first, last;
  } cases[] = {{3.0f, 129, 130}, {2.0f, 132, 133}, {0.5f, 132, 133}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    LoadTutorial();
    GameObject& wumble = world().CreateObject("Far");
    wumble.transform.SetPosition(Rig().transform.Position() + vec3(0.0f, 0.0f, c.distance));
    Camera().targetWumble = &wumble;
    script->HintBtn->SetActive(true);
    script->Found2ndWumble();
    EXPECT_EQ(Rows(), std::make_pair(c.first, c.last));
    EXPECT_FALSE(script->HintBtn->ActiveInHierarchy());
  }
}

TEST_F(TutorialSceneTest, TheNinthHeartNotTheEighthEndsTheLesson) {
  LoadTutorial();
  script->StartTutorial();  // the prologue, over everything, goes
  text->IsShowingText = false;
  script->CompleteMission();
  text->CloseText();  // the player has read the god's words
  TutorialTouchManager::Instance()->createHeart(9);
  Play("wait 1\n");
  std::vector<GameObject*> hearts;
  for (GameObject* h : TutorialTouchManager::Instance()->HeartBox->Children())
    if (!h->IsDestroyRequested()) hearts.push_back(h);
  ASSERT_EQ(hearts.size(), 9u);
  // One heart after another (a tap may catch two that overlap): the lesson
  // goes on exactly when the count passes eight.
  std::vector<ObjectHandle> handles(hearts.begin(), hearts.end());
  for (const ObjectHandle& h : handles) {
    GameObject* heart = h.get();
    if (!heart || heart->IsDestroyRequested()) continue;  // caught with another
    player.Tap(heart->GetComponent<ui::RectTransform>()->ScreenCenter());
    player.Frames(2);
    SCOPED_TRACE(script->GetHeartCount);
    EXPECT_EQ(text->startNo, script->GetHeartCount > 8 ? 97 : 85);
    player.Frames(60);  // the heart flies off to the points
  }
  EXPECT_EQ(script->GetHeartCount, 9);
  EXPECT_EQ(Rows(), std::make_pair(97, 125));
}

TEST_F(TutorialSceneTest, SkippingSavesThePlayCountOnceAndGoesToTheRoom) {
  const struct { int before, after; } cases[] = {{0, 1}, {1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    LoadTutorial(c.before);
    Play("wait 9\ntap-object SkipBtn\nframes 2\n");
    EXPECT_TRUE(script->SkipPanel->ActiveInHierarchy());
    Play("tap-object SkipCancelBtn\nframes 2\n");
    EXPECT_FALSE(script->SkipPanel->ActiveInHierarchy());
    Play("tap-object SkipBtn\nframes 2\ntap-object SkipOkBtn\nwait 0.9\n");
    EXPECT_EQ(engine->store().GetInt(DataManager::KEY_PLAY_COUNT), c.after);
    EXPECT_EQ(engine->scenes.ActiveScene(), "Tutorial");
    Play("wait 0.2\nframes 3\n");
    EXPECT_EQ(engine->scenes.ActiveScene(), "Main");
  }
}

}  // namespace

// The whole tutorial as a player plays it, from a fresh install: taps that
// advance the story, the hold that flies to the wumble, its taps, the search
// (turning the view until the wumble shows, then flying to it), the sprays
// and the swipe of its hearts, on to the room's first-run guidance. The
// player reads the screen as a person does: where the wumble and the hearts
// show, and whether the text box waits for a tap.
class TutorialPlayTest : public TutorialSceneTest {
 protected:
  vec2 Middle() const {
    return vec2(static_cast<float>(engine->screen.width) / 2.0f,
                static_cast<float>(engine->screen.height) / 2.0f);
  }
  bool InTutorial() const { return engine->scenes.ActiveScene() == "Tutorial"; }
  bool TextWaits() const { return text->NovelPanel->ActiveInHierarchy(); }
  // Taps the story on until the box closes or a row hands the room to the
  // player (the box then lets touches through), at most max taps.
  void ReadOn(int max = 60) {
    for (int i = 0; i < max && InTutorial() && TextWaits() && PanelTakesTouches(); ++i) {
      player.Tap(Middle());
      player.Frames(70);
    }
  }
  bool PanelTakesTouches() const {
    auto* image = text->NovelPanel->GetComponent<ui::Image>();
    return image && image->raycastTarget;
  }
  std::optional<vec2> WumbleOnScreen() {
    GameObject* body = world().Find("WUMBLE/BODY");
    return body ? engine->ScreenPointOf(*body) : std::nullopt;
  }
  void TapWumble() {
    auto at = WumbleOnScreen();
    ASSERT_TRUE(at) << "the wumble is not on the screen";
    player.Tap(*at);
    player.Frames(30);
  }
};

TEST_F(TutorialPlayTest, AFreshInstallPlaysTheWholeTutorialIntoTheRoom) {
  LoadTutorial(0);
  // The prologue plays out; the story is read to the survey of the room.
  Play("wait 9\n");
  ReadOn();
  Play("wait 10\n");
  ASSERT_FALSE(script->isSearchingRoom);
  ReadOn();
  // Hold to fly to the round thing.
  ASSERT_TRUE(script->Hold->ActiveInHierarchy());
  player.Hold(Middle(), 12.0);
  ASSERT_EQ(text->startNo, 29) << "the flight did not reach the wumble";
  ReadOn();
  // Five taps on the wumble, each answered by a line that is tapped away.
  for (int tap = 1; tap <= 5; ++tap) {
    SCOPED_TRACE(tap);
    while (TextWaits()) player.Tap(Middle()), player.Frames(40);
    TapWumble();
    player.Frames(60);
  }
  ASSERT_TRUE(script->GOD.get()) << "the god did not come";
  // The god's lesson, read to the search.
  for (int i = 0; i < 80 && !script->isHandTutorial; ++i) {
    player.Tap(Middle());
    player.Frames(70);
  }
  ASSERT_TRUE(script->isHandTutorial);
  // The search: turn the view with slides (on the right, clear of the
  // buttons on the left) until the wumble shows.
  for (int i = 0; i < 40 && !WumbleOnScreen(); ++i)
    player.Drag(Middle() + vec2(200.0f, 0.0f), Middle() + vec2(40.0f, 0.0f), 0.5);
  TapWumble();  // the sixth tap: found again
  EXPECT_FALSE(script->isHandTutorial);
  ReadOn();
  // Fly to it until the camera stops within reach. The view turns to the
  // wumble by itself; the finger holds below it (a finger lifted from the
  // wumble itself would be a tap on it).
  for (int i = 0; i < 20 && !Camera().cantMove; ++i) {
    player.Hold(Middle() - vec2(0.0f, 250.0f), 1.0);
    ReadOn();
  }
  ASSERT_TRUE(Camera().cantMove) << "the camera never came within reach";
  ReadOn();
  for (int tap = 7; tap <= 9; ++tap) {
    SCOPED_TRACE(tap);
    TapWumble();
  }
  EXPECT_EQ(world().Find("WUMBLE"), nullptr);
  // The god's words, then the swipe over the nine hearts.
  ReadOn();
  while (TextWaits()) player.Tap(Middle()), player.Frames(40);
  for (int i = 0; i < 20 && script->GetHeartCount < 9; ++i) {
    GameObject* heart = nullptr;
    for (GameObject* h : TutorialTouchManager::Instance()->HeartBox->Children()) {
      const auto* life = h->GetComponent<HeartScript>();
      if (h->ActiveInHierarchy() && !h->IsDestroyRequested() && life && !life->isSwiped) heart = h;
    }
    ASSERT_NE(heart, nullptr) << "no heart left to take at " << script->GetHeartCount;
    player.Tap(heart->GetComponent<ui::RectTransform>()->ScreenCenter());
    player.Frames(20);
  }
  EXPECT_EQ(script->GetHeartCount, 9);
  // The farewell, read to the end.
  ReadOn(80);
  Play("wait 2\nframes 5\n");
  EXPECT_EQ(engine->scenes.ActiveScene(), "Main");
  EXPECT_EQ(engine->store().GetInt(DataManager::KEY_PLAY_COUNT), 2)
      << "the room's first visit raises it to 2";
  EXPECT_EQ(engine->store().GetInt(DataManager::KEY_POINT), 90);
  EXPECT_TRUE(TextManager::Instance()->NovelPanel->ActiveInHierarchy()) << "no first-run guidance";
}
