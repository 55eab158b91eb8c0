#include "scenes/ShopScene.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Layers.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Model.h"
#include "platform/audio/Audio.h"
#include "platform/render/Material.h"
#include "platform/render/ModelRendering.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"
#include "platform/ui/EventSystem.h"
#include "presentation/SystemManager.h"
#include "presentation/TransitionManager.h"
#include "room/SelectItem.h"
#include "room/ShopScript.h"
#include "scenes/MainLayout.h"
#include "scenes/SceneCommon.h"
#include "scenes/UiBuilder.h"
#include "story/TextManager.h"

#include <fmt/format.h>

namespace scenes {

using namespace platform;
using namespace platform::ui;
using namespace layout;

const std::array<ShopOffer, 6>& ShopOffers() {
  // Each rank costs about one day of a daily player's points (two visits of
  // ten minutes saved instead of spent on levels): rank 1 of the compass
  // from level 5, of the wand from level 10, rank 2 from levels 16 and 23,
  // rank 3 from levels 30 and 37 (tools/pacing/simulate.py --shop, which
  // keeps a copy of these prices).
  static const std::array<ShopOffer, 6> offers = {{
      {"compass1", ShopScript::CATEGORY_COMPASS, 1, 800, 155},
      {"compass2", ShopScript::CATEGORY_COMPASS, 2, 1500, 166},
      {"compass3", ShopScript::CATEGORY_COMPASS, 3, 2600, 177},
      {"wand1", ShopScript::CATEGORY_WAND, 1, 1200, 188},
      {"wand2", ShopScript::CATEGORY_WAND, 2, 2000, 199},
      {"wand3", ShopScript::CATEGORY_WAND, 3, 3300, 210},
  }};
  return offers;
}

namespace {

void OnClick(GameObject* button, ObjectHandle target, const char* method, CallArg argument = {}) {
  if (!button) return;
  if (auto* b = button->GetComponent<Button>()) b->onClick.AddCall(target, method, std::move(argument));
}

// An offer's name in the language of the pictures.
std::string OfferName(int32_t category, int32_t rank, int languageNo) {
  const bool compass = category == ShopScript::CATEGORY_COMPASS;
  const std::string n = std::to_string(rank);
  switch (languageNo) {
    case 1:
      return (compass ? "コンパス ランク" : "まほうのつえ ランク") + n;
    case 3:
      return (compass ? "指南針 等級" : "魔法棒 等級") + n;
    case 4:
      return (compass ? "指南针 " : "魔法棒 ") + n + "级";
    default:
      return (compass ? "Compass Rank " : "Magic Wand Rank ") + n;
  }
}

GameObject* PartTemplate(World& world, const std::string& resource) {
  auto model = Engine::Get().resources.Load<ModelData>(resource);
  return model ? &CreateModelTemplate(world, model, RenderedModelOptions(false)) : nullptr;
}

// Sizes of the layout (units; the screen is 640 high and at least 360 wide).
constexpr vec2 kBoxSize{264.0f, 246.0f};
constexpr vec2 kBoxCentre{34.0f, 0.0f};
constexpr vec2 kRowSize{244.0f, 74.0f};
constexpr float kRowStep = 78.0f;
constexpr vec2 kTabSize{72.0f, 117.0f};
constexpr vec2 kTabPivot{0.65f, 0.5f};

struct ShopLayout {
  MainLayout shared;  // the canvas and the text box
  GameObject* BackBtn = nullptr;
  Text* levelText = nullptr;
  Text* pointText = nullptr;
  GameObject* CompassBox = nullptr;
  GameObject* WandBox = nullptr;
  GameObject* CompassTab = nullptr;
  GameObject* WandTab = nullptr;
  std::array<GameObject*, 6> offers{};
  GameObject* ConfirmExchnage = nullptr;
  GameObject* ExchangeBtn = nullptr;
  GameObject* CancelBtn = nullptr;
  GameObject* cover = nullptr;
};

// One offer's row: its plate takes the tap; its picture is "BackGround".
GameObject& BuildOffer(Builder& b, GameObject& box, const ShopOffer& offer, int slot, int languageNo) {
  GameObject& row = b.Plate(offer.object, &box, Builder::File("common/panel_paper"), kPaperBorder, kRowSize,
                            kCenter, vec2(0.0f, kRowStep * static_cast<float>(1 - slot)));
  row.AddComponent<Button>();
  const char* kind = offer.category == ShopScript::CATEGORY_COMPASS ? "compass" : "wand";
  GameObject& picture = b.Box("BackGround", &row, vec2(55.0f, 66.0f), kCenter, vec2(-88.0f, 0.0f));
  Builder::Picture(picture, Builder::File(fmt::format("shop/offer_{}_{}", kind, offer.rank))).raycastTarget =
      false;
  const std::shared_ptr<text::Font> font = LanguageFont(languageNo);
  Text& name = b.Label("Name", &row, OfferName(offer.category, offer.rank, languageNo), 15,
                       vec2(164.0f, 30.0f), vec2(34.0f, 14.0f), kInk, TextAnchor::MiddleLeft);
  name.bold = true;
  name.font = font;
  name.resizeTextForBestFit = true;
  name.resizeTextMinSize = 10;
  name.resizeTextMaxSize = 15;
  Text& price = b.Label("Price", &row, fmt::format("{}pt", offer.price), 17, vec2(164.0f, 26.0f),
                        vec2(34.0f, -16.0f), kInk, TextAnchor::MiddleLeft);
  price.bold = true;
  for (Text* t : {&name, &price}) t->raycastTarget = false;
  GameObject& soldOut = b.Box("SoldOut", &row, vec2(92.0f, 50.0f), kCenter, vec2(74.0f, -14.0f));
  Builder::Picture(soldOut, b.Words("shop/soldout")).raycastTarget = false;
  soldOut.SetActive(false);
  return row;
}

ShopLayout BuildShopLayout(World& world, int languageNo) {
  Builder b(world, languageNo);
  ShopLayout s;
  MainLayout& m = s.shared;
  m.canvas = &CreateCanvas(world, "Canvas", 1);
  GameObject* panel = &b.Fill("ShopPanel", m.canvas);

  // The way back, the level and the points, along the top.
  s.BackBtn =
      &b.PicButton("BackBtn", panel, Builder::File("common/btn_back_round"), kTopLeft, vec2(38.0f, -38.0f));
  GameObject& level =
      b.Pic("TopLeft", panel, Builder::File("main/level_base"), kTopLeft, vec2(106.0f, -38.0f));
  s.levelText = &b.Label("levelText", &level, "01", 22, vec2(56.0f, 28.0f), vec2(0.0f, -6.0f));
  s.levelText->bold = true;
  GameObject& points =
      b.Pic("PointBase", &level, Builder::File("main/point_base"), kCenter, vec2(116.0f, 6.0f));
  s.pointText = &b.Label("pointText", &points, "0pt", 24, vec2(120.0f, 36.0f), vec2(15.0f, 0.0f), kInk,
                         TextAnchor::MiddleRight);
  s.pointText->bold = true;
  for (GameObject* o : {&level, &points}) o->GetComponent<Image>()->raycastTarget = false;
  GameObject& title = b.Box("ShopTitle", panel, vec2(168.0f, 39.0f), kTopLeft, vec2(98.0f, -118.0f));
  Builder::Picture(title, b.Words("shop/shop_title")).raycastTarget = false;

  // The counter: the tabs first (drawn behind the boxes), at the boxes' left edge.
  GameObject& counter = b.Box("Counter", panel, kBoxSize, kCenter, kBoxCentre);
  GameObject& tabs = b.Box("Tabs", &counter, vec2(10.0f), vec2(0.0f, 0.5f), vec2(0.0f, 60.0f));
  // Most of a tab stands out of the box: the part under the box's edge is
  // what the shown tab gains by sitting further out.
  s.CompassTab = &b.Box("CompassTab", &tabs, kTabSize, kCenter, vec2(-25.0f, 20.0f), kTabPivot);
  Builder::Picture(*s.CompassTab, b.Words("shop/tab_compass"));
  s.CompassTab->AddComponent<Button>();
  s.WandTab = &b.Box("WandTab", &tabs, kTabSize, kCenter, vec2(-15.0f, -140.0f), kTabPivot);
  Builder::Picture(*s.WandTab, b.Words("shop/tab_wand"));
  s.WandTab->AddComponent<Button>();

  const auto& offers = ShopOffers();
  for (int box = 0; box < 2; ++box) {
    GameObject& o = b.Plate(box == 0 ? "CompassBox" : "WandBox", &counter, Builder::File("shop/box"),
                            vec4(46.0f), kBoxSize);
    (box == 0 ? s.CompassBox : s.WandBox) = &o;
    for (int slot = 0; slot < 3; ++slot)
      s.offers[static_cast<size_t>(box * 3 + slot)] =
          &BuildOffer(b, o, offers[static_cast<size_t>(box * 3 + slot)], slot, languageNo);
  }
  // Both boxes are built shown, so that every offer makes its sold-out
  // check when the scene starts; the director then shows the compass box.

  // The confirmation dialog: it dims and takes every touch of the shop
  // behind it, so nothing else can be selected while it asks.
  s.ConfirmExchnage = &b.Dim("ConfirmExchnage", m.canvas, 0.5f);
  s.ConfirmExchnage->AddComponent<Button>();
  GameObject& item =
      b.Pic("Item", s.ConfirmExchnage, Builder::File("shop/confirm_panel"), kCenter, vec2(0.0f, 40.0f));
  b.Box("Image", &item, vec2(76.0f, 91.0f), kCenter, vec2(0.0f, 50.0f)).AddComponent<Image>().raycastTarget =
      false;
  Text& line = b.Label("Text", &item, "", 18, vec2(270.0f, 30.0f), vec2(0.0f, -24.0f));
  line.bold = true;
  line.font = LanguageFont(languageNo);
  s.ExchangeBtn = &b.DialogButton("ExchangeBtn", &item, b.Words("shop/btn_exchange"), true);
  s.CancelBtn = &b.DialogButton("CancelBtn", &item, b.Words("shop/btn_cancel"), false);
  s.ConfirmExchnage->SetActive(false);

  // The god's text box over everything; only the box itself takes the tap
  // that advances it, so the offers stay selectable while he speaks.
  BuildTextBox(b, m);
  m.NovelPanel->GetComponent<Image>()->raycastTarget = false;
  m.NovelBackground->raycastTarget = true;
  m.NovelBox->AddComponent<Button>();

  s.cover = &b.Fill("TransitionGroup", m.canvas);
  Builder::Picture(*s.cover, Builder::File("common/white"), kWhiteBorder).color =
      vec4(1.0f, 0.96f, 0.9f, 1.0f);
  s.cover->AddComponent<CanvasGroup>();
  return s;
}

// The sky behind the god and the camera that looks at him.
void BuildShopStage(World& world) {
  auto& settings = world.CreateObject("RenderSettings").AddComponent<RenderSettings>();
  settings.ambientLight = {0.85f, 0.8f, 0.75f, 1.0f};
  settings.skybox = SkyMaterial("Noon");
  GameObject& sun = world.CreateObject("Sun");
  sun.transform.SetEulerAngles({40.0f, 200.0f, 0.0f});
  auto& light = sun.AddComponent<Light>();
  light.type = LightType::Directional;
  light.color = {1.0f, 0.95f, 0.85f, 1.0f};
  light.intensity = 0.9f;

  GameObject& camera = world.CreateObject("Main Camera");
  camera.tag = "MainCamera";
  camera.transform.SetPosition({0.32f, -0.25f, 0.85f});
  camera.transform.SetEulerAngles({0.0f, 180.0f, 0.0f});
  auto& cam = camera.AddComponent<Camera>();
  cam.fieldOfView = 60.0f;
  cam.nearClipPlane = 0.05f;
  cam.farClipPlane = 50.0f;
  cam.cullingMask = ~(1u << LAYER_UI);
  cam.backgroundColor = {0.55f, 0.75f, 0.95f, 1.0f};
  camera.AddComponent<AudioListener>();
}

}  // namespace

void BuildShop(World& world) {
  Engine& engine = Engine::Get();
  world.CreateObject("EventSystem").AddComponent<EventSystem>();
  BuildPersistentManagers(world);
  BuildSoundManager(world);
  BuildShopStage(world);
  const int languageNo = PictureLanguageNo();
  ShopLayout ui = BuildShopLayout(world, languageNo);
  const MainLayout& m = ui.shared;

  GameObject* figure = nullptr;
  if (auto model = engine.resources.LoadNeeded<ModelData>("Wumble", "the god does not appear")) {
    figure = &CreateModelTemplate(world, model, RenderedModelOptions(true));
    figure->name = "godModel";
    auto& animator = figure->AddComponent<Animator>();
    if (auto controller = engine.resources.Load<AnimatorController>("Wumble"))
      animator.SetController(controller);
  }

  GameObject& system = world.CreateObject("SystemManager");
  system.AddComponent<SystemManager>();
  system.AddComponent<TransitionManager>().transitionGroup = ui.cover;

  // The offers, before the director: their sold-out checks start first.
  const auto& offers = ShopOffers();
  for (size_t k = 0; k < offers.size(); ++k) {
    auto& item = ui.offers[k]->AddComponent<SelectItem>();
    const ShopOffer& o = offers[k];
    item.thisName = OfferName(o.category, o.rank, languageNo);
    item.thisPrice = o.price;
    item.thisNovelNo = o.novelNo;
    item.thisCategory = o.category;
    item.thisRank = o.rank;
    const size_t first = k - k % 3;
    item.item1 = ui.offers[first + (k % 3 + 1) % 3];
    item.item2 = ui.offers[first + (k % 3 + 2) % 3];
    OnClick(ui.offers[k], ui.offers[k]->Handle(), "OnSelectThisItem");
  }

  // The director shares its object with the text box's manager: the
  // description rows call its price test and its dialog by name.
  GameObject& common = world.CreateObject("Common");
  auto& text = common.AddComponent<TextManager>();
  text.textMode = TextMode::Explain;
  WireTextBox(text, m, languageNo);
  auto& script = common.AddComponent<ShopScript>();
  script.pointText = ui.pointText;
  script.levelText = ui.levelText;
  script.CompassBox = ui.CompassBox;
  script.WandBox = ui.WandBox;
  script.compass1 = ui.offers[0];
  script.compass2 = ui.offers[1];
  script.compass3 = ui.offers[2];
  script.wand1 = ui.offers[3];
  script.wand2 = ui.offers[4];
  script.wand3 = ui.offers[5];
  script.CompassTab = ui.CompassTab;
  script.WandTab = ui.WandTab;
  script.ConfirmExchnage = ui.ConfirmExchnage;
  script.godModel = figure;
  script.godTex = engine.resources.Load<Texture>("Wumble/WumbleGod/tex");
  script.godHead = PartTemplate(world, "Wumble/WumbleGod/head");
  script.godFace = PartTemplate(world, "Wumble/WumbleGod/face");
  script.godBody = PartTemplate(world, "Wumble/WumbleGod/body");
  script.godHand = PartTemplate(world, "Wumble/WumbleGod/hand");
  script.gold = engine.resources.Load<Material>("Materials/WumbleGold");

  const ObjectHandle director = common.Handle();
  OnClick(ui.CompassTab, director, "ShowCompass", true);
  OnClick(ui.WandTab, director, "ShowWand", true);
  OnClick(ui.ExchangeBtn, director, "ExchangeItem");
  OnClick(ui.CancelBtn, director, "HideConfirmExchnage");
  OnClick(ui.BackBtn, director, "BackToRoom");
  OnClick(m.NovelBox, director, "NextText");
}

}  // namespace scenes
