#include "scenes/TutorialScene.h"

#include "creatures/ChangeTex.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Layers.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Model.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/ModelRendering.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"
#include "platform/ui/EventSystem.h"
#include "presentation/SafeAreaBounds.h"
#include "presentation/SafeAreaHeight.h"
#include "presentation/SystemManager.h"
#include "presentation/TransitionManager.h"
#include "room/CamTargetHitChecker.h"
#include "room/HeartScript.h"
#include "scenes/MainLayout.h"
#include "scenes/RoomParticles.h"
#include "scenes/SceneCommon.h"
#include "scenes/UiBuilder.h"
#include "state/DataManager.h"
#include "story/TextManager.h"
#include "story/TutorialMoveCamera.h"
#include "story/TutorialScript.h"
#include "story/TutorialTouchManager.h"

#include <fmt/format.h>

namespace scenes {

using namespace platform;
using namespace platform::ui;
using namespace layout;

namespace {

// The room's wumble template is 0.625 m tall; the tutorial shows its figures
// at 0.25 m.
constexpr float TUTORIAL_FIGURE_SCALE = 0.4f;

void OnClick(GameObject* button, ObjectHandle target, const char* method, CallArg argument = {}) {
  if (!button) return;
  if (auto* b = button->GetComponent<Button>()) b->onClick.AddCall(target, method, std::move(argument));
}

// What the tutorial's interface holds beyond the pieces it shares with the room.
struct TutorialLayout {
  MainLayout shared;
  GameObject* ProloguePanel = nullptr;
  GameObject* SkipBtn = nullptr;
  GameObject* SkipPanel = nullptr;
  GameObject* SkipOkBtn = nullptr;
  GameObject* SkipCancelBtn = nullptr;
  GameObject* HintBtn = nullptr;
  GameObject* CamPosBtn = nullptr;
  GameObject* spray = nullptr;
  GameObject* cover = nullptr;
};

TutorialLayout BuildTutorialLayout(World& world, int languageNo) {
  Builder b(world, languageNo);
  TutorialLayout t;
  MainLayout& m = t.shared;
  m.overlayCanvas = &CreateCanvas(world, "Canvas2D", 0);
  m.overlayCanvas->layer = LAYER_UI;
  m.canvas = &CreateCanvas(world, "Canvas", 1);
  m.MainPanel = &b.Fill("MainPanel", m.canvas);
  m.MainPanel->AddComponent<SafeAreaBounds>();
  m.MainPanel->AddComponent<SafeAreaHeight>();

  // The points, shown from the swipe lesson on.
  m.PointBase = &b.Pic("PointBase", m.MainPanel, b.File("main/point_base"), kTopLeft, vec2(150.0f, -46.0f));
  m.pointText = &b.Label("pointText", m.PointBase, "0", 24, vec2(100.0f, 36.0f), vec2(5.0f, 0.0f), kInk,
                         TextAnchor::MiddleRight);
  m.pointText->bold = true;
  m.PointBase->SetActive(false);

  BuildOverlay(b, m);
  BuildGuidance(b, m);
  m.HandMark->name = "handMark";

  // The two ends of the hand's swipe over the hearts (beside the hand).
  b.Box("Start", m.canvas, vec2(10.0f), kCenter, vec2(-150.0f, 40.0f));
  b.Box("Goal", m.canvas, vec2(10.0f), kCenter, vec2(150.0f, 40.0f));

  // The god's spray can, over the room.
  t.spray = &b.Pic("spray", m.canvas, b.File("tutorial/spray"), kCenter, vec2(120.0f, 160.0f));
  t.spray->GetComponent<Image>()->raycastTarget = false;
  t.spray->SetActive(false);

  // The search lesson's buttons, low on the left, clear of the gesture
  // pictures in the middle.
  t.HintBtn = &b.PicButton("HintBtn", m.MainPanel, b.Words("tutorial/btn_hint"), kLeft, vec2(70.0f, -150.0f));
  t.CamPosBtn =
      &b.PicButton("CamPosBtn", m.MainPanel, b.File("main/btn_campos"), kLeft, vec2(70.0f, -225.0f));
  t.HintBtn->SetActive(false);
  t.CamPosBtn->SetActive(false);

  BuildTextBox(b, m);

  // The skip button keeps to the corner, inside the safe area, above the
  // first line of a text box at the top of the screen.
  GameObject& corner = b.Fill("SkipArea", m.canvas);
  corner.AddComponent<SafeAreaBounds>();
  corner.AddComponent<SafeAreaHeight>();
  t.SkipBtn = &b.PicButton("SkipBtn", &corner, b.Words("tutorial/btn_skip"), kTopRight, vec2(-46.0f, -23.0f));
  t.SkipBtn->transform.SetLocalScale(vec3(0.72f, 0.72f, 1.0f));
  t.SkipPanel = &b.Dim("SkipPanel", m.canvas, 0.5f);
  t.SkipPanel->AddComponent<Button>();  // takes the touches behind it
  GameObject& dialog = b.Pic("SkipDialog", t.SkipPanel, b.Words("tutorial/skip_panel"));
  t.SkipOkBtn = &b.DialogButton("SkipOkBtn", &dialog, b.Words("common/btn_yes"), true);
  t.SkipCancelBtn = &b.DialogButton("SkipCancelBtn", &dialog, b.Words("common/btn_no"), false);
  t.SkipPanel->SetActive(false);

  // The prologue covers everything until the story starts; a tap starts it.
  t.ProloguePanel = &b.Fill("ProloguePanel", m.canvas);
  Builder::Picture(*t.ProloguePanel, b.Words("tutorial/prologue"));
  t.ProloguePanel->AddComponent<Button>();

  t.cover = &b.Fill("TransitionGroup", m.canvas);
  Builder::Picture(*t.cover, Builder::File("common/white"), kWhiteBorder).color =
      vec4(1.0f, 0.96f, 0.9f, 1.0f);
  t.cover->AddComponent<CanvasGroup>();
  return t;
}

GameObject* PartTemplate(World& world, const std::string& resource) {
  auto model = Engine::Get().resources.Load<ModelData>(resource);
  return model ? &CreateModelTemplate(world, model, RenderedModelOptions(false)) : nullptr;
}

}  // namespace

void BuildTutorial(World& world) {
  Engine& engine = Engine::Get();
  world.CreateObject("EventSystem").AddComponent<EventSystem>();
  BuildPersistentManagers(world);
  BuildSoundManager(world);
  const Room room = BuildRoom(world);
  // A winter night: no sun, the night sky behind the windows.
  if (room.sun) room.sun->SetActive(false);
  if (RenderSettings* settings = RenderSettings::Find(world)) settings->skybox = SkyMaterial("Night");
  const int languageNo = PictureLanguageNo();
  TutorialLayout ui = BuildTutorialLayout(world, languageNo);
  const MainLayout& m = ui.shared;

  // The camera rig with the main camera; the body it follows. The director
  // puts the rig at its first view when the scene starts.
  const CameraRig cameras = BuildCameraRig(world, "MainCameraParent", vec3(0.0f), vec3(0.0f));
  GameObject& rig = *cameras.rig;
  GameObject& cameraObject = cameras.main->gameObject();
  GameObject& target = *cameras.target;
  Rigidbody& body = *cameras.targetBody;
  Camera& overlayCamera = *cameras.overlay;

  auto& move = rig.AddComponent<TutorialMoveCamera>();
  move.touchMark = m.touchMark;
  move.holdMark = m.holdMark;
  move.aimingMark = m.aimingMark;
  move.MainCamera = &cameraObject;
  move.cameraAngle = 4.0f;
  move.Camera2D = &overlayCamera;
  move.handMark = m.HandMark;
  move.myTargetTransform = &target;
  move.myTargetRigidbody = &body;
  auto& hits = target.AddComponent<CamTargetHitChecker>();
  hits.myScene = MyScene::Tutorial;
  hits.tutorialMoveCamera = &rig;

  // The figures: the body model of both (no wumble behaviour of the room),
  // and the parts of the god and of the tutorial's wumble.
  GameObject* figure = nullptr;
  if (auto model = engine.resources.LoadNeeded<ModelData>("Wumble", "no wumbles appear")) {
    figure = &CreateModelTemplate(world, model, RenderedModelOptions(true));
    figure->name = "godModel";
    // The tutorial's close-ups and its camera's stopping place were framed for a
    // wumble a quarter metre tall: its figures keep that size.
    figure->transform.SetLocalScale(vec3(TUTORIAL_FIGURE_SCALE));
    auto& animator = figure->AddComponent<Animator>();
    if (auto controller = engine.resources.Load<AnimatorController>("Wumble"))
      animator.SetController(controller);
  }
  world.CreateObject("ChangeTex").AddComponent<ChangeTex>();

  // The scene's screen flow (the tutorial starts uncovered).
  GameObject& system = world.CreateObject("SystemManager");
  system.AddComponent<SystemManager>();
  system.AddComponent<TransitionManager>().transitionGroup = ui.cover;

  // The director shares its object with the text box's manager: the rows
  // call the director's steps by name.
  GameObject& common = world.CreateObject("Common");
  auto& text = common.AddComponent<TextManager>();
  text.textMode = TextMode::Tutorial;
  WireTextBox(text, m, languageNo);
  auto& script = common.AddComponent<TutorialScript>();
  script.pointText = m.pointText;
  script.MainCameraParent = &rig;
  script.NovelBox = m.NovelBox;
  script.NovelText = m.NovelText ? &m.NovelText->gameObject() : nullptr;
  script.handMark = m.HandMark;
  script.spray = ui.spray;
  script.roomLight = room.roomLight;
  script.entranceLight = room.entranceLight;
  script.Hold = m.Hold;
  script.Slide = m.Slide;
  script.PointBase = m.PointBase;
  script.SkipPanel = ui.SkipPanel;
  script.AinimgMark = m.aimingMark;
  script.ProloguePanel = ui.ProloguePanel;
  script.godModel = figure;
  script.godTex = engine.resources.Load<Texture>("Wumble/WumbleGod/tex");
  script.godHead = PartTemplate(world, "Wumble/WumbleGod/head");
  script.godFace = PartTemplate(world, "Wumble/WumbleGod/face");
  script.godBody = PartTemplate(world, "Wumble/WumbleGod/body");
  script.godHand = PartTemplate(world, "Wumble/WumbleGod/hand");
  script.gold = engine.resources.Load<Material>("Materials/WumbleGold");
  script.haramakiTex = engine.resources.Load<Texture>("Wumble/Haramaki/tex");
  script.haramakiHead = PartTemplate(world, "Wumble/Haramaki/head");
  script.HintBtn = ui.HintBtn;
  script.CamPosBtn = ui.CamPosBtn;

  // Taps on the tutorial's wumble and the hearts it gives.
  GameObject& touchObject = world.CreateObject("TutorialTouchManager");
  auto& touch = touchObject.AddComponent<TutorialTouchManager>();
  const RoomParticles particles = MakeRoomParticles(world);
  touch.Particle_shock = particles.shock;
  touch.Particle_sweat = particles.sweat;
  touch.Particle_smoke = particles.smoke;
  touch.Particle_spray = particles.spray;
  touch.Heart_template = m.Heart_template;
  touch.HeartBox = m.HeartBox;
  if (m.Heart_template && !m.Heart_template->GetComponent<HeartScript>())
    m.Heart_template->AddComponent<HeartScript>();

  // Controls.
  const ObjectHandle director = common.Handle();
  OnClick(ui.ProloguePanel, director, "StartTutorial");
  OnClick(ui.SkipBtn, director, "ShowSkipPanel", true);
  OnClick(ui.SkipCancelBtn, director, "ShowSkipPanel", false);
  OnClick(ui.SkipOkBtn, director, "TutorialSkip");
  OnClick(ui.HintBtn, director, "ShowHint");
  OnClick(ui.CamPosBtn, director, "ChangeCamPos");
  OnClick(m.NovelPanel, director, "NextText");
}

}  // namespace scenes
