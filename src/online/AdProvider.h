#pragma once
// The wrapper of the advertising SDK: initialises it, loads and shows each
// kind of advert, keeps one interstitial and one rewarded video loaded at
// all times and reports what happens in the log. It sits on the
// scene-persistent object of AdManager. The network is the engine's shared
// one when the app provides it; otherwise the provider runs its own and
// delivers its events from its per-frame step.

#include "platform/Object.h"
#include "platform/ads/AdNetwork.h"

#include <memory>
#include <string>

// What the provider tells the advert policy on its object (AdManager): a
// rewarded video loaded or lost, and a video watched to its end and closed.
class AdProviderListener {
 public:
  virtual void RewardedVideoLoaded(bool loaded) = 0;
  virtual void RewardedVideoWatched() = 0;

 protected:
  ~AdProviderListener() = default;
};

class AdProvider : public platform::Behaviour<AdProvider> {
  WUMBLES_COMPONENT(AdProvider)

 public:
  std::string BUNNER_ID_IOS, BUNNER_ID_ANDROID;
  std::string SMART_BUNNER_ID_IOS, SMART_BUNNER_ID_ANDROID;
  std::string INTERS_ID_IOS, INTERS_ID_ANDROID;
  std::string REWARD_VIDEO_ID_IOS, REWARD_VIDEO_ID_ANDROID;
  std::shared_ptr<platform::ads::BannerView> bannerView, smartBannerView;
  std::shared_ptr<platform::ads::InterstitialAd> interstitialAd;
  std::shared_ptr<platform::ads::RewardedAd> rewardedAd;
  bool isCompletedVideo = false;

  void Start() override;
  void Update() override;

  void Init();
  void RequestBanner();
  void RequestSmartBanner();
  void HideBanner();
  void HideSmartBanner();
  void LoadInterstitialAd();
  void LoadRewardedAd();
  void ShowInterstitial();
  void ShowRewardedAd();

  // The network in use (created on first need).
  [[nodiscard]] platform::ads::AdNetwork& Network();

 private:
  void RegisterEventHandlers(const std::shared_ptr<platform::ads::InterstitialAd>& ad);
  void RegisterEventHandlers(const std::shared_ptr<platform::ads::RewardedAd>& ad);
  // The unit id of a kind: this build's (Android ids on the desktop) or the
  // network's test id in test mode.
  [[nodiscard]] std::string UnitId(platform::ads::AdKind kind, bool smart = false) const;

  [[nodiscard]] AdProviderListener* Listener() const { return GetComponent<AdProviderListener>(); }

  std::shared_ptr<platform::ads::AdNetwork> network;
  bool ownsNetwork = false;
};
