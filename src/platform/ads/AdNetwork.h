#pragma once
// A small advertising network of our own, shaped like a mobile ads SDK:
// banners, full-screen interstitials and rewarded videos, each loaded by an
// ad-unit id and reporting what happens through events. Nothing leaves the
// machine: adverts are the game's own house cards, loads take a set time and
// may fail by a set rate, and every callback is delivered on the game-logic
// thread, from the engine's frame (never from inside the call that caused it).
//
// The player's side of a full-screen advert (the close button, watching a
// video to its end) is driven through Close() and the passing of real time;
// the overlay that draws the adverts reads Showing() and BannersShown().

#include "platform/Engine.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace platform::ads {

// The network's published test ad units: requests with these always get a
// test advert, labelled as such, and are never counted.
inline constexpr const char* TEST_BANNER_ID = "wumbles-ads-test/banner-0001";
inline constexpr const char* TEST_INTERSTITIAL_ID = "wumbles-ads-test/interstitial-0002";
inline constexpr const char* TEST_REWARDED_ID = "wumbles-ads-test/rewarded-0003";

struct AdError {
  int code = 0;
  std::string message;
  [[nodiscard]] std::string ToString() const { return "Code " + std::to_string(code) + ": " + message; }
};

struct AdRequest {
  std::vector<std::string> keywords;
};

struct AdValue {
  int64_t value = 0;  // micros of the currency
  std::string currencyCode = "JPY";
};

struct Reward {
  std::string type = "coins";
  double amount = 1;
};

enum class AdSize { Banner, SmartBanner };
enum class AdPosition { Top, TopRight, Bottom };
enum class AdKind { Banner, Interstitial, Rewarded };

// How the network behaves; tests set these for exact runs.
struct NetworkSettings {
  double loadSeconds = 1.5;             // from a load request to its answer
  double failRate = 0.0;                // chance in 0..1 that a load fails
  int failNextLoads = 0;                // the next loads fail, whatever the rate
  bool failNextShow = false;            // the next full-screen show fails to open
  double videoSeconds = 15.0;           // a rewarded video's length
  double interstitialCloseAfter = 0.0;  // seconds before its close button works
  uint64_t seed = 1;
};

class AdNetwork;

// A full-screen advert: an interstitial or a rewarded video.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  std::function<void(AdValue)> OnAdPaid;
  std::function<void()> OnAdImpressionRecorded;
  std::function<void()> OnAdClicked;
  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(AdError)> OnAdFullScreenContentFailed;

  [[nodiscard]] AdKind Kind() const { return kind; }
  [[nodiscard]] const std::string& UnitId() const { return unitId; }
  [[nodiscard]] bool IsTest() const;
  // Loaded, not yet shown and not destroyed.
  [[nodiscard]] bool CanShowAd() const { return !shown && !destroyed; }
  [[nodiscard]] std::string ResponseInfo() const;
  // Releases the advert; its events stop.
  void Destroy() { destroyed = true; }

 protected:
  FullScreenAd(AdNetwork& network, AdKind kind, std::string unitId, int serial)
      : network(network), kind(kind), unitId(std::move(unitId)), serial(serial) {}
  void ShowFullScreen(std::function<void(Reward)> onReward);
  friend class AdNetwork;

  AdNetwork& network;
  AdKind kind;
  std::string unitId;
  int serial;
  bool shown = false;
  bool destroyed = false;
};

class InterstitialAd final : public FullScreenAd {
 public:
  void Show() { ShowFullScreen(nullptr); }

 private:
  using FullScreenAd::FullScreenAd;
  friend class AdNetwork;
};

class RewardedAd final : public FullScreenAd {
 public:
  // onReward is called once the player has watched the video to its end.
  void Show(std::function<void(Reward)> onReward) { ShowFullScreen(std::move(onReward)); }

 private:
  using FullScreenAd::FullScreenAd;
  friend class AdNetwork;
};

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  std::function<void()> OnBannerAdLoaded;
  std::function<void(AdError)> OnBannerAdLoadFailed;

  void LoadAd(const AdRequest& request);
  void Show() { visible = true; }
  void Hide() { visible = false; }
  void Destroy() { destroyed = true; }
  [[nodiscard]] bool IsVisible() const { return visible && loaded && !destroyed; }
  [[nodiscard]] bool IsLoaded() const { return loaded; }
  [[nodiscard]] AdSize Size() const { return size; }
  [[nodiscard]] AdPosition Position() const { return position; }
  [[nodiscard]] const std::string& UnitId() const { return unitId; }

 private:
  BannerView(AdNetwork& network, std::string unitId, AdSize size, AdPosition position)
      : network(network), unitId(std::move(unitId)), size(size), position(position) {}
  friend class AdNetwork;
  AdNetwork& network;
  std::string unitId;
  AdSize size;
  AdPosition position;
  bool visible = true;  // a new banner shows once it has loaded
  bool loaded = false;
  bool destroyed = false;
};

// What a full-screen advert shows right now.
struct ShowingAd {
  AdKind kind;
  bool test;
  double elapsed;     // real seconds on screen
  double length;      // video length (0 for interstitials)
  bool canClose;      // the close button works
  bool rewardEarned;  // the video was watched to its end
};

class AdNetwork final : public FrameStage {
 public:
  explicit AdNetwork(NetworkSettings settings = {});

  NetworkSettings settings;

  // The SDK's start-up; onComplete runs from a later frame.
  void Initialize(std::function<void()> onComplete);
  [[nodiscard]] bool Initialized() const { return initialized; }
  // Events are always delivered on the game-logic thread; this records the ask.
  void SetRaiseAdEventsOnUnityMainThread(bool on) { mainThreadEvents = on; }
  void SetiOSAppPauseOnBackground(bool on) { pauseOnFullScreen = on; }

  std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position);
  void LoadInterstitial(const std::string& unitId, const AdRequest& request,
                        std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)> done);
  void LoadRewarded(const std::string& unitId, const AdRequest& request,
                    std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)> done);

  // The player's hand on the advert on screen.
  void Close();  // the close button (ignored while it does not work yet)
  void Click();  // a tap on the advert itself

  [[nodiscard]] std::optional<ShowingAd> Showing() const;
  [[nodiscard]] std::vector<std::shared_ptr<BannerView>> BannersShown() const;
  [[nodiscard]] int LoadsRequested(AdKind kind) const { return loadsRequested[static_cast<int>(kind)]; }
  [[nodiscard]] std::vector<std::string> RequestedUnits() const { return requestedUnits; }

  // Delivers the callbacks that are due; the engine calls it every frame
  // with real seconds.
  void Step(float realSeconds) override;
  // Delivers everything still pending, whatever its time (tests).
  void Flush();

 private:
  friend class FullScreenAd;
  friend class BannerView;
  struct Pending {
    double due;
    uint64_t order;
    std::function<void()> run;
  };
  void Post(double delay, std::function<void()> run);
  [[nodiscard]] std::optional<AdError> DrawLoadResult(const std::string& unitId);
  void BeginShow(std::shared_ptr<FullScreenAd> ad, std::function<void(Reward)> onReward);

  double now = 0;
  uint64_t nextOrder = 0;
  std::deque<Pending> pending;
  std::mt19937_64 rng;
  bool initialized = false;
  bool mainThreadEvents = false;
  bool pauseOnFullScreen = false;
  int serial = 0;
  int loadsRequested[3] = {0, 0, 0};
  std::vector<std::string> requestedUnits;
  std::vector<std::weak_ptr<BannerView>> banners;

  struct OnScreen {
    std::shared_ptr<FullScreenAd> ad;
    std::function<void(Reward)> onReward;
    double started = 0;
    bool rewarded = false;
  };
  std::optional<OnScreen> onScreen;
};

}  // namespace platform::ads
