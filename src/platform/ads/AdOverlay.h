#pragma once
// What the player sees of the advertising network: banner strips at the top
// of the screen, the full-screen interstitial card with its close button, and
// the rewarded "video" card counting down to its reward. The overlay draws
// above every canvas and takes every touch while a full-screen advert is up.

#include "platform/ads/AdNetwork.h"

namespace platform::ads {

class AdOverlay : public Behaviour<AdOverlay> {
  WUMBLES_COMPONENT(AdOverlay)

 public:
  // The close button and a tap on the advert, bound by name to the overlay's buttons.
  void CloseAd();
  void ClickAd();
  static void RegisterMethods(MethodTable<AdOverlay>& t);

  void Awake() override;
  void LateUpdate() override;

 private:
  [[nodiscard]] AdNetwork* Network() const;
  void Build();
  ObjectHandle banners[2];
  ObjectHandle fullScreen, card, closeButton, title, countdown, progress, testBadge, bannerBadges[2];
};

// Makes the network a service of the engine (stepped each frame in real
// time) with its overlay on an object kept across scenes. Returns the network.
AdNetwork& InstallAdNetwork(Engine& engine, NetworkSettings settings = {});

}  // namespace platform::ads
