#include "platform/SettingsStore.h"

#include "platform/Log.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace platform {
namespace {

// Marks a file as ours; a database without it is somebody else's.
constexpr const char* kStoreKind = "wumbles-settings";
constexpr int kStoreVersion = 1;

enum ValueType { kInt = 0, kFloat = 1, kText = 2 };

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
  }
  return true;
}

// A prepared statement that finalises itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
  }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  [[nodiscard]] bool Ok() const { return ok; }
  sqlite3_stmt* get() { return stmt; }

 private:
  sqlite3_stmt* stmt = nullptr;
  bool ok = false;
};

}  // namespace

void SettingsStore::Set(const std::string& key, StoreValue value) {
  if (closed) {
    Log::Infof("Settings store closed: {} not written", key);
    return;
  }
  auto it = values.find(key);
  if (it != values.end() && it->second == value) return;
  values.insert_or_assign(key, std::move(value));
  dirty = true;
}

int32_t SettingsStore::GetInt(const std::string& key) const {
  auto it = values.find(key);
  if (it == values.end()) return 0;
  if (const auto* v = std::get_if<int32_t>(&it->second)) return *v;
  return 0;
}

float SettingsStore::GetFloat(const std::string& key) const {
  auto it = values.find(key);
  if (it == values.end()) return 0.0f;
  if (const auto* v = std::get_if<float>(&it->second)) return *v;
  return 0.0f;
}

std::string SettingsStore::GetString(const std::string& key) const {
  auto it = values.find(key);
  if (it == values.end()) return {};
  if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  return {};
}

void SettingsStore::DeleteAll() {
  if (closed) return;
  values.clear();
  cleared = true;
  dirty = true;
}

void SettingsStore::Close() { closed = true; }

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const std::string& path) {
  namespace fs = std::filesystem;
  std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(path));
  std::error_code ec;
  if (const fs::path parent = fs::path(path).parent_path(); !parent.empty()) {
    fs::create_directories(parent, ec);
  }

  std::string error;
  if (store->OpenDatabase(error) && store->LoadAll(error)) return store;

  // Not a store we can read: keep the file for recovery and start afresh.
  store->CloseDatabase();
  std::string aside;
  for (int n = 1;; ++n) {
    aside = path + ".broken-" + std::to_string(n);
    if (!fs::exists(aside, ec)) break;
  }
  fs::rename(path, aside, ec);
  if (ec) {
    Log::Errorf("Settings store {} cannot be read ({}) nor moved aside ({}); playing without saving", path,
                error, ec.message());
    return nullptr;
  }
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::error_code ignored;
    if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, aside + suffix, ignored);
  }
  Log::Errorf("Settings store {} could not be read ({}); kept it as {} and started a fresh one", path, error,
              aside);
  store->movedAside = aside;
  store->values.clear();
  store->savedValues.clear();
  if (!store->OpenDatabase(error) || !store->LoadAll(error)) {
    Log::Errorf("Settings store {} cannot be created ({}); playing without saving", path, error);
    return nullptr;
  }
  return store;
}

SqliteSettingsStore::~SqliteSettingsStore() { CloseDatabase(); }

void SqliteSettingsStore::CloseDatabase() {
  if (db) sqlite3_close(db);
  db = nullptr;
}

bool SqliteSettingsStore::OpenDatabase(std::string& error) {
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : "out of memory";
    return false;
  }
  sqlite3_busy_timeout(db, 2000);
  // The rollback journal makes each save all-or-nothing even when the process
  // is killed in the middle of it; the next open rolls a hot journal back.
  if (!Exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", error)) return false;

  // Is this an empty file, one of ours, or something else?
  Statement tables(db, "SELECT count(*) FROM sqlite_master");
  if (!tables.Ok() || sqlite3_step(tables.get()) != SQLITE_ROW) {
    error = sqlite3_errmsg(db);
    return false;
  }
  const bool empty = sqlite3_column_int(tables.get(), 0) == 0;
  if (empty) {
    const std::string create =
        "BEGIN;"
        "CREATE TABLE store_info(kind TEXT NOT NULL, version INTEGER NOT NULL);"
        "INSERT INTO store_info VALUES('" +
        std::string(kStoreKind) + "', " + std::to_string(kStoreVersion) +
        ");"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
        "COMMIT;";
    return Exec(db, create.c_str(), error);
  }
  Statement info(db, "SELECT kind, version FROM store_info");
  if (!info.Ok() || sqlite3_step(info.get()) != SQLITE_ROW) {
    error = "not a wumbles settings store";
    return false;
  }
  const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0));
  if (!kind || std::string(kind) != kStoreKind) {
    error = "not a wumbles settings store";
    return false;
  }
  if (sqlite3_column_int(info.get(), 1) > kStoreVersion) {
    error = "written by a newer version of the game";
    return false;
  }
  return true;
}

bool SqliteSettingsStore::LoadAll(std::string& error) {
  Statement check(db, "PRAGMA quick_check");
  if (!check.Ok() || sqlite3_step(check.get()) != SQLITE_ROW ||
      std::string(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0))) != "ok") {
    error = "damaged database";
    return false;
  }
  Statement rows(db, "SELECT key, type, value FROM prefs");
  if (!rows.Ok()) {
    error = sqlite3_errmsg(db);
    return false;
  }
  values.clear();
  int rc;
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
    if (!keyText) continue;
    // By length, not up to the first zero byte: keys are bound by length too.
    const std::string key(keyText, static_cast<size_t>(sqlite3_column_bytes(rows.get(), 0)));
    switch (sqlite3_column_int(rows.get(), 1)) {
      case kInt:
        values[key] = static_cast<int32_t>(sqlite3_column_int(rows.get(), 2));
        break;
      case kFloat:
        values[key] = static_cast<float>(sqlite3_column_double(rows.get(), 2));
        break;
      case kText: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 2));
        const int bytes = sqlite3_column_bytes(rows.get(), 2);
        values[key] = text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
        break;
      }
      default:
        error = std::string("unknown value type for key ") + key;
        return false;
    }
  }
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db);
    return false;
  }
  savedValues = values;
  dirty = false;
  cleared = false;
  return true;
}

bool SqliteSettingsStore::Save() {
  if (!dirty) return true;
  if (!db) return false;
  std::string error;
  if (!Exec(db, "BEGIN IMMEDIATE", error)) {
    Log::Errorf("Settings store save failed: {}", error);
    return false;
  }
  bool ok = true;
  if (cleared) ok = Exec(db, "DELETE FROM prefs", error);
  if (ok) {
    Statement upsert(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?, ?, ?)");
    Statement remove(db, "DELETE FROM prefs WHERE key = ?");
    ok = upsert.Ok() && remove.Ok();
    for (auto it = values.begin(); ok && it != values.end(); ++it) {
      auto old = savedValues.find(it->first);
      if (!cleared && old != savedValues.end() && old->second == it->second) continue;
      sqlite3_stmt* s = upsert.get();
      sqlite3_reset(s);
      sqlite3_bind_text(s, 1, it->first.c_str(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
      if (const auto* i = std::get_if<int32_t>(&it->second)) {
        sqlite3_bind_int(s, 2, kInt);
        sqlite3_bind_int(s, 3, *i);
      } else if (const auto* f = std::get_if<float>(&it->second)) {
        sqlite3_bind_int(s, 2, kFloat);
        sqlite3_bind_double(s, 3, static_cast<double>(*f));
      } else {
        const auto& text = std::get<std::string>(it->second);
        sqlite3_bind_int(s, 2, kText);
        sqlite3_bind_text(s, 3, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      }
      ok = sqlite3_step(s) == SQLITE_DONE;
    }
    if (!cleared) {
      for (auto it = savedValues.begin(); ok && it != savedValues.end(); ++it) {
        if (values.contains(it->first)) continue;
        sqlite3_stmt* s = remove.get();
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, it->first.c_str(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(s) == SQLITE_DONE;
      }
    }
    if (!ok) error = sqlite3_errmsg(db);
  }
  if (ok) ok = Exec(db, "COMMIT", error);
  if (!ok) {
    std::string ignored;
    Exec(db, "ROLLBACK", ignored);
    Log::Errorf("Settings store save failed: {}", error);
    return false;
  }
  savedValues = values;
  dirty = false;
  cleared = false;
  return true;
}

}  // namespace platform
