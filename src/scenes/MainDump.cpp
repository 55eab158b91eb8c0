/*
 * Registers a "room" dump section whose callback looks up the hearts and panels through handles
 * when it runs, so it reports their state at that moment. AddRoomDump creates the component and
 * fills those handles; Awake registers the section and OnDestroy removes it.
 */
#include "scenes/MainDump.h"

#include "room/HeartScript.h"
#include "state/DumpSection.h"

namespace scenes {

using namespace platform;

void RoomDump::Awake() {
  AddDumpSection<RoomDump>(*this, "room", [](const RoomDump& d) {
    nlohmann::json j;
    nlohmann::json hearts = nlohmann::json::array();
    // Without a heart box the array stays empty; inactive hearts and those already due for
    // destruction are left out.
    if (const GameObject* box = d.heartBox.get())
      for (const GameObject* h : box->Children())
        if (h->ActiveInHierarchy() && !h->IsDestroyRequested()) {
          nlohmann::json heart = DumpPlacement(*h);
          // A heart already taken is on its way to the counter.
          const auto* life = h->GetComponent<HeartScript>();
          heart["taken"] = life && life->isSwiped;
          hearts.push_back(std::move(heart));
        }
    j["hearts"] = std::move(hearts);
    nlohmann::json open = nlohmann::json::array();
    for (const auto& [name, handle] : d.panels)
      if (DumpShown(handle)) open.push_back(name);
    j["openPanels"] = std::move(open);
    return j;
  });
}

// The name must match the one registered in Awake.
void RoomDump::OnDestroy() { Engine::Get().RemoveDumpSection("room"); }

void RoomDump::RemapReferences(const ReferenceMap& map) {
  map.Remap(heartBox);
  for (auto& [name, handle] : panels) map.Remap(handle);
}

void AddRoomDump(World& world, const MainLayout& ui) {
  auto& dump = world.CreateObject("RoomDump").AddComponent<RoomDump>();
  dump.heartBox = ui.HeartBox;
  // Panels the layout lacks are skipped; names are copied here, so a later rename does not reach
  // the dump.
  for (GameObject* panel :
       {ui.LevelUpPanel, ui.ItemWindow, ui.ManualPanel, ui.SettingPanel, ui.AboutThisAppContents,
        ui.QuitAppPanel, ui.MovieWindow, ui.RequestReviewPanel, ui.IntersAdPanel, ui.EndingPanel,
        ui.LastChoiceWindow, ui.CreditWindow, ui.NovelPanel, ui.sideBase})
    if (panel) dump.panels.emplace_back(panel->name, panel->Handle());
}

}  // namespace scenes
