/*
 * Drives the adverts and what follows them: banners, interstitials, rewarded videos, their rewards
 * and the window for a video. The show and hide calls pass straight to the AdProvider on the same
 * object. rewardType links a video to its reward: it has to be set before ShowVideo, and
 * GetRewardSequence reads it after its wait. The sequences are coroutines that look up what they
 * need again after waiting, since the scene may have changed in between.
 */
#include "online/AdManager.h"

#include "creatures/WumbleManager.h"
#include "online/AdProvider.h"
#include "online/Ports.h"
#include "platform/Log.h"
#include "presentation/SoundManager.h"
#include "state/ScenePersistence.h"
#include "story/TextManager.h"
#include "world/TimeManager.h"

using namespace platform;

namespace {

// A panel of the room's screen controller by its field, or by its object
// name when the controller was set up without it.
GameObject* PanelOf(const ObjectHandle& field, const char* name) {
  if (GameObject* panel = field.get()) return panel;
  // Each root is tried before its descendants and the first match wins, so the name should be
  // unique in the world. The result is not kept; the search runs again on each call while the
  // field is empty.
  for (GameObject* root : Engine::Get().world.Roots(true)) {
    if (root->name == name) return root;
    if (GameObject* found = root->FindDescendant(name)) return found;
  }
  return nullptr;
}
GameObject* MovieWindowOf(const RoomAdPanels& main) {
  return PanelOf(main.MovieWindowField(), "MovieWindow");
}
GameObject* RewardAdsBtnOf(const RoomAdPanels& main) {
  return PanelOf(main.RewardAdsBtnField(), "RewardAdsBtn");
}

}  // namespace

void AdManager::Awake() { isDuplicate = !KeepFirstInstance(*this, created, "AdManager"); }

void AdManager::Start() {
  if (isDuplicate || Engine::Get().scenes.ActiveScene() != "Main") return;
  if (RoomAdPanels* main = RoomAdPanels::Find())
    if (GameObject* button = RewardAdsBtnOf(*main)) button->SetActive(false);
}

AdProvider* AdManager::Provider() const {
  AdProvider* provider = GetComponent<AdProvider>();
  if (!provider) Log::Error("AdProviderがありません");
  return provider;
}

void AdManager::ShowBanner() {
  if (AdProvider* provider = Provider()) provider->RequestBanner();
}

void AdManager::ShowSmartBanner() {
  if (AdProvider* provider = Provider()) provider->RequestSmartBanner();
}

void AdManager::HideBanner() {
  if (AdProvider* provider = Provider()) {
    provider->HideBanner();
    provider->HideSmartBanner();
  }
}

void AdManager::ShowInters() {
  if (AdProvider* provider = Provider()) provider->ShowInterstitial();
}

Task AdManager::ShowIntersSequence() {
  if (AdProvider* provider = Provider()) provider->HideBanner();
  // Finds the panels afresh on each call, so that nothing fetched before the 1.5 second wait is
  // used after it.
  auto setNotice = [](bool on) {
    if (RoomAdPanels* main = RoomAdPanels::Find())
      if (GameObject* panel = main->IntersAdPanelField().get()) panel->SetActive(on);
  };
  setNotice(true);
  co_await WaitSeconds{1.5f};
  if (AdProvider* provider = Provider()) provider->ShowInterstitial();
  setNotice(false);
}

void AdManager::ShowVideo() {
  if (AdProvider* provider = Provider()) provider->ShowRewardedAd();
}

Task AdManager::GetRewardSequence() {
  co_await WaitSeconds{0.5f};
  switch (rewardType) {
    case RewardType::Time:
      // With nextApperTime at 60, an empty room at 15 seconds goes to 65 and the next wumble is
      // due at once; Update cuts any excess at its cap.
      if (WumbleManager* wumbles = WumbleManager::Instance()) wumbles->countUp += 50.0f;
      if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(sound->SE_coin);
      break;
    case RewardType::Wand:
      if (TextManager* texts = TextManager::Instance()) texts->DisplayText(80, 83);
      break;
    case RewardType::Test:
      break;
  }
}

Task AdManager::ResumeBGMSequence() {
  co_await WaitSeconds{0.5f};
  SoundManager* sound = SoundManager::Instance();
  AudioSource* bgm = sound ? sound->audioBGM.get() : nullptr;
  // Music that is already playing is not started over, and a music setting of 0 keeps it silent.
  if (bgm && !bgm->isPlaying() && SoundManager::BgmSetting() > 0.0f) bgm->Play();
}

void AdManager::ShowMovieWindow() {
  RoomAdPanels* main = RoomAdPanels::Find();
  GameObject* window = main ? MovieWindowOf(*main) : nullptr;
  if (!window) return;
  // A second call closes the window. Its scale goes back to 1 because a close during the 0.4
  // second growth could leave it partly grown.
  if (window->ActiveSelf()) {
    window->transform.SetLocalScale(vec3(1.0f));
    window->SetActive(false);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(sound->SE_duck4);
    return;
  }
  if (RoomItemWindow* items = RoomItemWindow::Find()) items->OpenCloseItemWindow(false);
  if (TimeManager* time = TimeManager::Instance()) time->UpdateMovieTime();
  canWacthMovie = false;
  // main cannot be null here, as window is only found through it.
  if (GameObject* button = RewardAdsBtnOf(*main)) button->SetActive(false);
  window->SetActive(true);
  TweenOptions options;
  options.time = 0.4f;
  options.ease = Ease::EaseOutBack;
  const vec3 own = window->transform.LocalScale();
  Engine::Get().tweens.ScaleFrom(*window, vec3(0.5f, 0.5f, own.z), options);
}

void AdManager::RegisterMethods(MethodTable<AdManager>& t) {
  t.Add("ShowBanner", &AdManager::ShowBanner);
  t.Add("ShowSmartBanner", &AdManager::ShowSmartBanner);
  t.Add("HideBanner", &AdManager::HideBanner);
  t.Add("ShowInters", &AdManager::ShowInters);
  t.Add("ShowVideo", &AdManager::ShowVideo);
  t.Add("ShowMovieWindow", &AdManager::ShowMovieWindow);
}
