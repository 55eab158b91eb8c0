#pragma once
// The room's part of the automation dump that no single manager owns: the
// hearts on screen and which of the room's panels are open.

#include "platform/Object.h"
#include "scenes/MainLayout.h"

#include <string>
#include <utility>
#include <vector>

namespace scenes {

class RoomDump : public platform::Behaviour<RoomDump> {
  WUMBLES_COMPONENT(RoomDump)

 public:
  platform::ObjectHandle heartBox;
  std::vector<std::pair<std::string, platform::ObjectHandle>> panels;

  void Awake() override;
  void OnDestroy() override;
  void RemapReferences(const platform::ReferenceMap& map) override;
};

// Adds the section's component to the scene, watching the layout's panels.
void AddRoomDump(platform::World& world, const MainLayout& ui);

}  // namespace scenes
