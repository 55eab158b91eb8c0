// The room scene as the game builds it: every named object exists, the
// managers hold their scene objects, the camera sees the room and every
// control is bound.

#include "SceneFixture.h"
#include "creatures/WumbleManager.h"
#include "debug/DebugManager.h"
#include "online/AdManager.h"
#include "platform/Camera.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Controls.h"
#include "room/MainScript.h"
#include "scenes/Content.h"
#include "scenes/MainScene.h"
#include "scenes/Scenes.h"
#include "state/DataManager.h"
#include "story/TextManager.h"
#include "world/TimeManager.h"
#include "world/WeatherManager.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace platform;

// Loads the room afresh in each test and reads what stands in it after a few frames. LoadMain
// comes first, since the Instance() calls and the Named lookups need the world it builds. The
// checks go from bare names, to the handles the managers keep on them, to what the camera's rays
// meet, to the listeners on the controls. The manual's test at the end is the one that presses
// anything.
class MainSceneTest : public SceneTest {
 protected:
  // The frames after the load let the scene's scripts run before a test reads them. A failed load
  // leaves this helper but not the calling test, which goes on with the failure recorded.
  void LoadMain(int frames = 5) {
    ASSERT_TRUE(engine->scenes.LoadScene("Main"));
    Step(frames);
  }
};

// Object names that automation scripts and the managers rely on.
const char* const kNamedObjects[] = {
    // The room and its fixed names.
    "Room",
    "TvScreen",
    "Switch",
    "FLOOR",
    "CamLookPos",
    "SkyPlane",
    "Curtain1",
    "Curtain2",
    "Curtain3",
    "Curtain4",
    "Sun",
    "RoomLight",
    "TvLight",
    "EntranceLight",
    "CameraRig",
    "Main Camera",
    "CamTarget",
    "Camera2D",
    "Common",
    "WumbleManager",
    "WumbleFolder",
    "FoodBox",
    "DataManager",
    "AdManager",
    "DebugManager",
    "SoundManager",
    "SystemManager",
    "EventSystem",
    "RenderSettings",
    "CompassObj",
    // The main screen.
    "Canvas",
    "Canvas2D",
    "MainPanel",
    "TopLeft",
    "PointBase",
    "pointText",
    "levelText",
    "nextPointText",
    "levelUpText",
    "levelUpBtn",
    "btn_menu",
    "tab_item",
    "tab_zukan",
    "btn_shop",
    "btn_setting",
    "btn_manual",
    "btn_campos",
    "sideBase",
    "apperMark",
    "timerMark",
    "timerText",
    "timeBarImage",
    "btnCut60s",
    "NewWumbleInfo",
    "RewardAdsBtn",
    "btnCompassBudge",
    "wandBadge",
    "magicalTimeText",
    // First-run guidance.
    "NovelNextBtn",
    "HandMark",
    "Slide",
    "Hold",
    "Here",
    // Level-up panel.
    "LevelUpPanel",
    "LevelUp1",
    "LevelUp2",
    "LevelUp3",
    "LevelUp4",
    "LevelUp4Text",
    "LevelUpCloseBtn",
    // Item window.
    "ItemPanel",
    "itemScrollView",
    "ItemList",
    "compassBtn",
    "wandBtn",
    "goldCompassBtn",
    "goldWandBtn",
    "compassImage",
    "wandImage",
    "goldCompassImage",
    "goldWandImage",
    "compassTimerText",
    "wandTimerText",
    "wandVideoIcon",
    "RainbowScreen",
    "ItemCloseBtn",
    // Panels.
    "ManualPanel",
    "SettingPanel",
    "SettingContents",
    "AboutThisAppContents",
    "Btn_Language1",
    "Btn_Language2",
    "Btn_Language3",
    "Btn_Language4",
    "BGMSlider",
    "SESlider",
    "BtnEpilogue",
    "BtnEpilogue_Dummy",
    "QuitAppPanel",
    "MovieWindow",
    "RequestReviewPanel",
    "IntersAdPanel",
    "EndingPanel",
    "LastChoiceWindow",
    "EndingWumbleName",
    "CreditWindow",
    // Text box.
    "NovelPanel",
    "NovelBox",
    "NovelName_satoko",
    "NovelName_god",
    "NovelArrow",
    "NovelText",
    "NovelBackground",
    // Overlay.
    "HeartBox",
    "heartArea",
    "touchMark",
    "holdMark",
    "aimingMark",
    "aimingOffBtn",
    "AimingNew",
};

TEST_F(MainSceneTest, EveryNamedObjectExists) {
  LoadMain();
  EXPECT_EQ(engine->scenes.ActiveScene(), "Main");
  // Named also returns objects that are switched off, such as LevelUpPanel, so this asks for
  // existence and not for visibility. EXPECT keeps the loop going, and one run lists each missing
  // name.
  for (const char* name : kNamedObjects) EXPECT_NE(Named(name), nullptr) << name;
}

TEST_F(MainSceneTest, ManagersShareTheirObjects) {
  LoadMain();
  GameObject* common = Named("Common");
  ASSERT_NE(common, nullptr);
  EXPECT_NE(common->GetComponent<MainScript>(), nullptr);
  EXPECT_NE(common->GetComponent<TextManager>(), nullptr);
  EXPECT_NE(common->GetComponent<TimeManager>(), nullptr);
  EXPECT_NE(common->GetComponent<WeatherManager>(), nullptr);
  // The instance must be the very component on Common; a second copy elsewhere in the scene would
  // pass the null checks above but fail here.
  EXPECT_EQ(MainScript::Instance(), common->GetComponent<MainScript>());
  EXPECT_EQ(TextManager::Instance(), common->GetComponent<TextManager>());
  ASSERT_NE(WumbleManager::Instance(), nullptr);
  EXPECT_EQ(&WumbleManager::Instance()->gameObject(), Named("WumbleManager"));
}

// Handles are compared by address with the object of that name, so a handle to a lookalike or a
// stale copy fails. Text handles point at a component, hence the step through gameObject().
TEST_F(MainSceneTest, ManagersHoldTheNamedObjects) {
  LoadMain();
  MainScript& main = *MainScript::Instance();
  EXPECT_EQ(main.levelUpBtn.get(), Named("levelUpBtn"));
  EXPECT_EQ(main.LevelUpPanel.get(), Named("LevelUpPanel"));
  ASSERT_NE(main.pointText.get(), nullptr);
  EXPECT_EQ(&main.pointText->gameObject(), Named("pointText"));
  EXPECT_EQ(&main.levelText->gameObject(), Named("levelText"));

  TextManager& text = *TextManager::Instance();
  EXPECT_EQ(text.NovelPanel.get(), Named("NovelPanel"));
  ASSERT_NE(text.NovelText.get(), nullptr);
  EXPECT_EQ(&text.NovelText->gameObject(), Named("NovelText"));
  EXPECT_NE(text.God_BG, nullptr);
  EXPECT_NE(text.Satoko_BG, nullptr);
  EXPECT_NE(text.Other_BG, nullptr);
  EXPECT_NE(text.foreignFont, nullptr);
  ASSERT_NE(Named("NovelPanel")->FindChild("NovelBox"), nullptr);

  WeatherManager& weather = *WeatherManager::Instance();
  // The loop runs over the members' addresses, so *sky is the material itself and a null one stops
  // the test before its texture is read.
  for (const auto* sky :
       {&weather.SkyBoxMorning, &weather.SkyBoxNoon, &weather.SkyBoxSunset, &weather.SkyBoxNight}) {
    ASSERT_NE(*sky, nullptr);
    EXPECT_NE((*sky)->mainTexture, nullptr) << (*sky)->name;
  }
  ASSERT_NE(weather.sunLight.get(), nullptr);
  EXPECT_NE(weather.sunLight->GetComponent<Light>(), nullptr);
  EXPECT_EQ(weather.sunLight->GetComponent<Light>()->type, LightType::Directional);
  EXPECT_EQ(weather.roomLight.get(), Named("RoomLight"));
  EXPECT_EQ(weather.tvLight.get(), Named("TvLight"));
  EXPECT_EQ(weather.curtain1.get(), Named("Curtain1"));
  EXPECT_EQ(weather.curtain4.get(), Named("Curtain4"));

  TimeManager& time = *TimeManager::Instance();
  EXPECT_EQ(time.foodModel.size(), 6u);
  for (const ObjectHandle& food : time.foodModel) {
    ASSERT_NE(food.get(), nullptr);
    EXPECT_EQ(food->tag, "Food") << food->name;
  }
  ASSERT_NE(time.magicalTimeText.get(), nullptr);
  EXPECT_NE(time.magicalTimeText->GetComponent<ui::Text>(), nullptr);

  WumbleManager& wumbles = *WumbleManager::Instance();
  // One wumble is due for each 60 on the countUp clock, so a clock at 120 stands for two. Tests
  // that plan or force an arrival count on this step.
  EXPECT_EQ(wumbles.nextApperTime, 60);
  ASSERT_NE(wumbles.wumbleModel.get(), nullptr);
  EXPECT_NE(wumbles.wumbleModel->FindChild("BODY"), nullptr);
  EXPECT_NE(wumbles.wumbleModel->GetComponent<Animator>(), nullptr);
  EXPECT_NE(wumbles.wumbleModel->GetComponent<Animator>()->controller(), nullptr);
  EXPECT_NE(wumbles.KingHouseModel.get(), nullptr);
  EXPECT_EQ(wumbles.apperMark.get(), Named("apperMark"));
  // The mark's text is looked up by position, so another child placed in front of it would break
  // this.
  ASSERT_NE(wumbles.apperMark->Child(0), nullptr);
  EXPECT_NE(wumbles.apperMark->Child(0)->GetComponent<ui::Text>(), nullptr);
  EXPECT_EQ(wumbles.wumbleFolder.get(), Named("WumbleFolder"));

  ASSERT_NE(DataManager::Instance(), nullptr);
  EXPECT_NE(DataManager::Instance()->explainData, nullptr);
  // Compared with the engine's own flag, so the check holds whether debug mode is on or off.
  EXPECT_EQ(DebugManager::Instance()->isDebugMode, engine->debugMode);
}

TEST_F(MainSceneTest, TheCameraSeesTheRoom) {
  LoadMain();
  Camera* camera = Camera::Main(world());
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->gameObject().name, "Main Camera");
  EXPECT_EQ(camera->gameObject().Parent(), Named("CameraRig"));
  // Shifting 1 by the layer's number gives that layer's bit; the AND must leave 0, which means
  // this camera does not draw the UI layer.
  EXPECT_EQ(camera->cullingMask & (1u << LAYER_UI), 0u);
  // The rays through the middle and the corners of the screen hit the room
  // inside its walls.
  const float w = static_cast<float>(engine->screen.width), h = static_cast<float>(engine->screen.height);
  // The corner points sit 10 pixels inside the edges, so the rays stay within the picture at
  // whatever size the screen has.
  for (const vec2 p :
       {vec2(w / 2, h / 2), vec2(10, 10), vec2(w - 10, 10), vec2(10, h - 10), vec2(w - 10, h - 10)}) {
    const Ray ray = camera->ScreenPointToRay(p, engine->screen);
    const auto hit = physics->Raycast(ray, 100.0f);
    ASSERT_TRUE(hit.has_value()) << p.x << "," << p.y;
    EXPECT_GT(hit->distance, 0.5f) << "something stands right in front of the camera at " << p.x << ","
                                   << p.y;
    // The absolute value covers both sides: x may run from -7.3 to 7.3 and z from -10.3 to 10.3. A
    // ray that slips out through a gap and hits something beyond fails here. The height is not
    // checked.
    EXPECT_LE(std::abs(hit->point.x), 7.3f);
    EXPECT_LE(std::abs(hit->point.z), 10.3f);
  }
  // The television is in view.
  GameObject* tv = Named("TvScreen");
  ASSERT_NE(tv, nullptr);
  // In viewport terms the picture spans 0 to 1 on both axes. A point behind the camera can land in
  // that range too, so z must be positive as well. This tests the object's position, not whether
  // something stands in front of it.
  const vec3 v = camera->WorldToViewportPoint(tv->transform.Position(), engine->screen);
  EXPECT_GT(v.z, 0.0f);
  EXPECT_GT(v.x, 0.0f);
  EXPECT_LT(v.x, 1.0f);
  EXPECT_GT(v.y, 0.0f);
  EXPECT_LT(v.y, 1.0f);
}

TEST_F(MainSceneTest, EveryButtonIsBound) {
  LoadMain();
  int buttons = 0;
  // The true argument takes in buttons on switched-off objects, which matters because most windows
  // start hidden.
  for (ui::Button* b : world().FindObjectsOfType<ui::Button>(true)) {
    ++buttons;
    // CallCount is the number of listeners, not of presses: nothing has been pressed yet and it
    // must already be above 0.
    EXPECT_GT(b->onClick.CallCount(), 0u) << b->gameObject().name << " does nothing";
  }
  // Without a lower bound, a scene that built no buttons would run the loop zero times and pass.
  EXPECT_GE(buttons, 30);
  for (const char* name : {"BGMSlider", "SESlider"}) {
    GameObject* o = Named(name);
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->GetComponent<ui::Slider>(), nullptr);
    EXPECT_GT(o->GetComponent<ui::Slider>()->onValueChanged.CallCount(), 0u) << name;
  }
}

// Panels that open later start hidden; the main screen shows.
TEST_F(MainSceneTest, PanelsStartHidden) {
  LoadMain();
  for (const char* name :
       {"LevelUpPanel", "ItemPanel", "ManualPanel", "SettingPanel", "QuitAppPanel", "MovieWindow",
        "RequestReviewPanel", "IntersAdPanel", "EndingPanel", "LastChoiceWindow", "CreditWindow",
        "RainbowScreen", "NovelNextBtn", "HandMark", "levelUpBtn"}) {
    GameObject* o = Named(name);
    ASSERT_NE(o, nullptr) << name;
    // ActiveSelf reads the object's own switch, so a panel left on beneath a hidden parent still
    // fails.
    EXPECT_FALSE(o->ActiveSelf()) << name;
  }
}

// The heart's flight target is built from "TopLeft" and its child "PointBase".
TEST_F(MainSceneTest, PointBaseSitsInTopLeft) {
  LoadMain();
  GameObject* topLeft = Named("TopLeft");
  ASSERT_NE(topLeft, nullptr);
  EXPECT_EQ(topLeft->FindChild("PointBase"), Named("PointBase"));
}

}  // namespace

namespace {

// The manual's arrows turn one page at a time and stop at the first and last.
TEST_F(MainSceneTest, ManualArrowsTurnPages) {
  LoadMain();
  GameObject* panel = Named("ManualPanel");
  ASSERT_NE(panel, nullptr);
  // The panel starts hidden and is opened here directly, then given a frame before its scroll view
  // is used.
  panel->SetActive(true);
  Step();
  auto* view = Named("ManualPages")->GetComponent<ui::ScrollRect>();
  auto* left = Named("ArrowLeft")->GetComponent<ui::Button>();
  auto* right = Named("ArrowRight")->GetComponent<ui::Button>();
  ASSERT_TRUE(view && left && right);
  left->Press();
  EXPECT_FLOAT_EQ(view->HorizontalNormalizedPosition(), 0.0f);
  right->Press();
  // One press moves a quarter of the way, so there are five pages, at 0, 0.25, 0.5, 0.75 and 1.
  EXPECT_NEAR(view->HorizontalNormalizedPosition(), 0.25f, 1e-3f);
  // From 0.25 three presses reach the last page; the other three must change nothing.
  for (int i = 0; i < 6; ++i) right->Press();
  EXPECT_NEAR(view->HorizontalNormalizedPosition(), 1.0f, 1e-3f);
  // One press back must give 0.75 at once. If the surplus presses had been counted, the view would
  // still be standing at 1.
  left->Press();
  EXPECT_NEAR(view->HorizontalNormalizedPosition(), 0.75f, 1e-3f);
}

}  // namespace
