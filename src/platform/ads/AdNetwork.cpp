/*
 * Simulates an ad service on a clock of its own. Requests and shows change state at once but
 * report through Post, which queues a callback with a due time; Step moves the clock on and runs
 * what is due, so no callback runs inside the call that caused it. A load's outcome is drawn when
 * it is asked for and only delivered later. One full-screen ad at a time sits in onScreen, from
 * BeginShow until Close, and Showing derives the overlay's view from it.
 */
#include "platform/ads/AdNetwork.h"

#include <algorithm>

namespace platform::ads {
namespace {
constexpr int kInvalidRequest = 1;
constexpr int kInternalError = 2;
constexpr int kNoFill = 3;
}  // namespace

// The generator takes its seed here only; changing settings.seed later does not restart the
// sequence.
AdNetwork::AdNetwork(NetworkSettings s) : settings(s), rng(s.seed) {}

bool FullScreenAd::IsTest() const { return unitId == TEST_INTERSTITIAL_ID || unitId == TEST_REWARDED_ID; }

std::string FullScreenAd::ResponseInfo() const {
  return "Adapter: wumbles-house, ResponseId: house-" + std::to_string(serial) + (IsTest() ? " (test)" : "");
}

void FullScreenAd::ShowFullScreen(std::function<void(Reward)> onReward) {
  network.BeginShow(shared_from_this(), std::move(onReward));
}

void BannerView::LoadAd(const AdRequest&) {
  ++network.loadsRequested[static_cast<int>(AdKind::Banner)];
  network.requestedUnits.push_back(unitId);
  // The result is fixed now, so a change of settings during the wait does not affect this load.
  const auto error = network.DrawLoadResult(unitId);
  // The game may let the banner go before the answer comes: hold it weakly.
  network.Post(network.settings.loadSeconds, [weak = weak_from_this(), error] {
    const auto self = weak.lock();
    if (!self || self->destroyed) return;
    if (error) {
      if (self->OnBannerAdLoadFailed) self->OnBannerAdLoadFailed(*error);
      return;
    }
    self->loaded = true;
    if (self->OnBannerAdLoaded) self->OnBannerAdLoaded();
  });
}

void AdNetwork::Post(double delay, std::function<void()> run) {
  // A negative delay counts as zero. nextOrder keeps callbacks with the same due time in the order
  // they were posted.
  pending.push_back({now + std::max(0.0, delay), nextOrder++, std::move(run)});
}

void AdNetwork::Initialize(std::function<void()> onComplete) {
  Post(0.1, [this, onComplete = std::move(onComplete)] {
    initialized = true;
    if (onComplete) onComplete();
  });
}

std::optional<AdError> AdNetwork::DrawLoadResult(const std::string& unitId) {
  // An empty id fails before the other checks, so it uses up neither a forced failure nor a random
  // draw.
  if (unitId.empty()) return AdError{kInvalidRequest, "Invalid request: the ad unit id is empty."};
  if (settings.failNextLoads > 0) {
    --settings.failNextLoads;
    return AdError{kNoFill, "No fill."};
  }
  // With a rate of zero no number is drawn and the generator's sequence stays where it was. A rate
  // of 0.25 fails draws below 0.25.
  if (settings.failRate > 0) {
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    if (draw(rng) < settings.failRate) return AdError{kNoFill, "No fill."};
  }
  return std::nullopt;
}

std::shared_ptr<BannerView> AdNetwork::CreateBanner(const std::string& unitId, AdSize size,
                                                    AdPosition position) {
  // The constructor is private, so make_shared can't reach it. The network keeps only a weak
  // pointer, and the caller's pointer decides how long the banner lives.
  std::shared_ptr<BannerView> banner(new BannerView(*this, unitId, size, position));
  banners.push_back(banner);
  return banner;
}

void AdNetwork::LoadInterstitial(
    const std::string& unitId, const AdRequest&,
    std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)> done) {
  ++loadsRequested[static_cast<int>(AdKind::Interstitial)];
  requestedUnits.push_back(unitId);
  const auto error = DrawLoadResult(unitId);
  std::shared_ptr<InterstitialAd> ad;
  // Only a successful load takes a serial number, and both full-screen kinds share the counter. On
  // failure done gets a null ad together with the error.
  if (!error) ad.reset(new InterstitialAd(*this, AdKind::Interstitial, unitId, ++serial));
  Post(settings.loadSeconds, [ad, error, done = std::move(done)] { done(ad, error); });
}

void AdNetwork::LoadRewarded(const std::string& unitId, const AdRequest&,
                             std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)> done) {
  ++loadsRequested[static_cast<int>(AdKind::Rewarded)];
  requestedUnits.push_back(unitId);
  const auto error = DrawLoadResult(unitId);
  std::shared_ptr<RewardedAd> ad;
  if (!error) ad.reset(new RewardedAd(*this, AdKind::Rewarded, unitId, ++serial));
  Post(settings.loadSeconds, [ad, error, done = std::move(done)] { done(ad, error); });
}

void AdNetwork::BeginShow(std::shared_ptr<FullScreenAd> ad, std::function<void(Reward)> onReward) {
  std::optional<AdError> error;
  if (!ad->CanShowAd())
    error = AdError{kInternalError, "The ad has already been shown or was destroyed."};
  else if (onScreen)
    error = AdError{kInternalError, "Another full-screen ad is being shown."};
  else if (settings.failNextShow) {
    settings.failNextShow = false;
    error = AdError{kInternalError, "The ad could not be presented."};
  }
  if (error) {
    Post(0, [ad, e = *error] {
      if (!ad->destroyed && ad->OnAdFullScreenContentFailed) ad->OnAdFullScreenContentFailed(e);
    });
    return;
  }
  ad->shown = true;
  // Set before the opened event goes out, so Showing reports the ad at once and a second show is
  // refused in the meantime.
  onScreen = OnScreen{ad, std::move(onReward), now, false};
  Post(0, [ad] {
    if (ad->destroyed) return;
    if (ad->OnAdFullScreenContentOpened) ad->OnAdFullScreenContentOpened();
    if (ad->OnAdImpressionRecorded) ad->OnAdImpressionRecorded();
    // 1200 micros is 0.0012 yen. Test ads report no payment.
    if (ad->OnAdPaid && !ad->IsTest()) ad->OnAdPaid(AdValue{1200, "JPY"});
  });
}

std::optional<ShowingAd> AdNetwork::Showing() const {
  if (!onScreen) return std::nullopt;
  const FullScreenAd& ad = *onScreen->ad;
  const double elapsed = now - onScreen->started;
  const bool rewarded = ad.kind == AdKind::Rewarded;
  // A rewarded ad can be closed from the start; an interstitial has to be up for
  // interstitialCloseAfter seconds first.
  return ShowingAd{ad.kind,
                   ad.IsTest(),
                   elapsed,
                   rewarded ? settings.videoSeconds : 0.0,
                   rewarded || elapsed >= settings.interstitialCloseAfter,
                   onScreen->rewarded};
}

std::vector<std::shared_ptr<BannerView>> AdNetwork::BannersShown() const {
  std::vector<std::shared_ptr<BannerView>> out;
  for (const auto& weak : banners)
    if (auto b = weak.lock(); b && b->IsVisible()) out.push_back(b);
  return out;
}

void AdNetwork::Close() {
  const auto showing = Showing();
  if (!showing || !showing->canClose) return;
  // Keeps the ad alive for the closed event after onScreen lets go of it. Closing a video early
  // also drops its reward callback here.
  auto ad = onScreen->ad;
  onScreen.reset();
  Post(0, [ad] {
    if (!ad->destroyed && ad->OnAdFullScreenContentClosed) ad->OnAdFullScreenContentClosed();
  });
}

void AdNetwork::Click() {
  if (!onScreen) return;
  auto ad = onScreen->ad;
  Post(0, [ad] {
    if (!ad->destroyed && ad->OnAdClicked) ad->OnAdClicked();
  });
}

void AdNetwork::Step(float realSeconds) {
  now += realSeconds;
  // A video watched to its end earns its reward before it may be closed.
  if (onScreen && onScreen->ad->kind == AdKind::Rewarded && !onScreen->rewarded &&
      now - onScreen->started >= settings.videoSeconds) {
    onScreen->rewarded = true;
    // The callback is copied into the queue, so closing the ad can't lose an earned reward. It is
    // due now and therefore runs later in this same Step.
    if (auto onReward = onScreen->onReward) Post(0, [onReward] { onReward(Reward{}); });
  }
  // Callbacks may post more; those wait for their own time.
  std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  // The due entries are moved out before any of them runs, because a callback may call Post and
  // change pending. Even one posted with no delay then waits for the next Step.
  std::vector<Pending> due;
  while (!pending.empty() && pending.front().due <= now) {
    due.push_back(std::move(pending.front()));
    pending.pop_front();
  }
  for (auto& p : due) p.run();
}

void AdNetwork::Flush() {
  // A callback may post another, so one pass may not empty the queue; the limit of 100 ends a
  // chain that keeps posting. Each pass moves the clock to the latest due time, which can also
  // bring a running video to its end.
  for (int guard = 0; guard < 100 && !pending.empty(); ++guard) {
    double latest = now;
    for (const auto& p : pending) latest = std::max(latest, p.due);
    Step(static_cast<float>(latest - now));
  }
}

}  // namespace platform::ads
