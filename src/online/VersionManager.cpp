#include "online/VersionManager.h"

#include "online/OnlineSettings.h"
#include "online/WebViewManager.h"

using namespace platform;

void VersionManager::Start() {
  if (ui::Text* label = versionText.get()) label->text = "ver " + Engine::Get().device().AppVersion();
}

void VersionManager::OpenStorePage() { WebViewManager::Open(OnlineSettings::Current().storePage); }

void VersionManager::RemapReferences(const ReferenceMap& map) { map.Remap(versionText); }

void VersionManager::RegisterMethods(MethodTable<VersionManager>& t) {
  t.Add("OpenStorePage", &VersionManager::OpenStorePage);
}
