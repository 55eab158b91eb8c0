#pragma once
// The ports of the online layer: what the adverts need of the room above
// them (the panels of its screen around a video or an interstitial, its item
// window). Found by type like the state's ports (state/Ports.h); each names
// the manager that implements it.

#include "platform/Object.h"
#include "state/Ports.h"

// The room's screen: the movie window, the rewarded-video button and the
// notice around an interstitial, as the scene set-up filled them.
class RoomAdPanels : public Port<RoomAdPanels> {
 public:
  static constexpr const char* kPortOwner = "MainScript";
  [[nodiscard]] virtual const platform::ObjectHandle& MovieWindowField() const = 0;
  [[nodiscard]] virtual const platform::ObjectHandle& RewardAdsBtnField() const = 0;
  [[nodiscard]] virtual const platform::ObjectHandle& IntersAdPanelField() const = 0;

 protected:
  ~RoomAdPanels() = default;
};

// The room's item window.
class RoomItemWindow : public Port<RoomItemWindow> {
 public:
  static constexpr const char* kPortOwner = "ItemManager";
  virtual void OpenCloseItemWindow(bool isOpen) = 0;

 protected:
  ~RoomItemWindow() = default;
};
