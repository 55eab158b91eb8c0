/*
 * Builds the start scene, which is a single object, and the title scene: the furnished room with
 * wandering wumbles, and over it a canvas with the logo, tap prompt, news button, version label
 * and language panel. Buttons hold no logic here; each wired one calls a method by name on the
 * title script's object, the system object or itself. Those two objects are therefore created
 * before the canvas is filled. Order on the canvas matters too, because later children lie over
 * earlier ones: the tap area comes first and the transition cover last.
 */
#include "scenes/TitleScene.h"

#include "creatures/ChangeTex.h"
#include "creatures/TitleCharacterMotion.h"
#include "online/VersionManager.h"
#include "online/WebImageTexture_RawImage.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Layers.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Model.h"
#include "platform/audio/Audio.h"
#include "platform/render/ModelRendering.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FitInSafeArea.h"
#include "presentation/ATTDialog.h"
#include "presentation/FadeTween.h"
#include "presentation/SafeAreaBounds.h"
#include "presentation/SafeAreaHeight.h"
#include "presentation/SystemManager.h"
#include "presentation/TitleScript.h"
#include "presentation/TransitionManager.h"
#include "scenes/SceneCommon.h"
#include "scenes/UiBuilder.h"

#include <fmt/format.h>

namespace scenes {

using namespace platform;
using namespace platform::ui;
using namespace layout;

namespace {

// Does nothing when the object has no Button, so the Button must be added before this is called.
// The method is named by a string, so renaming it elsewhere gives no compile error here.
void OnClick(GameObject& button, ObjectHandle target, const char* method, CallArg argument = {}) {
  if (auto* b = button.GetComponent<Button>()) b->onClick.AddCall(target, method, std::move(argument));
}

// The camera: low over the rug, looking across the room at the wumbles.
void BuildTitleCamera(World& world) {
  GameObject& camera = world.CreateObject("Main Camera");
  camera.tag = "MainCamera";
  camera.transform.SetPosition({0.0f, 1.1f, 5.6f});
  // The half turn faces the camera toward smaller z: from 5.6 it looks at the wumbles, which start
  // at z 3.0 and 3.35, and tilts 12 degrees down to the floor.
  camera.transform.SetEulerAngles({12.0f, 180.0f, 0.0f});
  auto& cam = camera.AddComponent<Camera>();
  cam.fieldOfView = 50.0f;
  cam.nearClipPlane = 0.05f;
  cam.farClipPlane = 80.0f;
  // LAYER_UI is a layer number, so it is shifted into a bit; the camera draws every layer but that
  // one.
  cam.cullingMask = ~(1u << LAYER_UI);
  cam.backgroundColor = {0.55f, 0.75f, 0.95f, 1.0f};
  camera.AddComponent<AudioListener>();
}

// A few wumbles on the floor in front of the camera, each wandering.
void BuildTitleWumbles(World& world) {
  Engine& engine = Engine::Get();
  world.CreateObject("ChangeTex").AddComponent<ChangeTex>();
  auto model = engine.resources.LoadNeeded<ModelData>("Wumble", "no wumbles appear");
  // Without the model the title still works, only with an empty floor. A missing controller is
  // milder: the wumbles are placed, but their animators get none.
  if (!model) return;
  auto controller = engine.resources.Load<AnimatorController>("Wumble");
  GameObject& stage = world.CreateObject("TitleWumbles");
  stage.transform.SetPosition({0.0f, 0.0f, 3.0f});
  int i = 0;
  for (int no : TITLE_WUMBLES) {
    GameObject& wumble = InstantiateModel(world, model, &stage, RenderedModelOptions(true));
    wumble.name = fmt::format("wumble{}", no);
    // Steps of 0.3 put entry 0 at x -0.6, entry 2 at 0 and entry 4 at 0.6, so the row is centred
    // for five entries; another count shifts it to one side.
    const float x = -0.6f + 0.3f * static_cast<float>(i);
    // Odd entries stand 0.35 nearer the camera, which staggers the row.
    const float z = (i % 2 == 0) ? 0.0f : 0.35f;
    wumble.transform.SetLocalPosition({x, 0.0f, z});
    wumble.transform.SetEulerAngles({0.0f, -30.0f + 15.0f * static_cast<float>(i), 0.0f});
    auto& animator = wumble.AddComponent<Animator>();
    if (controller) animator.SetController(controller);
    wumble.AddComponent<TitleCharacterMotion>().myWumbleNo = no;
    ++i;
  }
}

// The cover every scene opens by fading away.
GameObject& BuildCover(Builder& b, GameObject& canvas) {
  GameObject& cover = b.Fill("TransitionGroup", &canvas);
  auto& image = Builder::Picture(cover, Builder::File("common/white"), kWhiteBorder);
  image.color = vec4(1.0f, 0.96f, 0.9f, 1.0f);
  cover.AddComponent<CanvasGroup>();
  return cover;
}

}  // namespace

// No camera, canvas or managers are made here, so BuildTitle has to create all of its own.
void BuildFirst(World& world) { world.CreateObject("ATTDialog").AddComponent<ATTDialog>(); }

void BuildTitle(World& world) {
  world.CreateObject("EventSystem").AddComponent<EventSystem>();
  BuildPersistentManagers(world);
  BuildSoundManager(world);
  (void)BuildRoom(world);
  BuildTitleCamera(world);
  BuildTitleWumbles(world);

  // Read once per build: it chooses the pictures with words and the marked language button, and
  // nothing below updates them afterwards.
  const int languageNo = PictureLanguageNo();
  Builder b(world, languageNo);
  GameObject& canvas = CreateCanvas(world, "Canvas", 1);
  GameObject& system = world.CreateObject("SystemManager");
  system.AddComponent<SystemManager>();
  GameObject& title = world.CreateObject("TitleScript");
  auto& script = title.AddComponent<TitleScript>();

  // A tap anywhere starts; the language button lies over the tap area.
  GameObject& tapArea = b.Fill("TapArea", &canvas);
  // Fully transparent, so the button covers the whole canvas without hiding the room.
  auto& tapImage = tapArea.AddComponent<Image>();
  tapImage.color = vec4(0.0f);
  tapArea.AddComponent<Button>();
  OnClick(tapArea, title.Handle(), "TransitionScean");

  b.Pic("TitleLogo", &canvas, b.Words("title/logo"), kTop, vec2(0.0f, -230.0f));
  GameObject& tap = b.Pic("TapStart", &canvas, b.Words("title/tap_start"), kBottom, vec2(0.0f, 130.0f));
  tap.AddComponent<FadeTween>();
  // The corners' controls keep clear of a phone's notch and rounded corners.
  GameObject& safe = b.Fill("SafeArea", &canvas);
  safe.AddComponent<SafeAreaBounds>();
  safe.AddComponent<SafeAreaHeight>();
  Text& version = b.Label("versionText", &safe, "", 16, vec2(200.0f, 26.0f), vec2(-16.0f, 20.0f), kWhite,
                          TextAnchor::LowerRight, vec2(1.0f, 0.0f));
  // With the pivot in the label's own lower right corner, the offset keeps the text 16 units
  // inside the right edge. With a centred pivot, the 200 unit box would reach 84 units past it.
  version.GetComponent<RectTransform>()->pivot = vec2(1.0f, 0.0f);
  world.CreateObject("VersionManager").AddComponent<VersionManager>().versionText = &version;

  // The house advert's button, above the tap prompt; it shows nothing and
  // takes no touch until its picture has come.
  GameObject& news = b.Box("TitleNewsBtn", &canvas, vec2(10.0f), kBottom, vec2(0.0f, 215.0f));
  news.AddComponent<RawImage>();
  news.AddComponent<Button>();
  news.AddComponent<WebImageTexture_RawImage>();
  // The target is the button's own object, which carries the web image component added just above.
  OnClick(news, news.Handle(), "MoveURL");

  GameObject& languageBtn =
      b.PicButton("LanguageBtn", &safe, Builder::File("title/btn_language"), kTopRight, vec2(-56.0f, -58.0f));
  OnClick(languageBtn, title.Handle(), "OpenLanguagePanel", true);

  // The language panel: four buttons, the one in use marked.
  GameObject& panel = b.Dim("languagePanel", &canvas, 0.5f);
  // No call is wired to it, so a tap beside the window leaves the panel open.
  panel.AddComponent<Button>();  // takes the touches behind it
  GameObject& window =
      b.Plate("LanguageWindow", &panel, Builder::File("common/panel"), kPanelBorder, vec2(420.0f, 330.0f));
  // Wider than the screen's 360 units: it shrinks to stay whole.
  window.AddComponent<FitInSafeArea>();
  b.Pic("LanguageTitle", &window, b.Words("title/language_title"), kTop, vec2(0.0f, -6.0f));
  // Indexed by language number, which starts at 1; the empty first entry fills the unused 0.
  const char* names[] = {"", "日本語", "English", "繁體中文", "简体中文"};
  for (int lang = 1; lang <= 4; ++lang) {
    // Odd numbers go left and even right, 1 and 2 in the upper row: language 3 lands at (-90,
    // -60).
    const float x = lang % 2 == 1 ? -90.0f : 90.0f;
    const float y = lang <= 2 ? 10.0f : -60.0f;
    const bool active = lang == languageNo;
    GameObject& btn = b.Plate(fmt::format("Btn_Language{}", lang), &window,
                              Builder::File(active ? "settings/lang_btn_active" : "settings/lang_btn"),
                              kPillBorder, vec2(160.0f, 54.0f), kCenter, vec2(x, y));
    btn.AddComponent<Button>();
    auto& label = b.Label("Text", &btn, names[lang], 19, vec2(150.0f, 46.0f), vec2(0.0f, 2.0f));
    label.bold = true;
    // Each name is drawn in the face of its own language, not that of the current one, since all
    // four scripts show at once.
    UseLanguageFace(label, lang);
    OnClick(btn, system.Handle(), "ChangeLanguage", lang);
  }
  GameObject& close = b.CloseRound("LanguageCloseBtn", &window);
  OnClick(close, title.Handle(), "OpenLanguagePanel", false);
  // Hidden only once its contents are complete; the script keeps the pointer so that
  // OpenLanguagePanel can show it again.
  panel.SetActive(false);
  script.languagePanel = &panel;

  // Built after everything else on the canvas, so that it also covers the language panel and the
  // corner controls.
  GameObject& cover = BuildCover(b, canvas);
  auto& transition = system.AddComponent<TransitionManager>();
  transition.transitionGroup = &cover;
}

}  // namespace scenes
