#pragma once
// The key-value settings store that holds the whole saved game. Values are
// kept in a working copy in memory; Save() makes every change since the last
// save durable at once (one transaction), so a crash loses at most the
// changes since the last save and never leaves a half-written store.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

struct sqlite3;

namespace platform {

using StoreValue = std::variant<int32_t, float, std::string>;

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  void SetInt(const std::string& key, int32_t value) { Set(key, value); }
  void SetFloat(const std::string& key, float value) { Set(key, value); }
  void SetString(const std::string& key, const std::string& value) { Set(key, value); }

  // Missing keys read as 0, 0.0 and empty text. A key read with another type
  // than it holds reads as that type's default, too.
  [[nodiscard]] int32_t GetInt(const std::string& key) const;
  [[nodiscard]] float GetFloat(const std::string& key) const;
  [[nodiscard]] std::string GetString(const std::string& key) const;
  [[nodiscard]] bool HasKey(const std::string& key) const { return values.contains(key); }
  void DeleteAll();
  // Takes no more changes for the rest of the run: later sets, deletes and
  // saves leave the store (and its file) as it is now. For a run that has
  // just deleted everything and is quitting, so that what the quit writes
  // (the clocks, the counters) cannot bring the old game back.
  void Close();
  [[nodiscard]] bool Closed() const { return closed; }

  // Writes the pending changes; returns false (and logs) when the write
  // failed. A failed save keeps every change in memory: the next save
  // writes them all again.
  virtual bool Save();

  [[nodiscard]] const std::map<std::string, StoreValue>& Values() const { return values; }
  [[nodiscard]] bool HasUnsavedChanges() const { return dirty; }

  // Whether the last save that had something to write failed, and why.
  [[nodiscard]] bool SaveFailing() const { return failing; }
  [[nodiscard]] const std::string& SaveError() const { return failure; }
  // Counts every change between saving and failing, so that a watcher can
  // tell each change once.
  [[nodiscard]] int SaveHealthChanges() const { return healthChanges; }
  // Called once at each such change (failing, and the error), on the thread
  // that saved.
  std::function<void(bool failing, const std::string& error)> onSaveHealthChanged;

 protected:
  void Set(const std::string& key, StoreValue value);
  // Makes every change since the last successful write durable; false with
  // the reason when it could not.
  virtual bool WriteChanges(std::string& error) = 0;
  std::map<std::string, StoreValue> values;
  bool dirty = false;
  bool closed = false;  // Close was called: nothing changes any more

 private:
  void NoteSaveResult(bool ok, const std::string& error);
  bool failing = false;
  std::string failure;
  int healthChanges = 0;
};

// A store that lives only in memory (tests, and the fallback when no file
// can be written at all).
class MemorySettingsStore final : public SettingsStore {
 public:
  // Counts every call, with or without changes to write.
  bool Save() override {
    ++saves;
    return SettingsStore::Save();
  }
  int saves = 0;
  // Tests: every save fails with this reason while it is not empty.
  std::string refuseSaves;

 protected:
  bool WriteChanges(std::string& error) override {
    if (!refuseSaves.empty()) {
      error = refuseSaves;
      return false;
    }
    return true;
  }
};

// Why a save on disk cannot be used at all. The game says so and stops,
// and the file stays exactly as it was.
struct StoreRefusal {
  enum class Kind {
    Locked,      // another process holds it (another copy of the game)
    Unreadable,  // the game's user may not read it, or something is in its way
    Newer,       // written by a newer version of the game
  };
  Kind kind = Kind::Unreadable;
  std::string message;
};

// The store on disk: one SQLite file.
class SqliteSettingsStore final : public SettingsStore {
 public:
  // Opens (or creates) the store at path. The whole file is checked before
  // anything is written to it: a file that is damaged or not a store of ours
  // is moved aside to "<path>.broken-<n>" byte for byte as it was found, with
  // an error logged, and a fresh store starts in its place. A store that is
  // locked by another process (after a wait), that cannot be read, or that a
  // newer version wrote is left untouched: the result is empty and refusal
  // (when given) says why. A row whose value is of a type this version does
  // not know stays in the file as it is, and the key reads as missing until
  // the game writes a value of its own under it.
  //
  // When no file can be created, the store still opens; every save then
  // fails and tries to create it again.
  static std::unique_ptr<SqliteSettingsStore> Open(const std::string& path, StoreRefusal* refusal = nullptr);
  ~SqliteSettingsStore() override;
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  [[nodiscard]] const std::string& Path() const { return path; }
  // Where a damaged file was moved to at open, if it was.
  [[nodiscard]] const std::optional<std::string>& MovedAside() const { return movedAside; }
  // Keys of the rows kept as they are because their value type is unknown.
  [[nodiscard]] const std::set<std::string>& KeptRows() const { return keptRows; }

 protected:
  bool WriteChanges(std::string& error) override;

 private:
  enum class Found { Usable, Missing, Damaged, HotJournal, Locked, Unreadable, Newer };
  explicit SqliteSettingsStore(std::string path) : path(std::move(path)) {}
  Found Examine(bool readOnly, std::string& error);
  Found CheckDatabase(std::string& error);
  Found LoadAll(std::string& error);
  [[nodiscard]] static Found Classify(int sqliteCode);
  bool Create(std::string& error);
  Found Reopen(std::string& error);
  void CloseDatabase();

  std::string path;
  sqlite3* db = nullptr;
  std::optional<std::string> movedAside;
  std::map<std::string, StoreValue> savedValues;  // what the file holds
  std::set<std::string> keptRows;
};

}  // namespace platform
