#include "online/AdManager.h"

#include "creatures/WumbleManager.h"
#include "online/AdProvider.h"
#include "platform/Log.h"
#include "presentation/SoundManager.h"
#include "room/MainScript.h"
#include "state/ScenePersistence.h"
#include "story/TextManager.h"

using namespace platform;

void AdManager::Awake() { isDuplicate = !KeepFirstInstance(*this, created, "AdManager"); }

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
  auto setNotice = [](bool on) {
    if (MainScript* main = MainScript::Instance())
      if (GameObject* panel = main->IntersAdPanel.get()) panel->SetActive(on);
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
  if (bgm && !bgm->isPlaying() && SoundManager::BgmSetting() > 0.0f) bgm->Play();
}

void AdManager::RegisterMethods(MethodTable<AdManager>& t) {
  t.Add("ShowBanner", &AdManager::ShowBanner);
  t.Add("ShowSmartBanner", &AdManager::ShowSmartBanner);
  t.Add("HideBanner", &AdManager::HideBanner);
  t.Add("ShowInters", &AdManager::ShowInters);
  t.Add("ShowVideo", &AdManager::ShowVideo);
}
