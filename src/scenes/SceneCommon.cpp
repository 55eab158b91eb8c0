/*
 * Builds the parts that scenes have in common: the camera rig, the managers, the sound manager
 * with its clips, and the room with its lights. The builders add objects to the world they are
 * given and take files, saved values and services from the Engine, which must be running first.
 * One language number, saved or taken from the device, decides both the words and the font of the
 * advertising overlay, so the two always fit together. The room's model comes before its lights
 * and curtains, because those are looked up by name among its nodes.
 */
#include "scenes/SceneCommon.h"

#include "debug/DebugManager.h"
#include "online/AdManager.h"
#include "online/AdProvider.h"
#include "platform/Engine.h"
#include "platform/Layers.h"
#include "platform/ads/AdOverlay.h"
#include "platform/anim/Model.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ModelRendering.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"
#include "platform/text/Font.h"
#include "presentation/SoundManager.h"
#include "state/DataManager.h"
#include "state/DataTables.h"

#include <fmt/format.h>

#include <string>

namespace scenes {

using namespace platform;

namespace {

// Keeps the sky plane behind the windows showing the scene's sky of the
// hour (the lighting changes the scene's sky material only).
class SkyPlaneFollowsSky : public Behaviour<SkyPlaneFollowsSky> {
  WUMBLES_COMPONENT(SkyPlaneFollowsSky)

 public:
  // Works only when the scene has been given a different material object; a change inside the same
  // material goes unnoticed. The plane takes over the sky's texture but is drawn flat and
  // untinted, as it is an ordinary mesh and not the sky itself.
  void LateUpdate() override {
    auto* r = GetComponent<MeshRenderer>();
    const RenderSettings* settings = RenderSettings::Find(Engine::Get().world);
    if (!r || !settings || !settings->skybox || settings->skybox == shown) return;
    shown = settings->skybox;
    Material& m = r->GetMaterial();
    m.look = Look::Flat;
    m.mainTexture = shown->mainTexture;
    m.color = vec4(1.0f);
  }

 private:
  // Holding the pointer keeps the last sky alive, so a new material cannot turn up at the same
  // address and be taken for the old one.
  std::shared_ptr<Material> shown;
};

SoundClip Clip(const std::string& path) { return Engine::Get().resources.Load<AudioClip>(path); }

// A light on a placeholder node of the room (or a new object when the
// model lacks it), coloured as the node's extras say.
GameObject& PlaceLight(World& world, const char* node, LightType type, vec4 color, float intensity,
                       float range, vec3 fallback) {
  // A node found in the model keeps its own position, and the fallback is used only for a new
  // object. Colour, intensity and range come from the arguments in both cases. A Light is added
  // each time, so calling this twice for one node gives it two.
  GameObject* o = world.Find(node);
  if (!o) {
    o = &world.CreateObject(node);
    o->transform.SetPosition(fallback);
  }
  auto& light = o->AddComponent<Light>();
  light.type = type;
  light.color = color;
  light.intensity = intensity;
  light.range = range;
  return *o;
}

}  // namespace

// The name serves as the material's name and as the file's: "Noon" loads textures/Sky/Noon.png.
// Every call returns a new material, which is how SkyPlaneFollowsSky can tell that the sky has
// changed, while the texture comes from the cache.
std::shared_ptr<Material> SkyMaterial(const char* name) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->look = Look::Sky;
  m->mainTexture = Texture::LoadCached(AssetPath(fmt::format("textures/Sky/{}.png", name)));
  return m;
}

// The language the pictures with words are built in: the saved one, or the
// device's for a first start.
CameraRig BuildCameraRig(World& world, const char* rigName, vec3 position, vec3 eulerAngles) {
  // The main camera is a child of the rig, but the physics target is a separate object, so forces
  // and collisions move the target and not the camera. Both start at the same position and angles.
  // The returned pointers refer to objects that belong to the world.
  CameraRig c;
  c.rig = &world.CreateObject(rigName);
  c.rig->transform.SetPosition(position);
  c.rig->transform.SetEulerAngles(eulerAngles);
  GameObject& camera = world.CreateObject("Main Camera", c.rig);
  camera.tag = "MainCamera";
  auto& cam = camera.AddComponent<Camera>();
  cam.fieldOfView = 60.0f;
  cam.nearClipPlane = 0.05f;
  cam.farClipPlane = 120.0f;
  // Leaves out the interface and the overlay layer; the second camera below draws the overlay.
  cam.cullingMask = ~((1u << LAYER_UI) | (1u << LAYER_OVERLAY));
  cam.backgroundColor = {0.55f, 0.75f, 0.95f, 1.0f};
  camera.AddComponent<AudioListener>();
  c.main = &cam;

  GameObject& target = world.CreateObject("CamTarget");
  target.layer = LAYER_CAMERA;
  target.transform.SetPosition(position);
  target.transform.SetEulerAngles(eulerAngles);
  target.AddComponent<SphereCollider>().radius = 0.3f;
  auto& body = target.AddComponent<Rigidbody>();
  body.mass = 1.0f;
  body.useGravity = false;
  // The target floats without gravity, does not spin when it bumps into something, and the drag
  // brings it to rest once nothing pushes it.
  body.freezeRotation = true;
  body.drag = 3.0f;
  c.target = &target;
  c.targetBody = &body;

  GameObject& overlay = world.CreateObject("Camera2D");
  overlay.transform.SetPosition({0.0f, 0.0f, -100.0f});
  auto& oc = overlay.AddComponent<Camera>();
  oc.orthographic = true;
  oc.orthographicSize = 320.0f;
  oc.nearClipPlane = 0.1f;
  oc.farClipPlane = 200.0f;
  oc.depth = 1.0f;
  // The colour is not cleared, so the room stays visible behind the overlay. This camera therefore
  // has to draw after the main one, which is what its depth is for.
  oc.clearColor = false;
  oc.cullingMask = 1u << LAYER_OVERLAY;
  c.overlay = &oc;
  return c;
}

// A saved number is returned as it is, without a range check. Otherwise the device decides: 1
// Japanese, 3 traditional and 4 simplified Chinese, with Chinese of no stated script counted as
// simplified. Anything else, French for example, gives 2.
int PictureLanguageNo() {
  Engine& engine = Engine::Get();
  if (engine.store().HasKey(DataManager::KEY_LANGUAGE))
    return engine.store().GetInt(DataManager::KEY_LANGUAGE);
  switch (engine.device().Language()) {
    case SystemLanguage::Japanese:
      return 1;
    case SystemLanguage::ChineseTraditional:
      return 3;
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::Chinese:
      return 4;
    default:
      return 2;
  }
}

// ------------------------------------------------------------ managers

void BuildPersistentManagers(World& world) {
  Engine& engine = Engine::Get();
  auto& data = world.CreateObject("DataManager").AddComponent<DataManager>();
  // The manager gets pointers into the service's tables, not copies, so the tables must outlive
  // it. Without the service the pointers are left as they were.
  if (const auto* tables = engine.Service<DataTables>()) {
    data.tutorialData = &tables->tutorialData;
    data.endingData = &tables->endingData;
    data.explainData = &tables->explainData;
    data.wumbleData = &tables->wumbleData;
    data.pointData = &tables->pointData;
  }
  auto& adObject = world.CreateObject("AdManager");
  adObject.AddComponent<AdManager>();
  auto& provider = adObject.AddComponent<AdProvider>();
  provider.BUNNER_ID_ANDROID = "wumbles-banner-android";
  provider.BUNNER_ID_IOS = "wumbles-banner-ios";
  provider.SMART_BUNNER_ID_ANDROID = "wumbles-smart-banner-android";
  provider.SMART_BUNNER_ID_IOS = "wumbles-smart-banner-ios";
  provider.INTERS_ID_ANDROID = "wumbles-inters-android";
  provider.INTERS_ID_IOS = "wumbles-inters-ios";
  provider.REWARD_VIDEO_ID_ANDROID = "wumbles-reward-android";
  provider.REWARD_VIDEO_ID_IOS = "wumbles-reward-ios";
  world.CreateObject("DebugManager").AddComponent<DebugManager>().isDebugMode = engine.debugMode;
  // The advertising overlay speaks the player's language.
  if (auto* overlay = world.FindObjectOfType<ads::AdOverlay>()) {
    const int languageNo = PictureLanguageNo();
    overlay->SetTexts(AdWords(languageNo), LanguageFont(languageNo));
  }
}

// (The bundled faces carry only the characters the game uses: the words are
// chosen from those, a seconds mark standing for the missing 秒.)
ads::AdTexts AdWords(int languageNo) {
  // English returns an empty value, so its words are the defaults of AdTexts. Japanese leaves the
  // switch for the return at the end, which also takes any value without a case. Translations must
  // keep the {} in rewardIn, where the seconds go.
  switch (LanguageEnglishFirst(languageNo)) {
    case Language::English:
      return {};
    case Language::Traditional:
      return {.bannerLine = "wumbles — 可愛的溫布住進你的房間",
              .cardLine = "圓滾滾的小傢伙，住在溫暖的房間裡。",
              .adBadge = "AD",
              .testBadge = "AD 試用",
              .rewardIn = "{}″後就能拿到禮物",
              .rewardEarned = "拿到禮物了！"};
    case Language::Simplified:
      return {.bannerLine = "wumbles — 可爱的温布住进你的房间",
              .cardLine = "圆滚滚的小家伙，住在温暖的房间里。",
              .adBadge = "AD",
              .testBadge = "AD 试用",
              .rewardIn = "{}″后就能拿到礼物",
              .rewardEarned = "拿到礼物了！"};
    case Language::Japanese:
      break;
  }
  return {.bannerLine = "wumbles — おへやでのんびり放置ゲーム",
          .cardLine = "まるくてちいさな なかまたちと、あたたかいおへやで。",
          .adBadge = "広告",
          .testBadge = "テスト広告",
          .rewardIn = "あと {} びょうで ごほうび！",
          .rewardEarned = "ごほうびゲット！"};
}

std::shared_ptr<text::Font> LanguageFont(int languageNo) {
  // Uses the same mapping as AdWords, so the words get a face that has their characters. English
  // has no case and shares the Japanese face.
  switch (LanguageEnglishFirst(languageNo)) {
    case Language::Traditional:
      return text::Font::Bundled(text::Font::Face::TraditionalChinese);
    case Language::Simplified:
      return text::Font::Bundled(text::Font::Face::SimplifiedChinese);
    default:
      return text::Font::Bundled(text::Font::Face::Japanese);
  }
}

// Music and effects get a source each on the same object, so an effect does not cut off the music;
// only the music's source is set to loop.
void BuildSoundManager(World& world) {
  auto& object = world.CreateObject("SoundManager");
  auto& sound = object.AddComponent<SoundManager>();
  auto& bgm = object.AddComponent<AudioSource>();
  bgm.loop = true;
  sound.audioBGM = &bgm;
  sound.audioSE = &object.AddComponent<AudioSource>();
  // Pairs a field of SoundManager with its file. A new sound needs a row here, or its field stays
  // unloaded.
  const struct {
    SoundClip SoundManager::*slot;
    const char* path;
  } clips[] = {
      {&SoundManager::BGM_title, "bgm/BGM_title"},
      {&SoundManager::BGM_main, "bgm/BGM_main"},
      {&SoundManager::BGM_god, "bgm/BGM_god"},
      {&SoundManager::BGM_zukan, "bgm/BGM_zukan"},
      {&SoundManager::BGM_orgel, "bgm/BGM_orgel"},
      {&SoundManager::BGM_ending, "bgm/BGM_ending"},
      {&SoundManager::SE_camera, "se/SE_camera"},
      {&SoundManager::SE_coin, "se/SE_coin"},
      {&SoundManager::SE_delete1, "se/SE_delete1"},
      {&SoundManager::SE_delete2, "se/SE_delete2"},
      {&SoundManager::SE_delete3, "se/SE_delete3"},
      {&SoundManager::SE_duck0, "se/SE_duck0"},
      {&SoundManager::SE_duck1, "se/SE_duck1"},
      {&SoundManager::SE_duck2, "se/SE_duck2"},
      {&SoundManager::SE_duck3, "se/SE_duck3"},
      {&SoundManager::SE_duck4, "se/SE_duck4"},
      {&SoundManager::SE_get, "se/SE_get"},
      {&SoundManager::SE_god, "se/SE_god"},
      {&SoundManager::SE_hit_wall, "se/SE_hit_wall"},
      {&SoundManager::SE_horror, "se/SE_horror"},
      {&SoundManager::SE_level_up, "se/SE_level_up"},
      {&SoundManager::SE_levelup, "se/SE_levelup"},
      {&SoundManager::SE_light, "se/SE_light"},
      {&SoundManager::SE_chips, "se/SE_chips"},
      {&SoundManager::SE_sendMessage, "se/SE_sendMessage"},
      {&SoundManager::SE_spray, "se/SE_spray"},
      {&SoundManager::SE_spring1, "se/SE_spring1"},
      {&SoundManager::SE_spring2, "se/SE_spring2"},
      {&SoundManager::SE_spring3, "se/SE_spring3"},
      {&SoundManager::SE_spring4, "se/SE_spring4"},
      {&SoundManager::SE_spring5, "se/SE_spring5"},
      {&SoundManager::SE_switch, "se/SE_switch"},
      {&SoundManager::SE_twinkle, "se/SE_twinkle"},
  };
  // Writes through the member pointer: the first row amounts to sound.BGM_title =
  // Clip("bgm/BGM_title").
  for (const auto& c : clips) sound.*c.slot = Clip(c.path);
}

// ------------------------------------------------------------ the room

Room BuildRoom(World& world) {
  Engine& engine = Engine::Get();
  Room room;
  auto settingsObject = &world.CreateObject("RenderSettings");
  auto& settings = settingsObject->AddComponent<RenderSettings>();
  settings.ambientLight = {0.82f, 0.65f, 0.53f, 1.0f};
  // The hours' light colours are strong (a green-blue sun over a yellow
  // ambient by day): at half their hue the room keeps the time of day's
  // warmth and coolness without an olive cast on the wood and walls.
  settings.lightSaturation = 0.5f;
  settings.skybox = SkyMaterial("Noon");

  if (auto model = engine.resources.LoadNeeded<ModelData>("Room", "the room is left empty")) {
    room.root = &InstantiateModel(world, model, nullptr, RenderedModelOptions(true));
  } else {
    // A magenta floor where the room should be, so that the missing room
    // shows (the console has said which file is missing or broken).
    room.root = &world.CreateObject("Room");
    GameObject& floor = world.CreateObject("RoomStandIn", room.root);
    auto& r = floor.AddComponent<MeshRenderer>();
    r.mesh = Mesh::Plane({24.0f, 24.0f});
    auto material = std::make_shared<Material>();
    material->look = Look::Flat;
    material->color = {1.0f, 0.0f, 1.0f, 1.0f};
    r.sharedMaterial = std::move(material);
  }
  if (GameObject* sky = world.Find("SkyPlane")) sky->AddComponent<SkyPlaneFollowsSky>();

  // The sun's angles and colours follow the clock; the night lights are
  // switched by the lighting.
  room.sun = &PlaceLight(world, "SunLight", LightType::Directional, {1.0f, 0.95f, 0.85f, 1.0f}, 0.5f, 0.0f,
                         {12.0f, 12.0f, -4.0f});
  // The angles are set even when the model has the node, so of the node's own placing only the
  // position counts.
  room.sun->transform.SetEulerAngles({50.0f, -30.0f, 0.0f});
  // Renamed after the lookup; from here on a search for "SunLight" no longer finds it.
  room.sun->name = "Sun";
  room.roomLight = &PlaceLight(world, "RoomLight", LightType::Point, {1.0f, 0.85f, 0.65f, 1.0f}, 1.0f, 22.0f,
                               {0.0f, 8.0f, 0.0f});
  room.tvLight = &PlaceLight(world, "TvLight", LightType::Point, {0.45f, 0.55f, 1.0f, 1.0f}, 1.2f, 9.0f,
                             {-2.3f, 1.75f, -8.9f});
  room.entranceLight = &PlaceLight(world, "EntranceLight", LightType::Point, {1.0f, 0.8f, 0.55f, 1.0f}, 0.6f,
                                   8.0f, {4.7f, 6.2f, 9.2f});
  // Switches off the whole object, not just its Light. The other lights are left on.
  room.tvLight->SetActive(false);
  // Entry 0 is "Curtain1" and entry 3 is "Curtain4". A curtain the model lacks leaves a null
  // entry, so users of the room must check.
  for (int i = 0; i < 4; ++i) room.curtains[i] = world.Find(fmt::format("Curtain{}", i + 1));
  return room;
}

}  // namespace scenes
