#pragma once
// The game's five read-only tables: level thresholds, the wumbles, and the
// three tables of story rows. Each table is a record of parallel text
// columns; the row number is the index into every column. Numbers stay text
// and are parsed where they are used.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Points needed to leave level L, at index L (1 to 40); index 0 is unused.
struct PointData {
  std::vector<std::string> point;
};

// One row per wumble number (1 to 40); index 0 is unused.
struct WumbleData {
  std::vector<std::string> heart;
  std::vector<std::string> nameJa;
  std::vector<std::string> nameEn;
  std::vector<std::string> nameTw;
  std::vector<std::string> nameCn;
  std::vector<std::string> captionJa;
  std::vector<std::string> captionEn;
  std::vector<std::string> captionTw;
  std::vector<std::string> captionCn;
};

// The shared layout of the tutorial, explanation and ending tables: per row
// a speaker key, a method to call by name (or empty) and the text in four
// languages, "/" marking a line break.
struct TextData {
  std::vector<std::string> character;
  std::vector<std::string> actionName;
  std::vector<std::string> textJa;
  std::vector<std::string> textEn;
  std::vector<std::string> textTw;
  std::vector<std::string> textCn;

  [[nodiscard]] std::size_t RowCount() const { return textJa.size(); }
};

struct TutorialData : TextData {};
struct ExplainData : TextData {};
struct EndingData : TextData {};

struct DataTables {
  PointData pointData;
  WumbleData wumbleData;
  TutorialData tutorialData;
  ExplainData explainData;
  EndingData endingData;
};

// Why the tables could not be loaded: one line naming file, row and column.
struct DataTablesError {
  std::string message;
};

using DataTablesResult = std::variant<DataTables, DataTablesError>;

// Wumble numbers run 1 to 40 and levels 1 to 40, so both the point table and
// the wumble table need rows 0 to 40.
inline constexpr std::size_t MIN_INDEXED_ROWS = 41;

// The ranges the game relies on: a level's threshold is 1 to this, never
// less than the level's before; a wumble gives 1 to MAX_HEART hearts (each
// one an object that flies and is counted in the room).
inline constexpr std::int64_t MAX_POINT_THRESHOLD = 100000000;
inline constexpr std::int64_t MAX_HEART = 99;

// The rows the story names by number, up to the last row of each text table.
inline constexpr std::size_t TUTORIAL_ROWS = 136;
inline constexpr std::size_t EXPLAIN_ROWS = 221;
inline constexpr std::size_t ENDING_ROWS = 132;
// Those rows for one of the text tables' files; 0 for any other file.
[[nodiscard]] std::size_t TextRowsNeeded(std::string_view fileName);

// Loads PointData.csv, WumbleData.csv, TutorialData.csv, ExplainData.csv and
// EndingData.csv from `tablesDir`. Returns all five tables or the first fault
// found: a missing file, a malformed CSV, a missing header column, a row with
// fewer cells than the header, fewer than 41 rows in the point or wumble
// table, a `point` or `heart` cell at index 1 to 40 that is not a decimal
// integer in its range (thresholds never falling), or a text table with
// fewer rows than the story names. Columns are found by header name; extra
// columns are ignored. A cell quoted in a message is cut to 40 bytes.
[[nodiscard]] DataTablesResult LoadDataTables(const std::string& tablesDir);

// Loads one text table (character, actionName, textJa, textEn, textTw,
// textCn) from `tablesDir`/`fileName`, with the same checks and messages.
[[nodiscard]] std::variant<TextData, DataTablesError> LoadTextData(const std::string& tablesDir,
                                                                   const std::string& fileName);

// Every "/" becomes a line feed; consecutive slashes give empty lines; there
// is no escape for a literal slash.
[[nodiscard]] std::string ConvertLineFeedText(std::string_view text);

// Language numbers as stored under "KEY_LANGUAGE".
enum class Language : std::int32_t { Japanese = 1, English = 2, Traditional = 3, Simplified = 4 };

// The rule of table texts and StringTranslationText: 1, 3 and 4 are tested,
// any other number gives English.
[[nodiscard]] Language LanguageJapaneseFirst(int languageNo);
// The rule of scene texts and pictures: 2, 3 and 4 are tested, any other
// number keeps the authored Japanese.
[[nodiscard]] Language LanguageEnglishFirst(int languageNo);

// Picks one of four texts by a language already decided.
[[nodiscard]] const std::string& PickByLanguage(Language language, const std::string& ja,
                                                const std::string& en, const std::string& tw,
                                                const std::string& cn);

// Name and caption of wumble `no` by the Japanese-first rule. The caption
// comes back raw ("/" not converted). An index outside the table gives an
// empty text.
[[nodiscard]] std::string WumbleName(const WumbleData& data, std::size_t no, int languageNo);
[[nodiscard]] std::string WumbleCaption(const WumbleData& data, std::size_t no, int languageNo);

// Text of row `row` by the Japanese-first rule, raw; empty outside the table.
[[nodiscard]] std::string RowText(const TextData& data, std::size_t row, int languageNo);

// Spreadsheet-import records: the shape a spreadsheet importer produces.
// No run-time code reads them.
struct Entity_Novel {
  struct Param {
    std::int32_t Number = 0;
    std::string Name;
    std::string Method;
    std::string Lang_Ja;
    std::string Lang_En;
    std::string Lang_Tw;
    std::string Lang_Cn;
  };
  struct Sheet {
    std::string name;
    std::vector<Param> list;
  };
  std::vector<Sheet> sheets;
};

struct Entity_Wumble {
  struct Param {
    std::int32_t Number = 0;
    std::int32_t Heart = 0;
    std::string Name_Ja;
    std::string Name_En;
    std::string Caption_Ja;
    std::string Caption_En;
    std::string Caption_Tw;
    std::string Caption_Cn;
  };
  struct Sheet {
    std::string name;
    std::vector<Param> list;
  };
  std::vector<Sheet> sheets;
};

struct Entity_Zukan {
  struct Param {
    std::int32_t Number = 0;
    std::string Name;
    std::int32_t Heart = 0;
    std::string Lang_Ja;
    std::string Lang_En;
    std::string Lang_Tw;
    std::string Lang_Cn;
  };
  struct Sheet {
    std::string name;
    std::vector<Param> list;
  };
  std::vector<Sheet> sheets;
};
