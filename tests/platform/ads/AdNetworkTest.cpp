// The simulated advertising network: timed loads and failures, the life of
// a full-screen advert, rewards only for videos watched to the end, and
// events delivered from the frame, never from inside the call.

#include "platform/ads/AdNetwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::ads;

namespace {

// Drives the network by hand in steps of a tenth of a second. The adverts' callbacks write to one
// list of events, so tests can compare both what happened and in which order.
class Ads : public ::testing::Test {
 protected:
  Ads() {
    network.settings.loadSeconds = 1.0;
    network.settings.videoSeconds = 5.0;
  }
  void Run(double seconds) {
    // The small margin absorbs rounding: ten additions of 0.1 come to just under 1.0, and without
    // it Run(1.0) would take an eleventh step.
    for (double t = 0; t < seconds - 1e-9; t += 0.1) network.Step(0.1f);
  }
  // Returns null if the load fails. The callback writes to a local by reference, so the answer has
  // to come before the return; 1.1 s covers the 1 s load.
  std::shared_ptr<RewardedAd> LoadVideo() {
    std::shared_ptr<RewardedAd> held;
    network.LoadRewarded(TEST_REWARDED_ID, AdRequest{{"game"}},
                         [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError>) { held = ad; });
    Run(1.1);
    if (held) Watch(*held);
    return held;
  }
  // Must be called before Show, or the first events are missed.
  void Watch(FullScreenAd& ad) {
    ad.OnAdFullScreenContentOpened = [this] { events.push_back("opened"); };
    ad.OnAdImpressionRecorded = [this] { events.push_back("impression"); };
    ad.OnAdFullScreenContentClosed = [this] { events.push_back("closed"); };
    ad.OnAdFullScreenContentFailed = [this](AdError e) { events.push_back("failed: " + e.message); };
    ad.OnAdPaid = [this](AdValue v) { events.push_back("paid " + std::to_string(v.value)); };
  }
  AdNetwork network;
  std::vector<std::string> events;
};

}  // namespace

TEST_F(Ads, LoadsAnswerAfterTheirTimeFromTheFrame) {
  bool answered = false;
  network.LoadInterstitial("unit", {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
    answered = true;
    EXPECT_TRUE(ad);
    EXPECT_FALSE(error);
  });
  EXPECT_FALSE(answered);  // never from inside the call
  Run(0.9);
  EXPECT_FALSE(answered);
  Run(0.2);
  EXPECT_TRUE(answered);
  EXPECT_EQ(network.LoadsRequested(AdKind::Interstitial), 1);
}

TEST_F(Ads, FailuresCarryTheirText) {
  // Only the first request uses this up; the second one succeeds.
  network.settings.failNextLoads = 1;
  std::optional<AdError> first, second, empty;
  network.LoadRewarded("unit", {}, [&](auto, std::optional<AdError> e) { first = e; });
  network.LoadRewarded("unit", {}, [&](auto, std::optional<AdError> e) { second = e; });
  // An empty unit id is refused with a code of its own, although the forced failure is already
  // spent.
  network.LoadRewarded("", {}, [&](auto, std::optional<AdError> e) { empty = e; });
  // Brings the waiting answers at once, without running through the load time.
  network.Flush();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->ToString(), "Code 3: No fill.");
  EXPECT_FALSE(second);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->code, 1);

  // A fail rate of one fails everything; the draws are repeatable by seed.
  network.settings.failRate = 1.0;
  int failed = 0;
  for (int i = 0; i < 5; ++i)
    network.LoadInterstitial("unit", {}, [&](auto, std::optional<AdError> e) { failed += e ? 1 : 0; });
  network.Flush();
  EXPECT_EQ(failed, 5);
}

TEST_F(Ads, AVideoWatchedToTheEndEarnsItsReward) {
  auto video = LoadVideo();
  ASSERT_TRUE(video);
  ASSERT_TRUE(video->CanShowAd());
  int rewards = 0;
  video->Show([&](Reward) { ++rewards; });
  // The advert is spent as soon as Show is called, before any frame has opened it.
  EXPECT_FALSE(video->CanShowAd());
  Run(0.1);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression"}));  // test adverts earn nothing
  ASSERT_TRUE(network.Showing());
  EXPECT_TRUE(network.Showing()->test);
  // 4.9 s of the 5 s video have now run, so no reward yet; the next 0.2 s pass the end.
  Run(4.8);
  EXPECT_EQ(rewards, 0);
  Run(0.2);
  EXPECT_EQ(rewards, 1);
  // Earning the reward does not close the advert: it stays up until Close.
  EXPECT_TRUE(network.Showing()->rewardEarned);
  network.Close();
  Run(0.1);
  EXPECT_EQ(events.back(), "closed");
  EXPECT_FALSE(network.Showing());
  EXPECT_EQ(rewards, 1);
}

TEST_F(Ads, AVideoClosedEarlyEarnsNothing) {
  auto video = LoadVideo();
  int rewards = 0;
  video->Show([&](Reward) { ++rewards; });
  Run(2.0);
  network.Close();
  // Runs well past the moment the video would have ended, so a reward that was merely late would
  // be caught too.
  Run(10.0);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(events.back(), "closed");
}

TEST_F(Ads, AnAdvertShowsOnceAndAFailedShowSaysWhy) {
  auto video = LoadVideo();
  video->Show(nullptr);
  Run(0.1);
  network.Close();
  Run(0.1);
  video->Show(nullptr);  // already shown
  Run(0.1);
  // A refused show is reported through the failure callback, from the frame like the other events.
  EXPECT_EQ(events.back(), "failed: The ad has already been shown or was destroyed.");

  auto another = LoadVideo();
  // Applies to a freshly loaded advert, so the failure cannot come from its having been shown
  // before.
  network.settings.failNextShow = true;
  another->Show(nullptr);
  Run(0.1);
  EXPECT_EQ(events.back(), "failed: The ad could not be presented.");
  EXPECT_FALSE(network.Showing());
}

TEST_F(Ads, AnInterstitialClosesOnlyOnceItsButtonWorks) {
  network.settings.interstitialCloseAfter = 2.0;
  std::shared_ptr<InterstitialAd> ad;
  network.LoadInterstitial("house-unit", {}, [&](auto a, auto) { ad = a; });
  network.Flush();
  ASSERT_TRUE(ad);
  Watch(*ad);
  ad->Show();
  Run(1.0);
  // Only 1 s of the 2 s have passed, so this close is ignored. The second one comes at 2.1 s and
  // works.
  network.Close();
  EXPECT_TRUE(network.Showing());
  Run(1.1);
  network.Close();
  Run(0.1);
  // This unit is not a test one, so unlike the test video above it reports a payment after its
  // impression.
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 1200", "closed"}));
}

TEST_F(Ads, BannersShowOnceLoadedAndHideAndShow) {
  auto banner = network.CreateBanner(TEST_BANNER_ID, AdSize::Banner, AdPosition::TopRight);
  bool loaded = false;
  banner->OnBannerAdLoaded = [&] { loaded = true; };
  banner->LoadAd({});
  EXPECT_TRUE(network.BannersShown().empty());
  // Loading is enough to show a banner; Show is needed only after Hide.
  network.Flush();
  EXPECT_TRUE(loaded);
  ASSERT_EQ(network.BannersShown().size(), 1u);
  banner->Hide();
  EXPECT_TRUE(network.BannersShown().empty());
  banner->Show();
  EXPECT_EQ(network.BannersShown().size(), 1u);
  EXPECT_EQ(network.RequestedUnits().back(), TEST_BANNER_ID);
}

TEST_F(Ads, DestroyedAdvertsFallSilent) {
  std::shared_ptr<InterstitialAd> ad;
  network.LoadInterstitial("unit", {}, [&](auto a, auto) { ad = a; });
  network.Flush();
  Watch(*ad);
  ad->Show();
  // No frame has run since Show, so the opening is still on its way and must be dropped.
  ad->Destroy();
  network.Flush();
  EXPECT_TRUE(events.empty());
}

TEST_F(Ads, ABannerLetGoBeforeItsLoadAnswersIsForgotten) {
  // The advert manager destroys its banner and drops it to make a new one.
  bool loaded = false;
  {
    auto banner = network.CreateBanner(TEST_BANNER_ID, AdSize::Banner, AdPosition::Bottom);
    banner->OnBannerAdLoaded = [&] { loaded = true; };
    banner->LoadAd({});
    // The handle goes at the end of this block, before the answer is due. The flag is declared
    // outside because the callback refers to it.
    banner->Destroy();
  }
  network.Flush();
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(network.BannersShown().empty());
}
