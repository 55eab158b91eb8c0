#include "scenes/ZukanScene.h"

#include "book/FoodAttachTex.h"
#include "book/ModelPicture.h"
#include "book/ScrollSnap.h"
#include "book/SlideRotateWumble.h"
#include "book/ZukanBoxInfo.h"
#include "book/ZukanScript.h"
#include "creatures/ChangeTex.h"
#include "platform/Camera.h"
#include "platform/Csv.h"
#include "platform/Engine.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Model.h"
#include "platform/render/ModelRendering.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FitInSafeArea.h"
#include "presentation/SystemManager.h"
#include "presentation/TransitionManager.h"
#include "scenes/SceneCommon.h"
#include "scenes/UiBuilder.h"
#include "scenes/ZukanAlbum.h"

#include <fmt/format.h>

#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

namespace scenes {

using namespace platform;
using namespace platform::ui;
using namespace layout;

namespace {

// ------------------------------------------------------------ sizes (units)

// A page of the list is as wide as the screen's reference width; its boxes
// keep to its left, clear of the tabs on the right.
constexpr float PAGE_WIDTH = 360.0f;
constexpr float PAGE_HEIGHT = 390.0f;  // the boxes, and the arrows under them
// The top strip is the banner advert's: the back button and the completion
// stand under it.
constexpr float TOP_ROW_Y = -96.0f;  // from the top
constexpr float LIST_Y = -20.0f;     // the list's centre, from the screen's
constexpr vec2 BOX_SIZE{84.0f, 100.0f};
constexpr vec2 BOX_SPACING{6.0f, 8.0f};
constexpr float BOX_LEFT = 12.0f, BOX_TOP = 12.0f;
// Inside a box (the picture's strips, scaled to the box).
constexpr float NUMBER_Y = 35.0f, WINDOW_Y = -2.0f, NAME_Y = -38.0f;
constexpr vec2 WINDOW_SIZE{76.0f, 50.0f};
constexpr vec2 FOOD_WINDOW_SIZE{76.0f, 62.0f};
constexpr float FOOD_WINDOW_Y = 11.0f, FOOD_NAME_Y = -35.0f;
constexpr vec2 DETAIL_VIEW_SIZE{300.0f, 230.0f};

// The studio: every model of the book stands far below the interface, in a
// row of its own, each before its own camera.
constexpr float STAND_SPACING = 3.0f;
constexpr float BOX_ROW_Y = -50.0f, FOOD_ROW_Y = -100.0f, DETAIL_Y = -200.0f;
// The wumble fills a box's window standing on its floor shadow. The places
// are those for the models' first sizes, scaled as the models were (the
// wumble 2.5 times, the foods 2.2 times), so each picture frames alike.
constexpr float WUMBLE_MODEL_SCALE = 2.5f, FOOD_MODEL_SCALE = 2.2f;
constexpr vec3 WUMBLE_CAMERA = vec3(0.0f, 0.13f, -0.62f) * WUMBLE_MODEL_SCALE;
constexpr vec3 DETAIL_CAMERA = vec3(0.0f, 0.13f, -0.66f) * WUMBLE_MODEL_SCALE;
constexpr vec3 FOOD_CAMERA = vec3(0.0f, 0.02f, -0.48f) * FOOD_MODEL_SCALE;
// Picture pixels per unit of its raw image (two at the 720 x 1280 reference).
constexpr float PICTURE_PIXELS_PER_UNIT = 2.0f;

// The box window's blue, clear: the box's own window shows around the model.
constexpr vec4 STUDIO_BACKGROUND{0.91f, 0.96f, 0.99f, 0.0f};

void OnClick(GameObject* button, ObjectHandle target, const char* method, CallArg argument = {}) {
  if (!button) return;
  if (auto* b = button->GetComponent<Button>()) b->onClick.AddCall(target, method, std::move(argument));
}

// A camera drawing the stand's model into a picture of the given size.
ModelPicture& StudioCamera(World& world, GameObject& stand, vec3 position, float fov, vec2 units,
                           uint32_t mask, bool continuous) {
  GameObject& o = world.CreateObject("Camera", &stand);
  o.transform.SetLocalPosition(position);
  auto& camera = o.AddComponent<Camera>();
  camera.fieldOfView = fov;
  camera.nearClipPlane = 0.05f;
  camera.farClipPlane = 4.0f;
  camera.cullingMask = mask;
  camera.backgroundColor = STUDIO_BACKGROUND;
  const int w = static_cast<int>(units.x * PICTURE_PIXELS_PER_UNIT);
  const int h = static_cast<int>(units.y * PICTURE_PIXELS_PER_UNIT);
  o.AddComponent<CameraTarget>().texture = std::make_shared<RenderTexture>(w, h);
  auto& picture = o.AddComponent<ModelPicture>();
  picture.continuous = continuous;
  camera.SetEnabled(continuous);
  return picture;
}

RawImage& PictureView(Builder& b, GameObject& parent, const char* name, vec2 size, float y,
                      ModelPicture& picture) {
  GameObject& view = b.Box(name, &parent, size, kCenter, vec2(0.0f, y));
  auto& raw = view.AddComponent<RawImage>();
  raw.raycastTarget = false;
  if (const auto* target = picture.GetComponent<CameraTarget>())
    raw.texture = target->texture->ColorTexture();
  picture.view = view.Handle();
  return raw;
}

Text& BoxLabel(Builder& b, GameObject& box, const char* name, const std::string& s, int size, float y) {
  Text& t = b.Label(name, &box, s, size, vec2(BOX_SIZE.x - 8.0f, 18.0f), vec2(0.0f, y));
  t.bold = true;
  return t;
}

// ------------------------------------------------------------ the list

GridLayoutGroup& PageGrid(GameObject& page, int columns, vec4 padding) {
  auto& grid = page.AddComponent<GridLayoutGroup>();
  grid.cellSize = BOX_SIZE;
  grid.spacing = BOX_SPACING;
  grid.padding = padding;
  grid.constraint = GridConstraint::FixedColumnCount;
  grid.constraintCount = columns;
  grid.fitContent = false;
  return grid;
}

void BuildBox(Builder& b, GameObject& page, int no, const GameObject* wumbleTemplate, GameObject& studio) {
  World& world = b.world;
  GameObject& box = b.Box(fmt::format("ZukanBox{}", no), &page, BOX_SIZE);
  Builder::Picture(box, Builder::File(no > 36 ? "book/box_gold" : "book/box"));
  box.AddComponent<Button>();
  auto& info = box.AddComponent<ZukanBoxInfo>();
  info.WumbleNo = no;
  OnClick(&box, box.Handle(), "DisplayDetail");

  BoxLabel(b, box, "Number", "No.---", 12, NUMBER_Y);
  GameObject& unknown = b.Box("Unknown", &box, vec2(44.0f), kCenter, vec2(0.0f, WINDOW_Y));
  Builder::Picture(unknown, Builder::File("book/unknown")).raycastTarget = false;
  BoxLabel(b, box, "Name", "？？？", 11, NAME_Y);
  GameObject& mark = b.Box("New", &box, vec2(36.0f, 20.0f), kCenter, vec2(28.0f, 46.0f));
  Builder::Picture(mark, Builder::File("book/new")).raycastTarget = false;

  // Its model and camera in the studio.
  GameObject& stand = world.CreateObject(fmt::format("Stand{}", no), &studio);
  stand.transform.SetPosition({static_cast<float>(no) * STAND_SPACING, BOX_ROW_Y, 0.0f});
  if (wumbleTemplate) {
    GameObject& model = world.Instantiate(*wumbleTemplate, &stand);
    model.name = fmt::format("BoxWumble{}", no);
    info.myWumble = model.Handle();
  }
  ModelPicture& picture =
      StudioCamera(world, stand, WUMBLE_CAMERA, 30.0f, WINDOW_SIZE, 1u << LAYER_DEFAULT, false);
  picture.standIn = unknown.Handle();
  PictureView(b, box, "Model", WINDOW_SIZE, WINDOW_Y, picture).gameObject().SetActive(false);
}

struct List {
  GameObject* view = nullptr;
  GameObject* clearGroup = nullptr;
};

List BuildWumbleList(Builder& b, GameObject& panel, const GameObject* wumbleTemplate, GameObject& studio) {
  List list;
  GameObject& view = b.Box("WumbleScrollView", &panel, vec2(0.0f, PAGE_HEIGHT), kCenter, vec2(0.0f, LIST_Y));
  auto* rt = view.GetComponent<RectTransform>();
  rt->anchorMin = vec2(0.0f, 0.5f);
  rt->anchorMax = vec2(1.0f, 0.5f);
  // Clear, but it takes the drags that start between the boxes.
  view.AddComponent<Image>().color = vec4(0.0f);
  view.AddComponent<RectMask>();
  GameObject& content = b.world.CreateObject("Content", &view);
  content.layer = LAYER_UI;
  auto& crt = content.AddComponent<RectTransform>();
  crt.anchorMin = vec2(0.0f, 0.0f);
  crt.anchorMax = vec2(0.0f, 1.0f);
  crt.pivot = vec2(0.0f, 0.5f);
  crt.sizeDelta = vec2(0.0f);
  auto& grid = content.AddComponent<GridLayoutGroup>();
  grid.cellSize = vec2(PAGE_WIDTH, PAGE_HEIGHT);
  grid.constraint = GridConstraint::FixedRowCount;
  grid.constraintCount = 1;

  const int perPage = BOOK_PAGE_COLUMNS * BOOK_PAGE_ROWS;
  for (int p = 0; p < BOOK_PAGES; ++p) {
    GameObject& page = b.Box(fmt::format("Page{}", p + 1), &content, vec2(PAGE_WIDTH, PAGE_HEIGHT));
    PageGrid(page, BOOK_PAGE_COLUMNS, vec4(BOX_LEFT, 0.0f, BOX_TOP, 0.0f));
    for (int i = 0; i < perPage; ++i) BuildBox(b, page, p * perPage + i + 1, wumbleTemplate, studio);
  }
  // The four of the cleared game, two by two in the middle of the boxes' place.
  GameObject& group = b.Box("WumbleClearGroup", &content, vec2(PAGE_WIDTH, PAGE_HEIGHT));
  const float gridWidth = 3.0f * BOX_SIZE.x + 2.0f * BOX_SPACING.x;
  const float twoWidth = 2.0f * BOX_SIZE.x + BOX_SPACING.x;
  const float gridHeight = 3.0f * BOX_SIZE.y + 2.0f * BOX_SPACING.y;
  const float twoHeight = 2.0f * BOX_SIZE.y + BOX_SPACING.y;
  PageGrid(
      group, 2,
      vec4(BOX_LEFT + (gridWidth - twoWidth) * 0.5f, 0.0f, BOX_TOP + (gridHeight - twoHeight) * 0.5f, 0.0f));
  for (int no = 37; no <= 40; ++no) BuildBox(b, group, no, wumbleTemplate, studio);

  auto& scroll = view.AddComponent<ScrollRect>();
  scroll.content = &crt;
  scroll.vertical = false;
  scroll.inertia = false;  // the snap glides instead
  auto& snap = view.AddComponent<ScrollSnap>();
  snap.smooth = 10.0f;
  // The arrows under the boxes, either side, inside the list's own
  // rectangle so that they go with it, and over the pages.
  const float boxesMiddle = -PAGE_WIDTH * 0.5f + BOX_LEFT + gridWidth * 0.5f;
  const float arrowY = -PAGE_HEIGHT * 0.5f + 26.0f;
  GameObject& left =
      b.Box("ArrowLeft", &view, vec2(38.0f, 45.0f), kCenter, vec2(boxesMiddle - 100.0f, arrowY));
  GameObject& right =
      b.Box("ArrowRight", &view, vec2(38.0f, 45.0f), kCenter, vec2(boxesMiddle + 100.0f, arrowY));
  Image& leftImage = Builder::Picture(left, Builder::File("common/arrow_left"));
  Image& rightImage = Builder::Picture(right, Builder::File("common/arrow_right"));
  leftImage.raycastTarget = rightImage.raycastTarget = false;
  snap.arrowLeft = &leftImage;
  snap.arrowRight = &rightImage;
  list.view = &view;
  list.clearGroup = &group;
  return list;
}

// ------------------------------------------------------------ the foods

struct FoodName {
  int level = 0;
  std::string ja, en, tw, cn;
};

// The food table: one row per kind (0 to 5), its unlocking level and its
// name in the four languages. A fault is logged with where it is; the
// entries it leaves out keep their stand-ins.
std::vector<FoodName> LoadFoodNames() {
  const std::string path = AssetPath("tables/FoodData.csv");
  auto result = ReadCsvFile(path);
  std::vector<FoodName> foods;
  if (const auto* error = std::get_if<CsvError>(&result)) {
    Log::Warning(fmt::format("{}:{}:{}: {}", path, error->line, error->column, error->message));
    return foods;
  }
  const CsvTable& table = std::get<CsvTable>(result);
  for (size_t r = 1; r < table.rows.size(); ++r) {
    const CsvRow& row = table.rows[r];
    if (row.size() < 5) {
      Log::Warning(fmt::format("{}: row {} has {} columns, not 5", path, r, row.size()));
      break;
    }
    foods.push_back({std::atoi(row[0].c_str()), row[1], row[2], row[3], row[4]});
  }
  return foods;
}

GameObject& BuildFoodList(Builder& b, GameObject& panel, GameObject& studio) {
  World& world = b.world;
  Engine& engine = Engine::Get();
  GameObject& view =
      b.Box("FoodScrollView", &panel, vec2(PAGE_WIDTH, PAGE_HEIGHT), kCenter, vec2(0.0f, LIST_Y));
  PageGrid(view, 3, vec4(BOX_LEFT, 0.0f, BOX_TOP + 50.0f, 0.0f));
  const std::vector<FoodName> names = LoadFoodNames();
  for (int kind = 0; kind < 6; ++kind) {
    GameObject& box = b.Box(fmt::format("FoodBox{}", kind), &view, BOX_SIZE);
    Builder::Picture(box, Builder::File("book/food_box"));
    GameObject& flat = b.Box("Picture", &box, vec2(52.0f), kCenter, vec2(0.0f, FOOD_WINDOW_Y));
    Builder::Picture(flat, Builder::File(fmt::format("book/food_{}", kind))).raycastTarget = false;
    GameObject& name = b.Box("Name", &box, vec2(BOX_SIZE.x - 8.0f, 18.0f), kCenter, vec2(0.0f, FOOD_NAME_Y));
    Text& label = b.Label("Text", &name, "？？？", 12, vec2(BOX_SIZE.x - 8.0f, 18.0f), vec2(0.0f));
    label.bold = true;

    GameObject& stand = world.CreateObject(fmt::format("FoodStand{}", kind), &studio);
    stand.transform.SetPosition({static_cast<float>(kind) * STAND_SPACING, FOOD_ROW_Y, 0.0f});
    GameObject* model = nullptr;
    if (auto data = engine.resources.Load<ModelData>(fmt::format("Food{}", kind))) {
      model = &InstantiateModel(world, data, &stand, RenderedModelOptions(false));
      model->name = fmt::format("Food{}", kind);
      model->SetActive(false);  // shown from its level on
    }
    ModelPicture& picture =
        StudioCamera(world, stand, FOOD_CAMERA, 35.0f, FOOD_WINDOW_SIZE, 1u << LAYER_DEFAULT, true);
    picture.standIn = flat.Handle();
    RawImage& raw = PictureView(b, box, "Food", FOOD_WINDOW_SIZE, FOOD_WINDOW_Y, picture);
    raw.SetEnabled(false);
    auto& entry = raw.gameObject().AddComponent<FoodAttachTex>();
    if (model) entry.model = model->Handle();
    if (static_cast<size_t>(kind) < names.size()) {
      const FoodName& n = names[static_cast<size_t>(kind)];
      entry.foodLevel = n.level;
      entry.foodName = n.ja;
      entry.foodName_en = n.en;
      entry.foodName_tw = n.tw;
      entry.foodName_cn = n.cn;
    } else {
      entry.foodLevel = 1000;  // no name to show: it keeps its stand-in
    }
  }
  return view;
}

// ------------------------------------------------------------ the detail view

struct Detail {
  GameObject* panel = nullptr;
  GameObject* closeBtn = nullptr;
  Text* heartPointText = nullptr;
  Text* findCountText = nullptr;
  Text* firstFoundText = nullptr;
  SlideRotateWumble* turntable = nullptr;
  GameObject* stand = nullptr;
};

Detail BuildDetail(Builder& b, GameObject& panel, GameObject& studio) {
  World& world = b.world;
  Detail d;
  d.panel = &b.Fill("DetailPanel", &panel);
  GameObject& frame = b.Plate("BackFrame", d.panel, Builder::File("book/detail_frame"), vec4(46.0f),
                              vec2(330.0f, 470.0f), kCenter, vec2(0.0f, -45.0f));
  // On a screen narrower than its 330 units it shrinks to stay whole.
  frame.AddComponent<FitInSafeArea>();
  GameObject& plate = b.Plate("WumbleName", &frame, Builder::File("book/name_plate"), kNamePlateBorder,
                              vec2(250.0f, 44.0f), kTop, vec2(0.0f, -36.0f));
  Text& name = b.Label("NameText", &plate, "", 19, vec2(236.0f, 36.0f), vec2(0.0f, 2.0f), kWhite);
  name.bold = true;
  d.closeBtn = &b.CloseRound("DetailCloseBtn", &frame);

  GameObject& table = b.Box("Turntable", &frame, vec2(200.0f, 66.0f), kCenter, vec2(0.0f, 15.0f));
  Builder::Picture(table, Builder::File("book/turntable")).raycastTarget = false;

  GameObject& stand = world.CreateObject("DetailStand", &studio);
  stand.transform.SetPosition({0.0f, DETAIL_Y, 0.0f});
  d.stand = &stand;
  ModelPicture& picture =
      StudioCamera(world, stand, DETAIL_CAMERA, 30.0f, DETAIL_VIEW_SIZE, 1u << LAYER_UI, true);
  RawImage& view = PictureView(b, frame, "ModelView", DETAIL_VIEW_SIZE, 80.0f, picture);
  view.raycastTarget = true;  // the turntable's touches
  d.turntable = &view.gameObject().AddComponent<SlideRotateWumble>();
  // The title and the close button over a tall model (the god's halo).
  plate.SetAsLastSibling();
  d.closeBtn->SetAsLastSibling();

  GameObject& caption = b.Plate("BaseCaption", &frame, Builder::File("common/panel_paper"), kPaperBorder,
                                vec2(290.0f, 100.0f), kCenter, vec2(0.0f, -82.0f));
  Text& captionText = b.Label("WumbleCaptionText", &caption, "", 14, vec2(270.0f, 92.0f), vec2(0.0f), kInk,
                              TextAnchor::MiddleCenter);
  captionText.lineSpacing = 1.15f;

  b.Pic("PointLabel", &frame, b.Words("book/label_points"), kCenter, vec2(-70.0f, -162.0f))
      .GetComponent<Image>()
      ->raycastTarget = false;
  d.heartPointText = &b.Label("heartPointText", &frame, "", 20, vec2(130.0f, 30.0f), vec2(70.0f, -162.0f));
  d.heartPointText->bold = true;
  b.Pic("FoundLabel", &frame, b.Words("book/label_found"), kCenter, vec2(-70.0f, -198.0f))
      .GetComponent<Image>()
      ->raycastTarget = false;
  d.findCountText = &b.Label("findCountText", &frame, "", 20, vec2(130.0f, 30.0f), vec2(70.0f, -198.0f));
  d.findCountText->bold = true;
  d.firstFoundText = &b.Label("firstFoundText", &frame, "", 13, vec2(280.0f, 18.0f), vec2(0.0f, -223.0f));
  d.firstFoundText->font = LanguageFont(b.languageNo);
  return d;
}

// The detail view's model: the wumble, idling.
GameObject* DetailTemplate(World& world) {
  Engine& engine = Engine::Get();
  auto model = engine.resources.LoadNeeded<ModelData>("Wumble", "the book shows no wumbles");
  if (!model) return nullptr;
  GameObject& t = CreateModelTemplate(world, model, RenderedModelOptions(false));
  t.name = "wumbleModelData";
  auto& animator = t.AddComponent<Animator>();
  if (auto controller = engine.resources.Load<AnimatorController>("Wumble"))
    animator.SetController(controller);
  return &t;
}

}  // namespace

void BuildZukan(World& world) {
  Engine& engine = Engine::Get();
  world.CreateObject("EventSystem").AddComponent<EventSystem>();
  BuildPersistentManagers(world);
  BuildSoundManager(world);
  world.CreateObject("ChangeTex").AddComponent<ChangeTex>();

  // The studio's light: a soft sun from the front left, a warm ambient.
  auto& settings = world.CreateObject("RenderSettings").AddComponent<RenderSettings>();
  settings.ambientLight = {0.78f, 0.72f, 0.68f, 1.0f};
  GameObject& sun = world.CreateObject("Sun");
  sun.transform.SetEulerAngles({35.0f, 30.0f, 0.0f});
  auto& light = sun.AddComponent<Light>();
  light.type = LightType::Directional;
  light.color = {1.0f, 0.97f, 0.92f, 1.0f};
  light.intensity = 0.75f;
  GameObject& studio = world.CreateObject("Studio");

  // A camera for the screen itself: nothing of the studio is in its sight.
  GameObject& screenCamera = world.CreateObject("Main Camera");
  screenCamera.tag = "MainCamera";
  auto& cam = screenCamera.AddComponent<Camera>();
  cam.cullingMask = 0;
  cam.backgroundColor = {1.0f, 0.945f, 0.84f, 1.0f};

  GameObject* wumbleTemplate = nullptr;
  if (auto model = engine.resources.LoadNeeded<ModelData>("Wumble", "the book shows no wumbles"))
    wumbleTemplate = &CreateModelTemplate(world, model, RenderedModelOptions(false));
  GameObject* detailTemplate = DetailTemplate(world);

  Builder b(world, PictureLanguageNo());
  GameObject& canvas = CreateCanvas(world, "Canvas", 1);
  GameObject& backdrop = b.Fill("Background", &canvas);
  Builder::Picture(backdrop, Builder::File("common/white"), kWhiteBorder).color =
      vec4(1.0f, 0.945f, 0.84f, 1.0f);
  // Everything of the book in one page of the reference size, in the
  // middle: on a screen narrower than 360 units it shrinks to stay whole.
  GameObject& panel = b.Box("BookPanel", &canvas, vec2(PAGE_WIDTH, 640.0f));
  panel.AddComponent<FitInSafeArea>().margin = 0.0f;

  GameObject& system = world.CreateObject("SystemManager");
  system.AddComponent<SystemManager>();
  GameObject& director = world.CreateObject("ZukanScript");
  auto& script = director.AddComponent<ZukanScript>();

  GameObject& logo = b.Pic("PictureLogo", &panel, b.Words("book/picture_logo"), kTop, vec2(0.0f, -110.0f));
  GameObject& back = b.PicButton("BackBtn", &panel, Builder::File("common/btn_back_round"), kTopLeft,
                                 vec2(40.0f, TOP_ROW_Y));
  GameObject& complete =
      b.Pic("CompleteLevel", &panel, b.Words("book/complete"), kTopRight, vec2(-92.0f, TOP_ROW_Y));
  b.Label("Text", &complete, "0%", 24, vec2(150.0f, 24.0f), vec2(0.0f, -11.0f), kInk).bold = true;

  const List list = BuildWumbleList(b, panel, wumbleTemplate, studio);
  GameObject& foods = BuildFoodList(b, panel, studio);

  // The tabs on the right edge, in a frame of three quarters' scale: the
  // chosen tab stands 10 of its units further out than the other.
  GameObject& tabs = b.Box("Tabs", &panel, vec2(10.0f), kRight, vec2(-27.0f, 85.0f));
  tabs.transform.SetLocalScale(vec3(0.75f, 0.75f, 1.0f));
  GameObject& wumbleTab =
      b.PicButton("WumbleTab", &tabs, b.Words("book/tab_wumble"), kCenter, vec2(-25.0f, 20.0f));
  GameObject& foodTab =
      b.PicButton("FoodTab", &tabs, b.Words("book/tab_food"), kCenter, vec2(-15.0f, -140.0f));

  const Detail detail = BuildDetail(b, panel, studio);
  BuildAlbum(b, panel, tabs, script);

  script.wumbleModelData = detailTemplate ? detailTemplate->Handle() : ObjectHandle();
  script.DetailPanel = detail.panel;
  script.heartPointText = detail.heartPointText;
  script.findCountText = detail.findCountText;
  script.firstFoundText = detail.firstFoundText;
  script.PictureLogo = &logo;
  script.WumbleScrollView = list.view;
  script.FoodScrollView = &foods;
  script.WumbleTab = &wumbleTab;
  script.FoodTab = &foodTab;
  script.CompleteLevel = &complete;
  script.WumbleClearGroup = list.clearGroup;
  script.slideRotateWumble = detail.turntable;
  script.detailStand = detail.stand;

  const ObjectHandle z = director.Handle();
  OnClick(&back, z, "BackScene");
  OnClick(&wumbleTab, z, "ShowWumbleScrollView", true);
  OnClick(&foodTab, z, "ShowFoodScrollView", true);
  OnClick(detail.closeBtn, z, "DeleteWumble");

  GameObject& cover = b.Fill("TransitionGroup", &canvas);
  Builder::Picture(cover, Builder::File("common/white"), kWhiteBorder).color = vec4(1.0f, 0.96f, 0.9f, 1.0f);
  cover.AddComponent<CanvasGroup>();
  system.AddComponent<TransitionManager>().transitionGroup = &cover;
}

}  // namespace scenes
