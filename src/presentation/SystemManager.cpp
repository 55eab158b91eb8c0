#include "presentation/SystemManager.h"

#include "platform/Log.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "presentation/Ports.h"
#include "presentation/SoundManager.h"
#include "presentation/TransitionManager.h"
#include "state/DataManager.h"

#include <algorithm>
#include <vector>

using namespace platform;

namespace {

// The room's quit panel as the screen controller holds it, or by its object
// name when the controller was set up without it.
GameObject* QuitPanelOf(const RoomQuitPanel& main) {
  if (GameObject* panel = main.QuitPanel()) return panel;
  for (GameObject* root : Engine::Get().world.Roots(true)) {
    if (root->name == "QuitAppPanel") return root;
    if (GameObject* found = root->FindDescendant("QuitAppPanel")) return found;
  }
  return nullptr;
}

// The share of a fade that has passed; a fade of no length is over at once.
float Progress(float t, float length) { return length > 0.0f ? std::clamp(t / length, 0.0f, 1.0f) : 1.0f; }

float FrameSeconds() { return Engine::Get().time.deltaTime; }

void PlaySendMessage() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(sound->SE_sendMessage);
}

}  // namespace

void SystemManager::ChangeScean(const std::string& _nextScean) { Change(_nextScean, false); }

void SystemManager::Change(const std::string& next, bool allowSame) {
  Engine& engine = Engine::Get();
  const std::string current = engine.scenes.ActiveScene();
  if (current == "Main") {
    Log::Info("<color=aqua>経過時間を保存</color> at ChangeScean SystemManager");
    if (DataManager* data = DataManager::Instance()) data->SaveCountUp();
  }
  PlaySendMessage();
  if (!allowSame && current != "Title" && next == current) {
    Log::Info("同シーンのため遷移なし");
    return;
  }
  // A scene this build does not have would leave the player under a closed
  // cover in a room that never goes away: the change stops here instead.
  if (!engine.scenes.Has(next)) {
    Log::Error("シーン " + next + " がないため遷移なし");
    return;
  }

  if (current == "Main") {
    if (Banner* ads = Banner::Find()) ads->HideBanner();
    CreditHeartsOnScreen();
  } else if (current == "Zukan") {
    if (Banner* ads = Banner::Find()) ads->HideBanner();
  }
  engine.resources.UnloadUnusedAssets();

  if (TransitionManager* transition = TransitionManager::Instance())
    StartCoroutine(transition->AnimTransition(false));
  StartCoroutine(LoadNextLevel(next));
}

void SystemManager::CreditHeartsOnScreen() {
  World& world = Engine::Get().world;
  // The touch manager's heart box (a room set up without one: by its name).
  const RoomHeartBox* touch = world.FindObjectOfType<RoomHeartBox>();
  GameObject* box = touch && touch->HeartBoxObject() ? touch->HeartBoxObject() : world.Find("HeartBox");
  if (!box) return;
  DataManager* data = DataManager::Instance();
  if (!data) return;
  // Copied: switching a heart on may wake components that change the tree.
  const std::vector<GameObject*> hearts = box->Children();
  for (GameObject* heart : hearts) {
    if (heart->IsDestroyRequested()) continue;
    // A swiped heart has paid already and is on its way to the counter; a
    // heart paid here counts as swiped, so a second change during the wait
    // does not pay it again.
    SwipeableHeart* script = heart->GetComponent<SwipeableHeart>();
    if (script && script->Swiped()) continue;
    if (script) script->MarkSwiped();
    data->AddPoint();
    heart->SetActive(true);
  }
}

Task SystemManager::LoadNextLevel(std::string _scean) {
  co_await WaitSeconds{1.0f};
  Engine::Get().scenes.LoadScene(_scean);
}

void SystemManager::ChangeLanguage(int no) {
  SettingsStore& store = Engine::Get().store();
  if (store.GetInt(DataManager::KEY_LANGUAGE) == no) return;
  store.SetInt(DataManager::KEY_LANGUAGE, no);
  store.Save();
  if (Engine::Get().scenes.Has("Title")) {
    ChangeScean("Title");
    return;
  }
  // Without a title scene the room is rebuilt in the new language instead.
  Log::Warning("Titleシーンがないため Main を読み直します");
  Change("Main", true);
}

std::string SystemManager::StringTranslationText(const std::string& jp, const std::string& en,
                                                 const std::string& tw, const std::string& cn) {
  switch (Engine::Get().store().GetInt(DataManager::KEY_LANGUAGE)) {
    case 1:
      return jp;
    case 3:
      return tw;
    case 4:
      return cn;
    default:
      return en;
  }
}

void SystemManager::QuitApp() { Engine::Get().device().Quit(); }

void SystemManager::OpenQuitAppPanel() {
  RoomQuitPanel* main = RoomQuitPanel::Find();
  GameObject* panel = main ? QuitPanelOf(*main) : nullptr;
  if (!panel) return;
  Banner* ads = Banner::Find();
  if (panel->ActiveSelf()) {
    panel->SetActive(false);
    if (ads) ads->ShowBanner();
  } else {
    panel->SetActive(true);
    if (ads) ads->HideBanner();
  }
}

bool SystemManager::IsHitUI() {
  Engine& engine = Engine::Get();
  const Input& input = engine.input;
  // A phone has a pointer only while a finger touches it: with none, there
  // is nothing over the interface (and no walk of the whole interface).
  if (!input.PointerDown() && !input.PointerHeld() && !input.PointerUp()) return false;
  // The touch, the camera, the tutorial and the event system ask in the
  // same frame: the event system works the answer out once per frame and
  // pointer position and every one of them reads it.
  const vec2 point = input.PointerPosition();
  if (auto* events = ui::EventSystem::Current(engine.world)) return events->HitAt(point).any;
  // A scene without an event system keeps an answer of its own.
  struct Answer {
    uint64_t engine = 0;
    int64_t frame = -1;
    vec2 point{0.0f};
    bool hit = false;
  };
  static Answer last;
  const auto frame = static_cast<int64_t>(engine.time.frameCount);
  if (last.engine != engine.Id() || last.frame != frame || last.point != point)
    last = {engine.Id(), frame, point, !ui::RaycastAll(engine.world, engine.screen, point).empty()};
  return last.hit;
}

void SystemManager::PopUpPanel(GameObject& panel, bool _isOpen) {
  if (!_isOpen) {
    panel.SetActive(false);
    return;
  }
  panel.SetActive(true);
  TweenOptions options;
  options.time = 0.4f;
  options.ease = Ease::EaseOutBack;
  Engine::Get().tweens.ScaleFrom(panel, vec3(0.8f), options);
}

Task SystemManager::FadeBlack(ObjectHandle imageObject, float fadeTime, float _clearValue, bool display) {
  GameObject* object = imageObject.get();
  const Ref<ui::Image> image(object ? object->GetComponent<ui::Image>() : nullptr);
  if (!image) co_return;
  float t = 0.0f;
  object->SetActive(true);
  if (display) {
    while (t <= fadeTime) {
      ui::Image* img = image.get();
      if (!img) co_return;
      img->color = vec4(0.0f, 0.0f, 0.0f, Progress(t, fadeTime) * _clearValue);
      t += FrameSeconds();
      if (t > fadeTime) img->color.a = _clearValue;
      co_await NextFrame{};
    }
    co_return;
  }
  while (t <= fadeTime) {
    ui::Image* img = image.get();
    if (!img) co_return;
    img->color = vec4(0.0f, 0.0f, 0.0f, _clearValue * (1.0f - Progress(t, fadeTime)));
    t += FrameSeconds();
    co_await NextFrame{};
  }
  if (ui::Image* img = image.get()) {
    img->gameObject().SetActive(false);
    img->color = vec4(0.0f, 0.0f, 0.0f, 1.0f);
  }
}

Task SystemManager::FadeImage(ObjectHandle imageObject, float fadeTime, float waitTime, bool display) {
  co_await WaitSeconds{waitTime};
  GameObject* object = imageObject.get();
  const Ref<ui::Image> image(object ? object->GetComponent<ui::Image>() : nullptr);
  if (!image) co_return;
  float t = 0.0f;
  object->SetActive(true);
  while (t <= fadeTime) {
    ui::Image* img = image.get();
    if (!img) co_return;
    const float f = Progress(t, fadeTime);
    img->color.a = display ? f : 1.0f - f;
    t += FrameSeconds();
    co_await NextFrame{};
  }
  ui::Image* img = image.get();
  if (!img) co_return;
  if (!display) img->gameObject().SetActive(false);
  img->color.a = 1.0f;
}

Task SystemManager::FadeCanvasGroup(Ref<ui::CanvasGroup> canvasGroup, float fadeTime, float waitTime,
                                    bool display) {
  co_await WaitSeconds{waitTime};
  if (!canvasGroup) co_return;
  float t = 0.0f;
  canvasGroup->alpha = 0.0f;
  while (t <= fadeTime) {
    ui::CanvasGroup* group = canvasGroup.get();
    if (!group) co_return;
    const float f = Progress(t, fadeTime);
    group->alpha = display ? f : 1.0f - f;
    t += FrameSeconds();
    co_await NextFrame{};
  }
  if (!display)
    if (ui::CanvasGroup* group = canvasGroup.get()) group->alpha = 0.0f;
}

void SystemManager::RegisterMethods(MethodTable<SystemManager>& t) {
  t.Add("ChangeScean", &SystemManager::ChangeScean);
  t.Add("ChangeLanguage", &SystemManager::ChangeLanguage);
  t.Add("QuitApp", &SystemManager::QuitApp);
  t.Add("OpenQuitAppPanel", &SystemManager::OpenQuitAppPanel);
}
