#pragma once
// The ports of the room's own managers: what one of them needs of another
// that sits above it in the room, found by type like the state's ports
// (state/Ports.h); each names the manager that implements it.

#include "platform/Object.h"
#include "state/Ports.h"

// The room screen as the item window sees it (MainScript): its main panel,
// hidden while the window is open, and the movie window.
class RoomMainPanel : public Port<RoomMainPanel> {
 public:
  static constexpr const char* kPortOwner = "MainScript";
  [[nodiscard]] virtual const platform::ObjectHandle& MainPanelField() const = 0;
  [[nodiscard]] virtual const platform::ObjectHandle& MovieWindowField() const = 0;

 protected:
  ~RoomMainPanel() = default;
};
