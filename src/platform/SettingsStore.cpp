/*
 * Keeps typed settings in a map in memory and writes them to an SQLite file as the difference from
 * what the file last held. Opening examines the file read-only, sorts the result into one of a few
 * findings, and from that either uses the file, refuses it, or sets it aside and creates a new
 * one. Setters only change the map and mark it dirty; a save then runs one transaction and updates
 * the record of the file's contents after the commit. Success and failure of saves pass through
 * one place that reports only the transitions.
 */
#include "platform/SettingsStore.h"

#include "platform/Log.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Marks a file as ours; a database without it is somebody else's.
constexpr const char* kStoreKind = "wumbles-settings";
// Create writes this number into a new file, and CheckDatabase refuses a file with a larger one as
// newer.
constexpr int kStoreVersion = 1;
// How long a save held by another process is waited for before giving up.
constexpr int kBusyMilliseconds = 2000;

// These numbers are stored in the type column of prefs, so changing one would make existing rows
// load as another type or not at all.
enum ValueType { kInt = 0, kFloat = 1, kText = 2 };

// Runs one or more statements and stops at the first that fails. The message text is allocated by
// SQLite and has to go back through sqlite3_free; without one, the connection's last error is
// used.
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
    code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    // The extended code is fetched because Classify needs it to tell a journal waiting for
    // rollback from other read-only errors.
    if (code != SQLITE_OK) code = sqlite3_extended_errcode(db);
  }
  ~Statement() { sqlite3_finalize(stmt); }
  // A copy would finalise the same statement twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  [[nodiscard]] bool Ok() const { return code == SQLITE_OK; }
  [[nodiscard]] int Code() const { return code; }
  sqlite3_stmt* get() { return stmt; }

 private:
  sqlite3_stmt* stmt = nullptr;
  int code = SQLITE_OK;
};

// A file-size limit (ulimit -f) must make a write fail like a full disk
// does, not end the game with SIGXFSZ.
void IgnoreFileSizeSignal() {
#ifdef SIGXFSZ
  // The signal setting belongs to the whole process, so it is made once however many stores are
  // opened.
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
#endif
}

// Casting a double outside the int32 range is undefined behaviour, so the limits are handled
// before the cast. 3e9 gives 2147483647, 2.9 gives 2, and NaN, which no comparison would catch,
// gives 0.
int32_t SaturateToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int32_t SaturateToInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Values beyond the float range are clamped: 1e39 becomes the largest float, and so does infinity.
// NaN fails both comparisons and passes through as NaN.
float ToFloat(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (v > kMax) return std::numeric_limits<float>::max();
  if (v < -kMax) return -std::numeric_limits<float>::max();
  return static_cast<float>(v);
}

// A version stored as a number, or as the text of one.
std::optional<double> VersionNumber(sqlite3_stmt* s, int column) {
  switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
      return static_cast<double>(sqlite3_column_int64(s, column));
    case SQLITE_FLOAT:
      return sqlite3_column_double(s, column);
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
      const int bytes = sqlite3_column_bytes(s, column);
      double v = 0;
      auto [end, ec] = std::from_chars(text, text + bytes, v);
      // The text must be a finite number from its first to its last byte: "1" is accepted, while
      // "1a" and empty text give no version.
      if (bytes == 0 || ec != std::errc() || end != text + bytes || !std::isfinite(v)) return std::nullopt;
      return v;
    }
    default:
      return std::nullopt;
  }
}

// "<path>.broken-<n>" for the first n that neither it nor its journal uses.
std::string FreeAsideName(const std::string& path) {
  std::error_code ec;
  // With ".broken-1" already taken the result ends in ".broken-2", so earlier copies are not
  // replaced.
  for (int n = 1;; ++n) {
    std::string aside = path + ".broken-" + std::to_string(n);
    if (!fs::exists(aside, ec) && !fs::exists(aside + "-journal", ec)) return aside;
  }
}

// Without an overwrite option an existing target makes the copy fail, so a file already there
// keeps its contents.
bool CopyExact(const std::string& from, const std::string& to) {
  std::error_code ec;
  return fs::copy_file(from, to, fs::copy_options::none, ec) && !ec;
}

// SQLite names its side files by adding these endings to the database path, so they have to be
// renamed along with it.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

}  // namespace

void SettingsStore::Set(const std::string& key, StoreValue value) {
  if (closed) {
    Log::Infof("Settings store closed: {} not written", key);
    return;
  }
  auto it = values.find(key);
  // Setting an equal value leaves the store clean, so a save has nothing to do. The comparison
  // includes the type: integer 1 over float 1.0 is a change.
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

// Only the map is emptied here. The rows go at the next save, when WriteChanges finds their keys
// in savedValues but no longer in values.
void SettingsStore::DeleteAll() {
  if (closed) return;
  values.clear();
  dirty = true;
}

// With nothing to write this succeeds without touching the health state, so an earlier failure
// stays reported until a real write works. The dirty flag is cleared only on success, which makes
// the next save try again.
bool SettingsStore::Save() {
  if (!dirty) return true;
  std::string error;
  const bool ok = WriteChanges(error);
  if (ok) dirty = false;
  if (!ok) Log::Errorf("Settings store save failed: {}", error);
  NoteSaveResult(ok, error);
  return ok;
}

// Only sets the flag; Set and DeleteAll test it and leave the map alone from then on.
void SettingsStore::Close() { closed = true; }

void SettingsStore::NoteSaveResult(bool ok, const std::string& error) {
  // Returns when the state has not changed. The first failure (ok false, failing false) goes on
  // and counts one change; a second one returns here, so failure keeps the text of the first.
  if (ok == !failing) return;
  failing = !ok;
  failure = ok ? std::string() : error;
  ++healthChanges;
  // Called after the fields are updated, so a listener that asks the store sees the new state.
  if (onSaveHealthChanged) onSaveHealthChanged(failing, failure);
}

// Examines the file first and acts on the finding afterwards. A null result means the file was
// refused and refusal is filled in if given; a store whose file could not be created is still
// returned.
std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const std::string& path,
                                                               StoreRefusal* refusal) {
  IgnoreFileSizeSignal();
  std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(path));
  std::error_code ec;
  if (const fs::path parent = fs::path(path).parent_path(); !parent.empty()) {
    fs::create_directories(parent, ec);
  }

  // Read-only first: nothing is written to a file before it has passed
  // every check.
  std::string error;
  Found found = store->Examine(true, error);
  std::optional<std::string> copy;  // the file as found, when SQLite had to write to it
  if (found == Found::HotJournal) {
    // A save cut short (the game was killed while saving): rolling it back
    // writes to the file, so the bytes as found are kept first, for the
    // case that the file turns out to be damaged all the same.
    copy = FreeAsideName(path);
    const bool journal = fs::exists(path + "-journal", ec);
    // If either file cannot be copied, the partial copy is dropped and recovery goes ahead without
    // one. Should the file then prove damaged, it is renamed aside instead.
    if (!CopyExact(path, *copy) || (journal && !CopyExact(path + "-journal", *copy + "-journal"))) {
      fs::remove(*copy, ec);
      fs::remove(*copy + "-journal", ec);
      copy.reset();
    }
    store->CloseDatabase();
    found = store->Examine(false, error);
    // The second look was opened for writing and should have rolled the journal back. If one is
    // still reported, the file is refused rather than tried again.
    if (found == Found::HotJournal) found = Found::Unreadable;
  } else if (found == Found::Usable) {
    // The values are already loaded, so only the read-only connection is exchanged for one that
    // can write.
    found = store->Reopen(error);
  }
  // The copy matters only if the file proved damaged; in the other cases the file itself stays in
  // place and the copy would be left over.
  if (copy && found != Found::Damaged) {
    fs::remove(*copy, ec);
    fs::remove(*copy + "-journal", ec);
    copy.reset();
  }

  switch (found) {
    case Found::Usable:
      return store;
    case Found::Locked:
    case Found::Unreadable:
    case Found::Newer:
    case Found::HotJournal: {
      store->CloseDatabase();
      StoreRefusal r;
      if (found == Found::Locked) {
        r.kind = StoreRefusal::Kind::Locked;
        r.message =
            "the save " + path + " is in use by another program (is another copy of the game running?)";
      } else if (found == Found::Newer) {
        r.kind = StoreRefusal::Kind::Newer;
        r.message = "the save " + path + " was written by a newer version of the game (" + error + ")";
      } else {
        r.kind = StoreRefusal::Kind::Unreadable;
        r.message = "the save " + path + " cannot be read (" + error + ")";
      }
      Log::Errorf("Settings store not used, left as it is: {}", r.message);
      if (refusal) *refusal = r;
      return nullptr;
    }
    case Found::Missing:
      break;
    case Found::Damaged: {
      store->CloseDatabase();
      std::string aside;
      // The copy holds the bytes from before the rollback, so it becomes the kept file and the one
      // at path, which the rollback may have changed, is removed.
      if (copy) {
        aside = *copy;
        fs::remove(path, ec);
        fs::remove(path + "-journal", ec);
      } else {
        aside = FreeAsideName(path);
        fs::rename(path, aside, ec);
        // While the damaged file still occupies the path no fresh store can start there, so this
        // ends as a refusal.
        if (ec) {
          Log::Errorf("Settings store {} cannot be read ({}) nor moved aside ({})", path, error,
                      ec.message());
          StoreRefusal r{StoreRefusal::Kind::Unreadable, "the save " + path + " is damaged (" + error +
                                                             ") and cannot be moved aside (" + ec.message() +
                                                             ")"};
          if (refusal) *refusal = r;
          return nullptr;
        }
        // A journal left behind under the old name could be taken for the fresh store's own, and
        // the file set aside would lack it.
        for (const char* suffix : kCompanions) {
          std::error_code ignored;
          if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, aside + suffix, ignored);
        }
      }
      Log::Errorf("Settings store {} could not be read ({}); kept it as {} and started a fresh one", path,
                  error, aside);
      store->movedAside = aside;
      break;
    }
  }
  // An examination that failed partway through the rows may have left some of them in the maps.
  store->values.clear();
  store->savedValues.clear();
  store->keptRows.clear();
  store->dirty = false;
  if (!store->Create(error))
    Log::Errorf("Settings store {} cannot be created ({}); every save will try again", path, error);
  return store;
}

SqliteSettingsStore::~SqliteSettingsStore() { CloseDatabase(); }

void SqliteSettingsStore::CloseDatabase() {
  if (db) sqlite3_close(db);
  db = nullptr;
}

// Turns an SQLite error code into a finding, which decides whether Open refuses the file or sets
// it aside. Codes not listed count as damage.
SqliteSettingsStore::Found SqliteSettingsStore::Classify(int code) {
  // Has to be tested on the full code: its low byte alone is SQLITE_READONLY, which would end as
  // Unreadable.
  if (code == SQLITE_READONLY_ROLLBACK) return Found::HotJournal;
  // The low byte is the primary code, so extended variants fall under their family:
  // SQLITE_BUSY_RECOVERY, 261, becomes 5, SQLITE_BUSY.
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Found::Locked;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_FULL:
      return Found::Unreadable;
    default:
      // SQLITE_NOTADB, SQLITE_CORRUPT, SQLITE_FORMAT, a missing table...
      return Found::Damaged;
  }
}

// Checks the path through the file system, then the database's contents, and loads the rows last.
// Unless the result is Usable, the caller must not rely on the loaded values. With readOnly false,
// SQLite may roll back a journal while the checks read the file.
SqliteSettingsStore::Found SqliteSettingsStore::Examine(bool readOnly, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // Nothing there, or no folder for it (a file in the way of the folder):
    // a fresh store is tried, and its saves fail and say so.
    if (errno == ENOENT || errno == ENOTDIR) return Found::Missing;
    error = std::strerror(errno);
    return Found::Unreadable;
  }
  if (S_ISDIR(st.st_mode)) {
    error = "a folder is in its place";
    return Found::Damaged;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "not a file";
    return Found::Damaged;
  }
  std::error_code ec;
  if (fs::is_directory(path + "-journal", ec)) {
    error = "a folder is in the way of its journal, " + path + "-journal";
    return Found::Unreadable;
  }
  // May the game's user read it at all? (SQLite would only say it cannot
  // open the file.)
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return Found::Unreadable;
  }
  ::close(fd);
  // An empty file is a store that was never written; a hot journal needs a
  // file with pages to roll back into.
  if (st.st_size == 0) return Found::Missing;

  const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr); rc != SQLITE_OK) {
    // SQLite can hand back a connection even when opening fails. Its message and code must be read
    // before it is closed.
    error = db ? sqlite3_errmsg(db) : "out of memory";
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    CloseDatabase();
    return Classify(code);
  }
  // Without extended codes, steps would report plain SQLITE_READONLY and a journal waiting for
  // rollback would go unrecognised.
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyMilliseconds);
  if (const Found f = CheckDatabase(error); f != Found::Usable) return f;
  if (!readOnly) {
    // The rollback journal makes each save all-or-nothing even when the
    // process is killed in the middle of it; the next open rolls a hot
    // journal back.
    if (!Exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", error))
      return Classify(sqlite3_extended_errcode(db));
  }
  return LoadAll(error);
}

// Opens the file for writing without repeating the checks or the load, so it must follow an
// Examine that returned Usable.
SqliteSettingsStore::Found SqliteSettingsStore::Reopen(std::string& error) {
  CloseDatabase();
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : "out of memory";
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    CloseDatabase();
    return Classify(code);
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyMilliseconds);
  // The synchronous setting belongs to the connection, so a new connection needs it again.
  if (!Exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", error))
    return Classify(sqlite3_extended_errcode(db));
  return Found::Usable;
}

// Goes from the general to the particular: sound pages, tables present, our marker, then a version
// this code reads. LoadAll relies on these having passed before it reads prefs.
SqliteSettingsStore::Found SqliteSettingsStore::CheckDatabase(std::string& error) {
  // The whole file: every page, every index against its table.
  {
    Statement check(db, "PRAGMA integrity_check");
    if (!check.Ok()) {
      error = sqlite3_errmsg(db);
      return Classify(check.Code());
    }
    const int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) {
      error = sqlite3_errmsg(db);
      return Classify(sqlite3_extended_errcode(db));
    }
    const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    // A sound database yields the single row "ok"; otherwise the rows describe problems, and the
    // first is enough for the message.
    if (!first || std::string(first) != "ok") {
      error = std::string("damaged database: ") + (first ? first : "");
      return Found::Damaged;
    }
  }
  {
    Statement tables(db, "SELECT count(*) FROM sqlite_master");
    if (!tables.Ok() || sqlite3_step(tables.get()) != SQLITE_ROW) {
      error = sqlite3_errmsg(db);
      return Classify(sqlite3_extended_errcode(db));
    }
    // A new store gets its tables in the same step that creates the file:
    // a file with pages and no tables is not one of ours.
    if (sqlite3_column_int(tables.get(), 0) == 0) {
      error = "a database without tables";
      return Found::Damaged;
    }
  }
  Statement info(db, "SELECT kind, version FROM store_info");
  if (!info.Ok() || sqlite3_step(info.get()) != SQLITE_ROW) {
    error = "not a wumbles settings store";
    return Found::Damaged;
  }
  const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0));
  if (!kind || std::string(kind) != kStoreKind) {
    error = "not a wumbles settings store";
    return Found::Damaged;
  }
  const std::optional<double> version = VersionNumber(info.get(), 1);
  // With a store version of 1, a stored 0 or unreadable text is damage, 1 passes, and 2 or 1.5
  // goes on to be refused as newer.
  if (!version || *version < 1) {
    error = "a store version that no game wrote";
    return Found::Damaged;
  }
  if (*version > kStoreVersion) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1));
    error = std::string("store version ") + (text ? text : "?") + ", this game reads " +
            std::to_string(kStoreVersion);
    return Found::Newer;
  }
  return Found::Usable;
}

// Fills values from the file and makes savedValues equal to it, so the first save writes only what
// the game has changed since.
SqliteSettingsStore::Found SqliteSettingsStore::LoadAll(std::string& error) {
  Statement rows(db, "SELECT key, type, value FROM prefs");
  if (!rows.Ok()) {
    error = sqlite3_errmsg(db);
    return Classify(rows.Code());
  }
  values.clear();
  keptRows.clear();
  sqlite3_stmt* s = rows.get();
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) continue;  // no key the game could ask for
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    // By length, not up to the first zero byte: keys are bound by length too.
    const std::string key(keyText, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    // A type that is not stored as an integer becomes -1, which matches no ValueType, so the row
    // is kept rather than interpreted.
    const int64_t type = sqlite3_column_type(s, 1) == SQLITE_INTEGER ? sqlite3_column_int64(s, 1) : -1;
    const int stored = sqlite3_column_type(s, 2);
    bool known = true;
    if (type == kInt && stored == SQLITE_INTEGER) {
      // Read as 64 bits and then clamped: a stored 3000000000 loads as 2147483647 instead of
      // wrapping to a negative number.
      values[key] = SaturateToInt32(static_cast<int64_t>(sqlite3_column_int64(s, 2)));
    } else if (type == kInt && stored == SQLITE_FLOAT) {
      values[key] = SaturateToInt32(sqlite3_column_double(s, 2));
    } else if (type == kFloat && (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)) {
      values[key] = ToFloat(sqlite3_column_double(s, 2));
    } else if (type == kText && stored == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
      values[key] = std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 2)));
    } else {
      known = false;
    }
    if (!known) {
      // The key enters neither values nor savedValues, so the delete pass of a save does not touch
      // its row. Setting the key later replaces the row.
      keptRows.insert(key);
      Log::Warningf("Settings store {}: the value of {} is of a type this game does not know; kept as it is",
                    path, key);
    }
  }
  // The loop also ends on errors; only SQLITE_DONE means that every row was read.
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db);
    return Classify(sqlite3_extended_errcode(db));
  }
  savedValues = values;
  dirty = false;
  return Found::Usable;
}

bool SqliteSettingsStore::Create(std::string& error) {
  // Never over a file with something in it: that one was kept or refused.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_size > 0)) {
    error = "another file is in its place";
    return false;
  }
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : "out of memory";
    CloseDatabase();
    return false;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyMilliseconds);
  const std::string create =
      "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
      "BEGIN;"
      "CREATE TABLE store_info(kind TEXT NOT NULL, version INTEGER NOT NULL);"
      "INSERT INTO store_info VALUES('" +
      std::string(kStoreKind) + "', " + std::to_string(kStoreVersion) +
      ");"
      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
      "COMMIT;";
  if (!Exec(db, create.c_str(), error)) {
    // Autocommit is off only while a transaction is open, so this rolls back a failure after BEGIN
    // and skips one before it.
    if (!sqlite3_get_autocommit(db)) {
      std::string ignored;
      Exec(db, "ROLLBACK", ignored);
    }
    // Leaves db null, which is how WriteChanges knows to call Create again.
    CloseDatabase();
    return false;
  }
  // The new file has no rows, so the next save has to write every value in memory.
  savedValues.clear();
  return true;
}

// Writes the difference between values and savedValues in one transaction. If the file holds a=1
// and b=2 and memory holds a=1 and c=3, c is inserted, b is deleted and a is skipped.
bool SqliteSettingsStore::WriteChanges(std::string& error) {
  // A store whose file could not be created tries again at each save.
  if (!db && !Create(error)) return false;
  // IMMEDIATE takes the write lock at the start, so another process holding it is noticed before
  // any row is changed.
  if (!Exec(db, "BEGIN IMMEDIATE", error)) return false;
  Statement upsert(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?, ?, ?)");
  Statement remove(db, "DELETE FROM prefs WHERE key = ?");
  bool ok = upsert.Ok() && remove.Ok();
  for (auto it = values.begin(); ok && it != values.end(); ++it) {
    auto old = savedValues.find(it->first);
    if (old != savedValues.end() && old->second == it->second) continue;
    sqlite3_stmt* s = upsert.get();
    // A statement that has been stepped must be reset before new values can be bound to it.
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, it->first.c_str(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
    if (const auto* i = std::get_if<int32_t>(&it->second)) {
      sqlite3_bind_int(s, 2, kInt);
      sqlite3_bind_int(s, 3, *i);
    } else if (const auto* f = std::get_if<float>(&it->second)) {
      sqlite3_bind_int(s, 2, kFloat);
      // Every finite float fits a double exactly, so ToFloat gives the same value back on loading.
      sqlite3_bind_double(s, 3, static_cast<double>(*f));
    } else {
      const auto& text = std::get<std::string>(it->second);
      sqlite3_bind_int(s, 2, kText);
      sqlite3_bind_text(s, 3, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    ok = sqlite3_step(s) == SQLITE_DONE;
  }
  // Keys gone since the last save (after a delete-all, every one); rows of
  // unknown types were never read and stay.
  for (auto it = savedValues.begin(); ok && it != savedValues.end(); ++it) {
    if (values.contains(it->first)) continue;
    sqlite3_stmt* s = remove.get();
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, it->first.c_str(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(s) == SQLITE_DONE;
  }
  // Read before the rollback below, which would replace the connection's last error.
  if (!ok) error = sqlite3_errmsg(db);
  if (ok) ok = Exec(db, "COMMIT", error);
  if (!ok) {
    // SQLite ends the transaction by itself on some errors and leaves it open on others, such as a
    // busy COMMIT. One left open would make the next BEGIN fail.
    if (!sqlite3_get_autocommit(db)) {
      std::string ignored;
      Exec(db, "ROLLBACK", ignored);
    }
    return false;
  }
  // Updated only after the commit. After a failure savedValues still describes the file, so the
  // next save works out the same changes again.
  savedValues = values;
  return true;
}

}  // namespace platform
