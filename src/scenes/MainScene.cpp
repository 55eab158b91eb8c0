#include "scenes/MainScene.h"

#include "creatures/ChangeTex.h"
#include "creatures/CharacterMotion.h"
#include "creatures/WumbleManager.h"
#include "debug/DebugManager.h"
#include "online/AdManager.h"
#include "online/AdProvider.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Layers.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Model.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/physics/Physics.h"
#include "platform/render/ModelRendering.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventSystem.h"
#include "presentation/SoundManager.h"
#include "room/ItemManager.h"
#include "room/MainScript.h"
#include "scenes/ComfortPage.h"
#include "scenes/MainDump.h"
#include "scenes/MainLayout.h"
#include "scenes/MainWiring.h"
#include "scenes/SceneCommon.h"
#include "scenes/UiBuilder.h"
#include "state/DataManager.h"
#include "state/DataTables.h"
#include "story/TextManager.h"
#include "world/TimeManager.h"
#include "world/WeatherManager.h"

#include <fmt/format.h>

#include <string>

namespace scenes {
namespace {

using namespace platform;
using namespace platform::ui;

// ------------------------------------------------------------ cameras

struct Cameras {
  GameObject* rig = nullptr;
  Camera* main = nullptr;
  BlurEffect* blur = nullptr;
  GameObject* target = nullptr;
  Camera* overlay = nullptr;
};

Cameras BuildCameras(World& world) {
  const vec3 start(MAIN_START_POS[0], MAIN_START_POS[1], MAIN_START_POS[2]);
  const vec3 startEuler(MAIN_START_EULER[0], MAIN_START_EULER[1], MAIN_START_EULER[2]);
  const CameraRig rig = BuildCameraRig(world, "CameraRig", start, startEuler);
  Cameras c;
  c.rig = rig.rig;
  c.main = rig.main;
  c.target = rig.target;
  c.overlay = rig.overlay;
  // A little narrower than the other scenes' lens, so that a wumble across
  // the room still reads at a glance on a tall phone.
  rig.main->fieldOfView = MAIN_FIELD_OF_VIEW;
  // The room is 20 m long and the sky behind the windows 30 m off: a near
  // plane that keeps clear of the target's body and a far one just past the
  // sky leave the depth buffer fine enough that the furniture's touching
  // faces do not flicker through each other along their edges.
  rig.main->nearClipPlane = 0.2f;
  rig.main->farClipPlane = 60.0f;
  // The view pitches down by 4 degrees per metre of height, as it settles.
  rig.main->transform().SetLocalEulerAngles({start.y * 4.0f, 0.0f, 0.0f});
  auto& blur = rig.main->gameObject().AddComponent<BlurEffect>();
  blur.tint = {0.85f, 0.85f, 0.9f, 1.0f};
  blur.SetEnabled(false);
  c.blur = &blur;
  return c;
}

// ------------------------------------------------------------ templates

struct Templates {
  GameObject* wumble = nullptr;
  GameObject* kingHouse = nullptr;
  std::vector<ObjectHandle> food;
  GameObject* sleepBubble = nullptr;
  GameObject* coin = nullptr;
  GameObject* compass = nullptr;  // a scene object: the room's pointer
};

GameObject* ModelTemplate(World& world, const char* name) {
  auto model = Engine::Get().resources.Load<ModelData>(name);
  return model ? &CreateModelTemplate(world, model, RenderedModelOptions(true)) : nullptr;
}

Templates BuildTemplates(World& world) {
  Engine& engine = Engine::Get();
  Templates t;
  if (auto model = engine.resources.LoadNeeded<ModelData>("Wumble", "no wumbles appear")) {
    auto controller = engine.resources.LoadNeeded<AnimatorController>("Wumble", "the wumbles do not move");
    t.wumble = &CreateModelTemplate(world, model, RenderedModelOptions(true));
    auto& animator = t.wumble->AddComponent<Animator>();
    if (controller) animator.SetController(controller);
    t.wumble->AddComponent<CharacterMotion>();
  }
  t.kingHouse = ModelTemplate(world, "KingHouse");
  // The room's food is small on screen: its models of fewer segments (the
  // picture book shows the full ones).
  for (int kind = 0; kind < 6; ++kind) {
    GameObject* food = ModelTemplate(world, fmt::format("Food{}Low", kind).c_str());
    if (!food) food = ModelTemplate(world, fmt::format("Food{}", kind).c_str());
    if (food) t.food.emplace_back(food);
  }
  t.sleepBubble = ModelTemplate(world, "SleepBubble");
  t.coin = ModelTemplate(world, "Coin");
  if (auto model = engine.resources.Load<ModelData>("Compass")) {
    t.compass = &InstantiateModel(world, model, nullptr, RenderedModelOptions(false));
    t.compass->name = "CompassObj";
    t.compass->SetActive(false);  // shown while it points at a wumble
  }
  return t;
}

// ------------------------------------------------------------ binding

void OnClick(GameObject* button, ObjectHandle target, const char* method, CallArg argument = {}) {
  if (!button) return;
  if (auto* b = button->GetComponent<Button>()) b->onClick.AddCall(target, method, std::move(argument));
}

void BindControls(const MainLayout& ui, GameObject& managers, GameObject& ads, GameObject& system,
                  GameObject& wumbles) {
  const ObjectHandle m = managers.Handle();
  OnClick(ui.menuBtn, m, "PushMenu");
  OnClick(ui.levelUpBtn, m, "LevelUp");
  OnClick(ui.levelUpCloseBtn, m, "HideLevelUpPanel");
  OnClick(ui.btn_manual, m, "OpenCloseManual");
  OnClick(ui.manualCloseBtn, m, "OpenCloseManual");
  OnClick(ui.btn_setting, m, "OpenCloseSetting");
  OnClick(ui.settingCloseBtn, m, "OpenCloseSetting");
  OnClick(ui.btnAbout, m, "OpenAboutThisApp");
  OnClick(ui.btnCredit, m, "OpenCredit");
  OnClick(ui.CreditWindow, m, "OpenCredit");
  OnClick(ui.reviewBtn, m, "OpenReviewPage");
  OnClick(ui.reviewLaterBtn, m, "OpenRequestReviewPanel", false);
  OnClick(ui.btn_campos, m, "ChangeCamPos");
  OnClick(ui.NovelNextBtn, m, "NextTextMain");
  OnClick(ui.BtnEpilogue, m, "TransitionEnding");
  OnClick(ui.NovelPanel, m, "NextText");
  // Item window.
  OnClick(ui.tab_item, m, "OpenCloseItemWindow", true);
  OnClick(ui.itemCloseBtn, m, "OpenCloseItemWindow", false);
  OnClick(ui.compassBtn, m, "UseCompass");
  OnClick(ui.wandBtn, m, "UseWand");
  OnClick(ui.goldCompassBtn, m, "UseGoldCompass");
  OnClick(ui.goldWandBtn, m, "UseGoldWand");
  OnClick(ui.lastChoiceBtn[0], m, "LastChoice1");
  OnClick(ui.lastChoiceBtn[1], m, "LastChoice2");
  OnClick(ui.lastChoiceBtn[2], m, "LastChoice3");
  // Adverts.
  OnClick(ui.RewardAdsBtn, ads.Handle(), "ShowMovieWindow");
  OnClick(ui.movieCloseBtn, ads.Handle(), "ShowMovieWindow");
  OnClick(ui.movieWatchBtn, ads.Handle(), "ShowVideo");
  OnClick(ui.btnCut60s, wumbles.Handle(), "Cut50Sec");
  // Scene flow.
  OnClick(ui.tab_zukan, system.Handle(), "ChangeScean", std::string("Zukan"));
  OnClick(ui.btn_shop, system.Handle(), "ChangeScean", std::string("Shop"));
  OnClick(ui.quitYesBtn, system.Handle(), "QuitApp");
  OnClick(ui.quitNoBtn, system.Handle(), "OpenQuitAppPanel");
  // Settings: the language buttons pass their language, the sliders their value.
  for (int lang = 1; lang <= 4; ++lang)
    OnClick(ui.Btn_Language[static_cast<size_t>(lang)], system.Handle(), "ChangeLanguage", lang);
  if (auto* s = ui.bgmSlider ? ui.bgmSlider->GetComponent<Slider>() : nullptr)
    s->onValueChanged.AddCall(ui.bgmSlider->Handle(), "ChangeBGMVolume");
  if (auto* s = ui.seSlider ? ui.seSlider->GetComponent<Slider>() : nullptr)
    s->onValueChanged.AddCall(ui.seSlider->Handle(), "ChangeSEVolume");
  if (ui.Btn_Reminders) OnClick(ui.Btn_Reminders, ui.Btn_Reminders->Handle(), "ChangeReminders");
}

}  // namespace

void BuildMain(World& world) {
  Engine& engine = Engine::Get();
  // The event system first: its Update reads the pointer before the others.
  world.CreateObject("EventSystem").AddComponent<EventSystem>();
  BuildPersistentManagers(world);
  BuildSoundManager(world);

  const Room room = BuildRoom(world);
  const Cameras cameras = BuildCameras(world);
  const Templates templates = BuildTemplates(world);
  const MainLayout ui = BuildMainLayout(world, PictureLanguageNo());
  // The comfort page of the settings window; a new comfort setting is one
  // more AddComfortRow on it.
  layout::Builder comfortWords(world, PictureLanguageNo());
  [[maybe_unused]] const ComfortPage comfort =
      BuildComfortPage(comfortWords, *ui.SettingContents->Parent(), *ui.SettingContents, *ui.btn_setting);
  (void)engine;

  // The screen-flow manager's object (scene changes, quitting, language):
  // the controls that leave the room call it by name.
  GameObject& system = world.CreateObject("SystemManager");

  // The object of the room's managers: text rows call methods by name on
  // every component of it.
  GameObject& managers = world.CreateObject("Common");
  auto& main = managers.AddComponent<MainScript>();
  main.pointText = ui.pointText;
  main.levelText = ui.levelText;
  main.nextPointText = ui.nextPointText;
  main.levelUpText = ui.levelUpText;
  main.levelUpBtn = ui.levelUpBtn;
  main.LevelUpPanel = ui.LevelUpPanel;
  main.LevelUp1 = ui.LevelUp1;
  main.LevelUp2 = ui.LevelUp2;
  main.LevelUp3 = ui.LevelUp3;
  main.LevelUp4 = ui.LevelUp4;
  main.LevelUp4Text = ui.LevelUp4Text;
  main.IntersAdPanel = ui.IntersAdPanel;

  auto& text = managers.AddComponent<TextManager>();
  WireTextBox(text, ui, PictureLanguageNo());

  managers.AddComponent<ItemManager>();

  auto& time = managers.AddComponent<TimeManager>();
  time.magicalTimeText = ui.magicalTimeText;
  time.foodBox = &world.CreateObject("FoodBox");
  time.foodModel = templates.food;

  auto& weather = managers.AddComponent<WeatherManager>();
  weather.SkyBoxMorning = SkyMaterial("Morning");
  weather.SkyBoxNoon = SkyMaterial("Noon");
  weather.SkyBoxSunset = SkyMaterial("Sunset");
  weather.SkyBoxNight = SkyMaterial("Night");
  weather.curtain1 = room.curtains[0];
  weather.curtain2 = room.curtains[1];
  weather.curtain3 = room.curtains[2];
  weather.curtain4 = room.curtains[3];
  weather.sunLight = room.sun;
  weather.roomLight = room.roomLight;
  weather.tvLight = room.tvLight;

  // The wumbles' object: population and looks.
  GameObject& wumbleObject = world.CreateObject("WumbleManager");
  auto& wumbles = wumbleObject.AddComponent<WumbleManager>();
  wumbleObject.AddComponent<ChangeTex>();
  wumbles.wumbleModel = templates.wumble;
  wumbles.KingHouseModel = templates.kingHouse;
  wumbles.nextApperTime = MAIN_NEXT_APPER_TIME;
  wumbles.wumbleFolder = &world.CreateObject("WumbleFolder");
  wumbles.apperMark = ui.apperMark;
  wumbles.timerMark = ui.timerMark;
  wumbles.btnCut60s = ui.btnCut60s;
  wumbles.sideBaseImage = ui.sideBaseImage;
  wumbles.timerText = ui.timerText;
  wumbles.timeBarImage = ui.timeBarImage;
  wumbles.NewWumbleInfo = ui.NewWumbleInfo;

  BindControls(ui, managers, *world.Find("AdManager"), system, wumbleObject);
  // The aiming ends through the camera rig (MoveCamera clears its target).
  OnClick(ui.aimingOffBtn, cameras.rig->Handle(), "AimingOff");

  MainParts parts{world, ui};
  parts.roomRoot = room.root;
  parts.sun = room.sun;
  parts.roomLight = room.roomLight;
  parts.tvLight = room.tvLight;
  parts.rig = cameras.rig;
  parts.mainCamera = cameras.main;
  parts.blur = cameras.blur;
  parts.camTarget = cameras.target;
  parts.overlayCamera = cameras.overlay;
  parts.wumbleTemplate = templates.wumble;
  parts.kingHouseTemplate = templates.kingHouse;
  parts.foodTemplates = templates.food;
  parts.sleepBubbleTemplate = templates.sleepBubble;
  parts.coinTemplate = templates.coin;
  parts.compassObject = templates.compass;
  parts.managers = &managers;
  parts.wumbleObject = &wumbleObject;
  parts.system = &system;
  parts.ads = world.Find("AdManager");
  WireSystem(parts);
  WireMainScript(parts);
  WireItems(parts);
  WireTouch(parts);
  WireCamera(parts);
  WireCreatures(parts);
  WireOnline(parts);
  WireWelcome(parts);
  WirePhoto(parts);
  AddRoomDump(world, ui);
}

}  // namespace scenes
