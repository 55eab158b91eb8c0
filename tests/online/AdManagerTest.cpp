// The advert policy and the SDK wrapper: banners, the interstitial notice,
// rewarded videos and their rewards, test units.

#include "state/RoomFixture.h"

using namespace platform;
using namespace platform::ads;

namespace {

// Every test calls Load before it uses ads() or network(), since both dereference objects that are
// reached through the loaded scene without checking them. Time moves only by stepped frames, sixty
// to the second, so a delay of half a second is thirty frames and the tests look just before and
// just after it.
class AdManagerTest : public RoomTest {
 protected:
  AdManager& ads() { return *AdManager::Instance(); }
  AdNetwork& network() { return provider().Network(); }
  // Real seconds of frames.
  void Seconds(double s) { Step(static_cast<int>(s * 60.0 + 0.5)); }
  // The room's movie window and its rewarded-video button, as the layout
  // names them.
  void AddMovieWindow() {
    // Only stores the hook, so it has to be called before Load; the objects are made when the
    // scene loads, early enough for the start to find them by name.
    beforeWake = [](World& w) {
      w.CreateObject("MovieWindow").SetActive(false);
      w.CreateObject("RewardAdsBtn");
    };
  }
  GameObject& Named(const char* name) {
    // Passing true brings in inactive roots too, without which the closed movie window would not
    // be found. Children are not searched.
    for (GameObject* root : world().Roots(true))
      if (root->name == name) return *root;
    throw std::runtime_error(std::string("no ") + name);
  }
};

TEST_F(AdManagerTest, TheStartLoadsOneOfEachFullScreenKind) {
  Load("Main");
  EXPECT_TRUE(log.Contains("インタースティシャルをロードします"));
  EXPECT_TRUE(log.Contains("リワード広告をロードします"));
  EXPECT_EQ(network().LoadsRequested(AdKind::Interstitial), 1);
  EXPECT_EQ(network().LoadsRequested(AdKind::Rewarded), 1);
  // The load has been requested but its answer needs frames to arrive, so the flag is still down
  // here and up two seconds later.
  EXPECT_FALSE(ads().isLoadedReward);
  Seconds(2);
  EXPECT_TRUE(ads().isLoadedReward);
  EXPECT_NE(provider().interstitialAd, nullptr);
}

TEST_F(AdManagerTest, BannersAreCreatedOnceThenShownAndHidden) {
  Load("Main");
  ads().HideBanner();  // none exists yet: nothing to hide
  ads().ShowBanner();
  ads().ShowSmartBanner();
  Seconds(2);
  EXPECT_EQ(network().BannersShown().size(), 2u);
  EXPECT_EQ(provider().bannerView->Position(), AdPosition::TopRight);
  EXPECT_EQ(provider().smartBannerView->Size(), AdSize::SmartBanner);
  ads().HideBanner();
  EXPECT_TRUE(network().BannersShown().empty());
  // Holds the view across a hide and a show, so that the comparison below proves ShowBanner reuses
  // it instead of creating another.
  const auto banner = provider().bannerView;
  ads().ShowBanner();
  EXPECT_EQ(provider().bannerView, banner);
  EXPECT_TRUE(BannerVisible());
}

TEST_F(AdManagerTest, AWatchedVideoBringsTheNextWumbleFiftySecondsSooner) {
  Load("Main");
  Seconds(2);
  ASSERT_TRUE(ads().isLoadedReward);
  wumbles().SetEnabled(false);  // hold the clock still
  wumbles().countUp = 20.0f;
  // Starts the loaded video at once: the reward kind is noted for later and the ready flag drops,
  // because that video is now used up.
  wumbles().Cut50Sec();
  EXPECT_EQ(ads().rewardType, RewardType::Time);
  EXPECT_FALSE(ads().isLoadedReward);
  // Sixteen seconds is long enough for the reward to be earned, though nothing is granted until
  // the advert is closed.
  Seconds(16);
  ASSERT_TRUE(network().Showing().has_value());
  EXPECT_TRUE(network().Showing()->rewardEarned);
  EXPECT_TRUE(provider().isCompletedVideo);
  network().Close();
  Seconds(0.2);
  EXPECT_TRUE(log.Contains("ここで報酬付与"));
  // At 0.2 seconds after the closing the grant is logged but not yet applied. At 0.7 seconds the
  // half-second delay is over and 20 + 50 gives 70.
  EXPECT_EQ(wumbles().countUp, 20.0f);
  Seconds(0.5);
  EXPECT_EQ(wumbles().countUp, 70.0f);
  // One load came from the start and one followed this video, so the next can be offered.
  EXPECT_EQ(network().LoadsRequested(AdKind::Rewarded), 2);
}

TEST_F(AdManagerTest, AVideoClosedEarlyGrantsNothingAndLoadsTheNext) {
  Load("Main");
  Seconds(2);
  wumbles().SetEnabled(false);
  wumbles().countUp = 20.0f;
  // Set by hand because ShowVideo is called directly here; in the test above Cut50Sec sets it.
  ads().rewardType = RewardType::Time;
  ads().ShowVideo();
  Seconds(3);
  network().Close();
  // A whole second is well past the half-second reward delay, so a count still at 20 means that no
  // grant is coming.
  Seconds(1);
  EXPECT_TRUE(log.Contains("報酬は付与しない"));
  EXPECT_EQ(wumbles().countUp, 20.0f);
  EXPECT_EQ(network().LoadsRequested(AdKind::Rewarded), 2);
  Seconds(2);
  EXPECT_TRUE(ads().isLoadedReward);
}

TEST_F(AdManagerTest, NoVideoReadyGrantsNothingAndStartsALoad) {
  Load("Main");
  ads().rewardType = RewardType::Wand;
  // Called straight after Load, while the start's own request is still unanswered. It asks again
  // all the same, which makes two requests.
  ads().ShowVideo();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "イリワード広告はまだ準備中です。再度リクエスト"));
  EXPECT_EQ(network().LoadsRequested(AdKind::Rewarded), 2);
  EXPECT_FALSE(network().Showing().has_value());
}

TEST_F(AdManagerTest, TheInterstitialNoticeShowsForOneAndAHalfSeconds) {
  // The start's interstitial fails to load.
  beforeWake = [](World& w) { w.FindObjectOfType<AdProvider>()->Network().settings.failNextLoads = 1; };
  Load("Main");
  Seconds(2);
  // The single failure was used up by the interstitial's load, so there is no advert to show when
  // the sequence starts.
  EXPECT_EQ(provider().interstitialAd, nullptr);
  ads().StartCoroutine(ads().ShowIntersSequence());
  EXPECT_TRUE(mainScript().IntersAdPanel->ActiveSelf());
  Seconds(1.4);
  EXPECT_TRUE(mainScript().IntersAdPanel->ActiveSelf());
  // The notice is still up at 1.4 seconds, which is 84 frames, and gone at 1.6 seconds, 96 frames;
  // its end at 1.5 seconds is frame 90.
  Seconds(0.2);
  EXPECT_FALSE(mainScript().IntersAdPanel->ActiveSelf());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "インタースティシャル広告はまだ準備中です。再度リクエスト"));
  // The next one is ready and shows.
  Seconds(2);
  ads().StartCoroutine(ads().ShowIntersSequence());
  Seconds(1.6);
  ASSERT_TRUE(network().Showing().has_value());
  EXPECT_EQ(network().Showing()->kind, AdKind::Interstitial);
}

TEST_F(AdManagerTest, TestModeUsesTheNetworksTestUnits) {
  // Has to be set before the scene wakes, because the start already requests an interstitial and a
  // rewarded video.
  beforeWake = [](World& w) { w.FindObjectOfType<DebugManager>()->isTestAdMode = true; };
  Load("Main");
  ads().ShowBanner();
  ads().ShowSmartBanner();
  const auto units = network().RequestedUnits();
  for (const char* id : {TEST_BANNER_ID, TEST_INTERSTITIAL_ID, TEST_REWARDED_ID})
    EXPECT_NE(std::find(units.begin(), units.end(), id), units.end()) << id;
  // The loop above finds the three expected units; this one makes sure that no other kind of unit
  // was requested beside them.
  for (const auto& unit : units) EXPECT_EQ(unit.rfind("wumbles-ads-test/", 0), 0u) << unit;
}

TEST_F(AdManagerTest, RewardsArriveHalfASecondAfterTheVideo) {
  auto& t = tables->explainData;
  for (auto* column : {&t.character, &t.actionName, &t.textJa, &t.textEn, &t.textTw, &t.textCn})
    column->assign(90, "");
  t.textJa[80] = "まほう";
  store().SetInt("KEY_LANGUAGE", 1);
  Load("Main");
  wumbles().SetEnabled(false);
  ads().rewardType = RewardType::Wand;
  ads().StartCoroutine(ads().GetRewardSequence());
  // Twenty-nine frames end just short of the thirty that make half a second; two more pass it.
  Step(29);
  EXPECT_FALSE(TextManager::Instance()->NovelPanel->ActiveSelf());
  Step(2);
  EXPECT_TRUE(TextManager::Instance()->NovelPanel->ActiveSelf());
  EXPECT_EQ(TextManager::Instance()->textNo, 80);
  EXPECT_EQ(TextManager::Instance()->endNo, 83);
  wumbles().countUp = 5.0f;
  ads().rewardType = RewardType::Test;
  ads().StartCoroutine(ads().GetRewardSequence());
  Step(31);
  // The delay is over by now, so the unchanged 5 shows that this reward kind adds no time.
  EXPECT_EQ(wumbles().countUp, 5.0f);
}

TEST_F(AdManagerTest, TheMusicComesBackHalfASecondAfterAnAdvert) {
  Load("Main");
  sound().PlayBGM(sound().BGM_main);
  sound().StopBGM();
  ads().StartCoroutine(ads().ResumeBGMSequence());
  Step(29);
  EXPECT_FALSE(sound().audioBGM->isPlaying());
  Step(2);
  EXPECT_TRUE(sound().audioBGM->isPlaying());
}

TEST_F(AdManagerTest, TheRoomStartsWithTheRewardedVideoButtonHidden) {
  AddMovieWindow();
  Load("Main");
  EXPECT_FALSE(Named("RewardAdsBtn").ActiveSelf());
}

TEST_F(AdManagerTest, TheMovieWindowOpensAndClosesInTurn) {
  AddMovieWindow();
  Load("Main");
  sound().SE_duck4 = Clip("SE_duck4");
  GameObject& window = Named("MovieWindow");
  GameObject& button = Named("RewardAdsBtn");
  button.SetActive(true);
  ads().canWacthMovie = true;
  store().DeleteAll();
  // Has to follow DeleteAll, which would erase the volume again.
  store().SetFloat(DataManager::SETTING_SE_VOLUME, 10.0f);

  ads().ShowMovieWindow();
  EXPECT_TRUE(window.ActiveSelf());
  EXPECT_FALSE(button.ActiveSelf());
  EXPECT_FALSE(ads().canWacthMovie);
  const std::string offered = store().GetString(DataManager::lastMovieTimeData);
  EXPECT_EQ(offered, std::to_string(clockPtr->UtcNowTicks()));
  EXPECT_TRUE(OneShotsPlaying().empty());
  Step();
  EXPECT_LT(window.transform.LocalScale().x, 0.6f);  // grows from a half
  Seconds(0.45);
  EXPECT_EQ(window.transform.LocalScale(), vec3(1.0f));

  // The clock moves on and the flag is raised again so that a closing which wrote either of them
  // would be noticed at the end.
  clockPtr->Jump(60.0);
  ads().canWacthMovie = true;
  ads().ShowMovieWindow();
  EXPECT_FALSE(window.ActiveSelf());
  EXPECT_EQ(window.transform.LocalScale(), vec3(1.0f));
  EXPECT_EQ(OneShotsPlaying(), std::vector<std::string>{"SE_duck4"});
  // Only the opening records the offer and clears the flag.
  EXPECT_EQ(store().GetString(DataManager::lastMovieTimeData), offered);
  EXPECT_TRUE(ads().canWacthMovie);
}

TEST_F(AdManagerTest, ClosingTheMovieWindowWhileItGrowsLeavesItsOwnSize) {
  AddMovieWindow();
  Load("Main");
  GameObject& window = Named("MovieWindow");
  ads().ShowMovieWindow();
  Step(3);
  // The second call closes the window in the middle of its growth. The full scale must be back at
  // once, or the next opening would take the part-grown size for the window's own.
  ads().ShowMovieWindow();
  EXPECT_EQ(window.transform.LocalScale(), vec3(1.0f));
  Seconds(0.5);
  ads().ShowMovieWindow();
  Seconds(0.5);
  EXPECT_EQ(window.transform.LocalScale(), vec3(1.0f));
}

}  // namespace
