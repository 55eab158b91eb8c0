#pragma once
// The version label ("ver " and the version the game was built as) and the
// button that opens the game's store page.

#include "platform/ui/Graphics.h"
#include "state/SceneSingleton.h"

class VersionManager : public SceneSingleton<VersionManager> {
  WUMBLES_COMPONENT(VersionManager)

 public:
  platform::Ref<platform::ui::Text> versionText;

  void Start() override;
  // Bound to a button: the store page of the settings.
  void OpenStorePage();

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<VersionManager>& t);
};
