#pragma once
// What the player sees of the advertising network: banner strips at the top
// of the screen, the full-screen interstitial card with its close button, and
// the rewarded "video" card counting down to its reward. The overlay draws
// above every canvas and takes every touch while a full-screen advert is up.

#include "platform/ads/AdNetwork.h"

#include <memory>
#include <string>

namespace platform::text {
class Font;
}

namespace platform::ads {

// The overlay's words, in the player's language (the game sets them).
struct AdTexts {
  std::string bannerLine = "wumbles — a cosy idle game";
  std::string cardLine = "Little round friends in a cosy room.";
  std::string adBadge = "Ad";
  std::string testBadge = "Test Ad";
  std::string rewardIn = "Reward in {} s";  // {} becomes the seconds left
  std::string rewardEarned = "Reward earned!";
};

class AdOverlay : public Behaviour<AdOverlay> {
  WUMBLES_COMPONENT(AdOverlay)

 public:
  // The close button and a tap on the advert, bound by name to the overlay's buttons.
  void CloseAd();
  void ClickAd();
  static void RegisterMethods(MethodTable<AdOverlay>& t);

  // Words for every label, drawn with font (the default face when null).
  void SetTexts(AdTexts words, std::shared_ptr<text::Font> font);
  [[nodiscard]] const AdTexts& Texts() const { return texts; }

  void Awake() override;
  void LateUpdate() override;

 private:
  [[nodiscard]] AdNetwork* Network() const;
  void Build();
  // Keeps the banners and the close button inside the screen's safe area.
  void KeepInSafeArea();
  AdTexts texts;
  std::shared_ptr<text::Font> font;
  ObjectHandle banners[2];
  ObjectHandle fullScreen, card, closeButton, title, countdown, progress, testBadge, bannerBadges[2];
  ObjectHandle bannerLines[2], cardLine;
};

// Makes the network a service of the engine (stepped each frame in real
// time) with its overlay on an object kept across scenes. Returns the network.
AdNetwork& InstallAdNetwork(Engine& engine, NetworkSettings settings = {});

}  // namespace platform::ads
