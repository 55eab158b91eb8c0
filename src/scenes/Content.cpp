#include "scenes/Content.h"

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
  return true;
}

}  // namespace scenes
