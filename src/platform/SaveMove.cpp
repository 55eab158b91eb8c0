#include "platform/SaveMove.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>
#include <vector>

namespace platform {
namespace fs = std::filesystem;

namespace {

// The files SQLite keeps beside a store while it is in use; they belong to
// that store and to no other.
constexpr std::string_view kJournals[] = {"-journal", "-wal", "-shm"};

bool IsFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

SaveMoveResult MoveEarlierSave(const fs::path& from, const fs::path& to, std::string_view store) {
  const std::string storeName(store);
  if (!IsFile(from / storeName)) return {};
  if (Exists(to / storeName))
    return {SaveMoveOutcome::KeptBoth,
            fmt::format("an earlier save is left in {}; the save in {} is used", from.string(), to.string())};

  std::vector<std::string> journals;
  for (std::string_view suffix : kJournals) {
    const std::string name = storeName + std::string(suffix);
    if (!IsFile(from / name)) continue;
    // A journal of some other store would be rolled into this one.
    if (Exists(to / name))
      return {SaveMoveOutcome::Failed,
              fmt::format("{} is in both {} and {}; nothing was moved", name, from.string(), to.string())};
    journals.push_back(name);
  }
  // The other files (copies kept for recovery) go along when their name is free.
  std::vector<std::string> others;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    const std::string name = entry.path().filename().string();
    if (name == storeName || std::find(journals.begin(), journals.end(), name) != journals.end()) continue;
    if (IsFile(entry.path()) && !Exists(to / name)) others.push_back(name);
  }
  if (ec)
    return {SaveMoveOutcome::Failed,
            fmt::format("the folder {} cannot be read ({})", from.string(), ec.message())};
  fs::create_directories(to, ec);
  if (ec)
    return {SaveMoveOutcome::Failed,
            fmt::format("the folder {} cannot be made ({})", to.string(), ec.message())};

  std::vector<std::string> order = journals;
  order.insert(order.end(), others.begin(), others.end());
  order.push_back(storeName);
  for (const std::string& name : order) {
    fs::rename(from / name, to / name, ec);
    if (ec)
      return {SaveMoveOutcome::Failed, fmt::format("{} cannot be moved from {} to {} ({})", name,
                                                   from.string(), to.string(), ec.message())};
  }
  // Only an emptied folder goes; anything left in it stays where it was.
  fs::remove(from, ec);
  return {SaveMoveOutcome::Moved,
          fmt::format("the save was moved from {} to {}", from.string(), to.string())};
}

}  // namespace platform
