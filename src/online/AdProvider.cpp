#include "online/AdProvider.h"

#include "platform/Log.h"
#include "state/Ports.h"

#include <fmt/format.h>

using namespace platform;
using namespace platform::ads;

namespace {

AdRequest GameRequest() { return AdRequest{{"game"}}; }

}  // namespace

AdNetwork& AdProvider::Network() {
  if (!network) {
    Engine& engine = Engine::Get();
    if (AdNetwork* shared = engine.Service<AdNetwork>()) {
      // Kept alive by the engine; the provider only borrows it.
      network = std::shared_ptr<AdNetwork>(std::shared_ptr<AdNetwork>{}, shared);
    } else {
      network = std::make_shared<AdNetwork>();
      engine.SetService(network);
      ownsNetwork = true;
    }
  }
  return *network;
}

void AdProvider::Start() { Init(); }

void AdProvider::Update() {
  // Events of a network of our own arrive from here, on the game's thread.
  if (ownsNetwork) network->Step(Engine::Get().time.unscaledDeltaTime);
}

std::string AdProvider::UnitId(AdKind kind, bool smart) const {
  const DebugSwitch* debug = DebugSwitch::Find();
  if (debug && debug->TestAdMode()) {
    switch (kind) {
      case AdKind::Banner:
        return TEST_BANNER_ID;
      case AdKind::Interstitial:
        return TEST_INTERSTITIAL_ID;
      case AdKind::Rewarded:
        return TEST_REWARDED_ID;
    }
  }
  switch (kind) {
    case AdKind::Banner:
      return smart ? SMART_BUNNER_ID_ANDROID : BUNNER_ID_ANDROID;
    case AdKind::Interstitial:
      return INTERS_ID_ANDROID;
    case AdKind::Rewarded:
      return REWARD_VIDEO_ID_ANDROID;
  }
  return {};
}

void AdProvider::Init() {
  Log::Info("広告の初期化を開始します");
  AdNetwork& ads = Network();
  ads.SetRaiseAdEventsOnUnityMainThread(true);
  ads.Initialize([] {});
  LoadInterstitialAd();
  LoadRewardedAd();
}

void AdProvider::RequestBanner() {
  if (bannerView) {
    bannerView->Show();
    return;
  }
  bannerView = Network().CreateBanner(UnitId(AdKind::Banner), AdSize::Banner, AdPosition::TopRight);
  bannerView->LoadAd(AdRequest{});
}

void AdProvider::RequestSmartBanner() {
  if (smartBannerView) {
    smartBannerView->Show();
    return;
  }
  smartBannerView =
      Network().CreateBanner(UnitId(AdKind::Banner, true), AdSize::SmartBanner, AdPosition::Top);
  smartBannerView->LoadAd(AdRequest{});
}

void AdProvider::HideBanner() {
  if (bannerView) bannerView->Hide();
}

void AdProvider::HideSmartBanner() {
  if (smartBannerView) smartBannerView->Hide();
}

void AdProvider::LoadInterstitialAd() {
  Log::Info("インタースティシャルをロードします");
  if (interstitialAd) {
    interstitialAd->Destroy();
    interstitialAd.reset();
  }
  const Ref<AdProvider> self(this);
  Network().LoadInterstitial(
      UnitId(AdKind::Interstitial), GameRequest(),
      [self](const std::shared_ptr<InterstitialAd>& ad, const std::optional<AdError>& error) {
        AdProvider* provider = self.get();
        if (!provider) return;
        if (!ad || error) {
          Log::Error("インタースティシャル広告の読み込みに失敗しました with error : " +
                     (error ? error->ToString() : std::string()));
          return;
        }
        Log::Info("インタースティシャル広告の読み込みに成功 : " + ad->ResponseInfo());
        provider->interstitialAd = ad;
        provider->RegisterEventHandlers(ad);
      });
}

void AdProvider::LoadRewardedAd() {
  Log::Info("リワード広告をロードします");
  if (rewardedAd) {
    rewardedAd->Destroy();
    rewardedAd.reset();
  }
  const Ref<AdProvider> self(this);
  Network().LoadRewarded(UnitId(AdKind::Rewarded), GameRequest(),
                         [self](const std::shared_ptr<RewardedAd>& ad, const std::optional<AdError>& error) {
                           AdProvider* provider = self.get();
                           if (!provider) return;
                           AdProviderListener* listener = provider->Listener();
                           if (!ad || error) {
                             Log::Error("リワード広告の読み込みに失敗しました with error : " +
                                        (error ? error->ToString() : std::string()));
                             if (listener) listener->RewardedVideoLoaded(false);
                             return;
                           }
                           Log::Info("リワード広告の読み込みに成功 : " + ad->ResponseInfo());
                           if (listener) listener->RewardedVideoLoaded(true);
                           provider->rewardedAd = ad;
                           provider->RegisterEventHandlers(ad);
                         });
}

void AdProvider::RegisterEventHandlers(const std::shared_ptr<InterstitialAd>& ad) {
  const Ref<AdProvider> self(this);
  ad->OnAdPaid = [](AdValue value) {
    Log::Info(fmt::format("インタースティシャル広告で収益が発生しました {0} {1}.", value.value,
                          value.currencyCode));
  };
  ad->OnAdImpressionRecorded = [] { Log::Info("インタースティシャル広告でインプレッションを記録しました"); };
  ad->OnAdClicked = [] { Log::Info("インタースティシャル広告がクリックされました"); };
  ad->OnAdFullScreenContentOpened = [] { Log::Info("インタースティシャル広告が開きました"); };
  ad->OnAdFullScreenContentClosed = [self] {
    Log::Info("インタースティシャル広告を閉じました");
    if (AdProvider* provider = self.get()) provider->LoadInterstitialAd();
  };
  ad->OnAdFullScreenContentFailed = [self](const AdError& error) {
    Log::Error("インタースティシャル広告を開くことができませんでした with error : " + error.ToString());
    if (AdProvider* provider = self.get()) provider->LoadInterstitialAd();
  };
}

void AdProvider::RegisterEventHandlers(const std::shared_ptr<RewardedAd>& ad) {
  const Ref<AdProvider> self(this);
  ad->OnAdPaid = [](AdValue value) {
    Log::Info(fmt::format("リワード広告で収益が発生しました {0} {1}.", value.value, value.currencyCode));
  };
  ad->OnAdImpressionRecorded = [] { Log::Info("リワード広告でインプレッションを記録しました"); };
  ad->OnAdClicked = [] { Log::Info("リワード広告がクリックされました"); };
  ad->OnAdFullScreenContentOpened = [] { Log::Info("リワード広告が開きました"); };
  ad->OnAdFullScreenContentClosed = [self] {
    Log::Info("リワード広告を閉じました");
    AdProvider* provider = self.get();
    if (!provider) return;
    if (provider->isCompletedVideo) {
      provider->isCompletedVideo = false;
      if (AdProviderListener* listener = provider->Listener()) listener->RewardedVideoWatched();
      Log::Info("ここで報酬付与");
    } else {
      Log::Info("報酬は付与しない");
    }
    provider->LoadRewardedAd();
  };
  ad->OnAdFullScreenContentFailed = [self](const AdError& error) {
    Log::Error("リワード広告を開くことができませんでした with error : " + error.ToString());
    if (AdProvider* provider = self.get()) provider->LoadRewardedAd();
  };
}

void AdProvider::ShowInterstitial() {
  if (interstitialAd && interstitialAd->CanShowAd()) {
    interstitialAd->Show();
    Log::Info("インタースティシャル広告を表示する。");
    return;
  }
  LoadInterstitialAd();
  Log::Error("インタースティシャル広告はまだ準備中です。再度リクエスト");
}

void AdProvider::ShowRewardedAd() {
  if (rewardedAd && rewardedAd->CanShowAd()) {
    if (AdProviderListener* listener = Listener()) listener->RewardedVideoLoaded(false);
    const Ref<AdProvider> self(this);
    rewardedAd->Show([self](Reward reward) {
      Log::Info(fmt::format("リワード広告Rewarded ad rewarded the user. Type: {0}, amount: {1}.", reward.type,
                            reward.amount));
      Log::Info("リワード動画の報酬を付与フラグを立てる");
      if (AdProvider* provider = self.get()) provider->isCompletedVideo = true;
    });
    Log::Info("リワード広告を表示する。");
    return;
  }
  LoadRewardedAd();
  Log::Error("イリワード広告はまだ準備中です。再度リクエスト");
}
