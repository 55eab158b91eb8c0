// The adverts as the player meets them: a banner strip, the video card that
// counts down and its close button, reached by scripted taps.

#include "EngineFixture.h"
#include "platform/Automation.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"

using namespace platform;
using namespace platform::ads;

// Runs the network inside a whole engine, so that adverts appear as objects in the world and are
// found by path. Scripts and tests share the same Step.
class AdScreens : public EngineTest {
 protected:
  // Each frame of a script goes through the fixture's own Step, so a wait in a script moves the
  // adverts on just as a direct Step does.
  AdScreens()
      : player(
            *engine, [this] { Step(); }, kFrame) {
    // Taps reach the buttons through an EventSystem, so the world needs one before a script taps
    // anything.
    world().CreateObject("EventSystem").AddComponent<ui::EventSystem>();
    NetworkSettings s;
    s.loadSeconds = 0.5;
    s.videoSeconds = 3.0;
    // Kept as a pointer because the network exists only once the constructor's body has installed
    // it.
    network = &InstallAdNetwork(*engine, s);
    Step();
  }
  std::optional<ScriptError> Play(const std::string& text) {
    // A script that does not parse makes std::get throw, which fails the test. An empty result
    // means that the script ran to its end, hence the ASSERT_FALSE around the calls.
    return player.Run(std::get<Script>(ParseScript(text, "test")));
  }
  ScriptPlayer player;
  AdNetwork* network;
};

TEST_F(AdScreens, AVideoCardCountsDownAndClosesByItsButton) {
  std::shared_ptr<RewardedAd> video;
  network->LoadRewarded(TEST_REWARDED_ID, {}, [&](auto ad, auto) { video = ad; });
  // Forty frames are about 0.67 s, enough for the 0.5 s load.
  Step(40);
  ASSERT_TRUE(video);
  bool closed = false;
  int rewards = 0;
  video->OnAdFullScreenContentClosed = [&] { closed = true; };
  video->Show([&](Reward) { ++rewards; });
  // About 0.03 s of the video has gone by, and the countdown still says 3: the seconds left are
  // rounded up.
  Step(2);
  GameObject* cover = world().Find("AdOverlay/AdCanvas/FullScreenAd");
  ASSERT_NE(cover, nullptr);
  EXPECT_TRUE(cover->ActiveInHierarchy());
  EXPECT_EQ(world().Find("AdOverlay/AdCanvas/FullScreenAd/Card/Countdown")->GetComponent<ui::Text>()->text,
            "Reward in 3 s");
  EXPECT_TRUE(world().Find("AdOverlay/AdCanvas/FullScreenAd/Card/TestBadge")->ActiveInHierarchy());
  // With the two frames before it this passes the 3 s of the video, but the card stays open with
  // its new text.
  ASSERT_FALSE(Play("wait 3.2\n"));
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(world().Find("AdOverlay/AdCanvas/FullScreenAd/Card/Countdown")->GetComponent<ui::Text>()->text,
            "Reward earned!");
  // The tap only asks for the closing; the two frames give the event time to arrive and the cover
  // time to disappear.
  ASSERT_FALSE(Play("tap-object AdOverlay/AdCanvas/FullScreenAd/CloseBtn\nframes 2\n"));
  EXPECT_TRUE(closed);
  // The cover is hidden, not destroyed, so the pointer found earlier can still be used.
  EXPECT_FALSE(cover->ActiveInHierarchy());
}

TEST_F(AdScreens, BannersShowAndHideWithTheNetwork) {
  auto banner = network->CreateBanner("house-banner", AdSize::Banner, AdPosition::TopRight);
  banner->LoadAd({});
  Step(40);
  GameObject* strip = world().Find("AdOverlay/AdCanvas/Banner");
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->ActiveInHierarchy());
  // An ordinary unit is marked as an advert; the test badge belongs to test units such as the
  // video above.
  EXPECT_EQ(world().Find("AdOverlay/AdCanvas/Banner/Badge")->GetComponent<ui::Text>()->text, "Ad");
  banner->Hide();
  Step();
  EXPECT_FALSE(strip->ActiveInHierarchy());
  // The overlay outlives scene changes.
  engine->scenes.Register("Next",
                          [](World& w) { w.CreateObject("EventSystem").AddComponent<ui::EventSystem>(); });
  // The change takes place in the following Step. The new scene brings its own EventSystem, while
  // the overlay has to be carried over with its children.
  engine->scenes.LoadScene("Next");
  Step();
  ASSERT_NE(world().Find("AdOverlay"), nullptr);
  EXPECT_NE(world().Find("AdOverlay")->FindChild("AdCanvas/Banner"), nullptr);
}

TEST_F(AdScreens, TheOverlaySpeaksTheWordsItIsGivenAndKeepsClearOfTheNotch) {
  // Looked for without any further Step, so the overlay must be in the world once the fixture is
  // built.
  AdOverlay* overlay = world().FindObjectOfType<AdOverlay>();
  ASSERT_NE(overlay, nullptr);
  const auto text = [&](const char* path) { return world().Find(path)->GetComponent<ui::Text>()->text; };
  overlay->SetTexts({.bannerLine = "banner words",
                     .cardLine = "card words",
                     .adBadge = "AD!",
                     .testBadge = "TEST!",
                     .rewardIn = "{} to go",
                     .rewardEarned = "done!"},
                    nullptr);
  // A tall phone with a notch of 90 pixels and a rounded corner of 20 on the right.
  engine->screen.Resize(540, 1170);
  // The safe area ends at 40 + 1040 = 1080 of 1170, which leaves the 90 of the notch at the top,
  // and at 520 of 540, which leaves 20 on the right.
  engine->screen.safeArea = Rect{0, 40, 520, 1040};
  auto banner = network->CreateBanner("house-banner", AdSize::Banner, AdPosition::TopRight);
  banner->LoadAd({});
  std::shared_ptr<RewardedAd> video;
  network->LoadRewarded(TEST_REWARDED_ID, {}, [&](auto ad, auto) { video = ad; });
  Step(40);
  ASSERT_TRUE(video);
  EXPECT_EQ(text("AdOverlay/AdCanvas/Banner/Text"), "banner words");
  EXPECT_EQ(text("AdOverlay/AdCanvas/Banner/Badge"), "AD!");
  video->Show([](Reward) {});
  Step(2);
  EXPECT_EQ(text("AdOverlay/AdCanvas/FullScreenAd/Card/Line"), "card words");
  EXPECT_EQ(text("AdOverlay/AdCanvas/FullScreenAd/Card/TestBadge"), "TEST!");
  // The braces in the given text are replaced by the number of seconds left.
  EXPECT_EQ(text("AdOverlay/AdCanvas/FullScreenAd/Card/Countdown"), "3 to go");
  // The banner and the close button lie wholly in the safe area.
  for (const char* path : {"AdOverlay/AdCanvas/Banner", "AdOverlay/AdCanvas/FullScreenAd/CloseBtn"}) {
    SCOPED_TRACE(path);
    // Measured in screen pixels, the unit of the safe area, with half a pixel allowed for rounding
    // in the canvas scale.
    const Rect r = world().Find(path)->GetComponent<ui::RectTransform>()->ScreenRect(engine->screen);
    const Rect& safe = engine->screen.safeArea;
    EXPECT_GE(r.x, safe.x - 0.5f);
    EXPECT_LE(r.x + r.width, safe.x + safe.width + 0.5f);
    EXPECT_LE(r.y + r.height, safe.y + safe.height + 0.5f);
  }
  ASSERT_FALSE(Play("wait 3.2\n"));
  EXPECT_EQ(text("AdOverlay/AdCanvas/FullScreenAd/Card/Countdown"), "done!");
}
