/*
 * Loads the data tables, then the online settings, and registers each with the engine as a
 * service. Only a fault in the tables makes the load fail; a missing or faulty settings file is
 * logged and loading carries on.
 */
#include "scenes/Content.h"

#include "online/OnlineSettings.h"
#include "platform/AssetFile.h"
#include "platform/Log.h"
#include "state/DataTables.h"

#include <memory>

namespace scenes {

bool LoadContent(platform::Engine& engine, std::string& error) {
  const auto dir = engine.resources.Root() / "tables";
  auto result = LoadDataTables(dir.string());
  if (auto* fault = std::get_if<DataTablesError>(&result)) {
    error = fault->message;
    return false;
  }
  engine.SetService(std::make_shared<DataTables>(std::move(std::get<DataTables>(result))));
  // The online content's settings; without them the game runs offline.
  const auto config = engine.resources.Root() / "online" / "content.json";
  auto file = platform::AssetFile::Open(config);
  std::optional<std::string> text = file ? file->ReadAll() : std::nullopt;
  // An unreadable file gives its reason here and default settings below; otherwise the reason
  // starts empty and is left to Parse.
  std::string why = text ? std::string() : "cannot be read";
  OnlineSettings online = text ? OnlineSettings::Parse(*text, why) : OnlineSettings{};
  if (!why.empty()) platform::Log::Errorf("{}: {}; the online content is off", config.string(), why);
  engine.SetService(std::make_shared<OnlineSettings>(std::move(online)));
  return true;
}

}  // namespace scenes
