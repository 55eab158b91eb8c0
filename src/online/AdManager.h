#pragma once
// The advert policy that the game calls: banners, the reward that the next
// rewarded video is for and its granting, the short notice before an
// interstitial and the room's movie window. It outlives scene changes and shares its object with the
// AdProvider, which talks to the advertising SDK.

#include "creatures/Ports.h"
#include "online/AdProvider.h"
#include "platform/Coroutine.h"
#include "state/Ports.h"
#include "state/SceneSingleton.h"

#include <cstdint>

enum class RewardType : int32_t { Wand = 0, Time = 1, Test = 2 };

class AdManager : public SceneSingleton<AdManager>,
                  public Banner,
                  public WaitAdverts,
                  public AdProviderListener {
  WUMBLES_COMPONENT(AdManager)

 public:
  bool isLoadedReward = false;
  RewardType rewardType = RewardType::Wand;
  static inline bool created = false;
  bool canWacthMovie = false;

  void Awake() override;
  // Once per run: in the room, the rewarded-video button starts hidden.
  void Start() override;

  void ShowBanner() override;
  [[nodiscard]] bool RewardReady() const override { return isLoadedReward; }
  // The rewarded video that cuts the wait for the next wumble.
  void ShowTimeVideo() override {
    rewardType = RewardType::Time;
    ShowVideo();
  }
  void ShowSmartBanner();
  void HideBanner() override;
  // Shows an interstitial at once, when one is ready.
  void ShowInters();
  // The notice, 1.5 s, then the interstitial (started after a wumble is
  // sprayed away following a use of the normal compass).
  [[nodiscard]] platform::Task ShowIntersSequence();
  // The caller sets rewardType first.
  void ShowVideo();
  // Waits 0.5 s, then grants the reward of rewardType.
  [[nodiscard]] platform::Task GetRewardSequence();
  // Waits 0.5 s, then starts the music again if it is silent and wanted.
  [[nodiscard]] platform::Task ResumeBGMSequence();
  // Opens the room's movie window (closing the item window, recording the
  // time of the offer, clearing canWacthMovie and hiding the rewarded-video
  // button) with a pop-up scale, or closes it with SE_duck4.
  void ShowMovieWindow();

  void RewardedVideoLoaded(bool loaded) override { isLoadedReward = loaded; }
  void RewardedVideoWatched() override { StartCoroutine(GetRewardSequence()); }

  static void RegisterMethods(platform::MethodTable<AdManager>& t);

 private:
  [[nodiscard]] AdProvider* Provider() const;
  bool isDuplicate = false;
};
