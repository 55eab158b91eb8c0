#pragma once
// Brings the player's save over from the folder an earlier version of the
// game kept it in, whole: the store with its journal files and any copies
// kept for recovery, never overwriting a save already in the new folder.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

enum class SaveMoveOutcome {
  Nothing,   // no save in the earlier folder
  Moved,     // the save is now in the new folder (the earlier one, emptied, is gone)
  KeptBoth,  // both folders hold a save: the new one is used, the earlier one left alone
  Failed,    // the save could not be moved; message says why (the game must not start afresh)
};

struct SaveMoveResult {
  SaveMoveOutcome outcome = SaveMoveOutcome::Nothing;
  std::string message;
};

// Moves the files of the save named store (e.g. "settings.db") from the
// folder from into the folder to. The store itself moves last, so that a
// store in the new folder means the move is done and a move cut short is
// finished at the next start.
[[nodiscard]] SaveMoveResult MoveEarlierSave(const std::filesystem::path& from,
                                             const std::filesystem::path& to, std::string_view store);

}  // namespace platform
