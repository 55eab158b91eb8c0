#pragma once
// The key-value settings store that holds the whole saved game. Values are
// kept in a working copy in memory; Save() makes every change since the last
// save durable at once (one transaction), so a crash loses at most the
// changes since the last save and never leaves a half-written store.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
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

  // Writes the pending changes; returns false (and logs) when the write failed.
  virtual bool Save() = 0;

  [[nodiscard]] const std::map<std::string, StoreValue>& Values() const { return values; }
  [[nodiscard]] bool HasUnsavedChanges() const { return dirty; }

 protected:
  void Set(const std::string& key, StoreValue value);
  std::map<std::string, StoreValue> values;
  bool dirty = false;
  bool cleared = false;  // DeleteAll since the last save
  bool closed = false;   // Close was called: nothing changes any more
};

// A store that lives only in memory (tests, and the fallback when no file
// can be written at all).
class MemorySettingsStore final : public SettingsStore {
 public:
  bool Save() override {
    dirty = false;
    cleared = false;
    ++saves;
    return true;
  }
  int saves = 0;
};

// The store on disk: one SQLite file.
class SqliteSettingsStore final : public SettingsStore {
 public:
  // Opens (or creates) the store at path. A file that is not a readable store
  // of ours is moved aside to "<path>.broken-<n>" with an error logged, and a
  // fresh store is started in its place; the old file is never overwritten.
  static std::unique_ptr<SqliteSettingsStore> Open(const std::string& path);
  ~SqliteSettingsStore() override;
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  bool Save() override;
  [[nodiscard]] const std::string& Path() const { return path; }
  // Where a damaged file was moved to at open, if it was.
  [[nodiscard]] const std::optional<std::string>& MovedAside() const { return movedAside; }

 private:
  explicit SqliteSettingsStore(std::string path) : path(std::move(path)) {}
  bool OpenDatabase(std::string& error);
  bool LoadAll(std::string& error);
  void CloseDatabase();

  std::string path;
  sqlite3* db = nullptr;
  std::optional<std::string> movedAside;
  std::map<std::string, StoreValue> savedValues;  // what the file holds
};

}  // namespace platform
