/*
 * Turns CSV files into parallel text columns, checks them, and later picks texts out of them by
 * row and language. LoadDataTables takes the files one after another: LoadColumns copies the bound
 * columns, then a check looks at the row count and, for points and wumbles, at the numbers too.
 * Those helpers hand back an error text or nothing, and the first text ends the load, so a caller
 * gets five checked tables or one message. The lookups at the end work on the data passed in and
 * keep no state between calls.
 */
#include "state/DataTables.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <utility>

#include "platform/Csv.h"

namespace {

// One column of a table: its header name and where its cells go.
struct ColumnBinding {
  const char* name;
  std::vector<std::string>* cells;
};

// Parses into 64 bits, so that 3000000000 is read whole and then refused by the 32-bit range test.
// The ptr == last test refuses trailing characters, as in "12a"; a leading minus is accepted here
// and left to the range check of the caller.
bool IsDecimalInteger(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  std::int64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (*first == '+') {
    return false;  // from_chars refuses it too, but say so plainly
  }
  const auto [ptr, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && ptr == last && value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

std::string Where(const std::string& file, std::size_t line) {
  return file + " line " + std::to_string(line);
}

// Reads one CSV file into the bound columns. Returns an error message or
// nothing.
std::optional<std::string> LoadColumns(const std::string& dir, const std::string& file,
                                       const std::vector<ColumnBinding>& columns) {
  const std::string path = dir + "/" + file;
  platform::CsvResult parsed = platform::ReadCsvFile(path);
  if (const auto* error = std::get_if<platform::CsvError>(&parsed)) {
    if (error->line == 0) {
      return file + ": " + error->message + " (" + path + ")";
    }
    return Where(file, error->line) + ", column " + std::to_string(error->column) +
           ": malformed CSV: " + error->message;
  }
  platform::CsvTable& table = std::get<platform::CsvTable>(parsed);

  // A spreadsheet may leave blank lines at the end; they are not rows.
  while (!table.rows.empty() && table.rows.back().size() == 1 && table.rows.back()[0].empty()) {
    table.rows.pop_back();
    // Kept in step with rows, because later messages look up a row's starting line by the same
    // index.
    table.startLines.pop_back();
  }
  // Tested after the trimming, so a file of nothing but blank lines ends here too, and front()
  // below has a row to return.
  if (table.rows.empty()) {
    return file + " line 1: the header row is missing";
  }

  const platform::CsvRow& header = table.rows.front();
  std::vector<std::size_t> positions;
  for (const ColumnBinding& column : columns) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < header.size(); ++i) {
      // The match is exact, case and spaces included, and the first of two equal headers wins.
      if (header[i] == column.name) {
        found = i;
        break;
      }
    }
    if (!found) {
      return Where(file, table.startLines.front()) + ": the header has no column \"" + column.name + "\"";
    }
    positions.push_back(*found);
  }

  // A row must reach the rightmost bound column, not the full header width. With bound columns at
  // positions 0 and 3, needed is 4, so a row of 4 cells passes under a header of 6.
  std::size_t needed = 0;
  for (std::size_t p : positions) {
    needed = std::max(needed, p + 1);
  }

  // The old contents go only once the header has been accepted. A short row found later still
  // leaves the columns partly filled, so they are usable only when nothing is returned.
  for (const ColumnBinding& column : columns) {
    column.cells->clear();
    column.cells->reserve(table.rows.size() - 1);
  }
  for (std::size_t r = 1; r < table.rows.size(); ++r) {
    const platform::CsvRow& row = table.rows[r];
    if (row.size() < needed) {
      // Name the first column the row cannot fill.
      std::string missing;
      for (std::size_t c = 0; c < columns.size(); ++c) {
        if (positions[c] >= row.size()) {
          missing = columns[c].name;
          break;
        }
      }
      // r counts the header as 0, so r - 1 is the index the row would have in the columns: the
      // first row after the header is row 0.
      return Where(file, table.startLines[r]) + " (row " + std::to_string(r - 1) + "), column \"" + missing +
             "\": the row has " + std::to_string(row.size()) + " cells, the header " +
             std::to_string(header.size());
    }
    // Each accepted row adds one cell to every bound column, which keeps them equally long and
    // lets one row number index them all.
    for (std::size_t c = 0; c < columns.size(); ++c) {
      columns[c].cells->push_back(row[positions[c]]);
    }
  }
  return std::nullopt;
}

// A cell as a message shows it: at most 40 bytes (cut at a character's
// start), so that a huge cell does not flood the message, and on one line:
// a quoted cell may hold line breaks and other control bytes, which are
// written as escapes.
std::string Shown(std::string_view cell) {
  constexpr std::size_t kShown = 40;
  std::size_t cut = cell.size();
  if (cut > kShown) {
    cut = kShown;
    // UTF-8 continuation bytes have the form 10xxxxxx. If a three-byte character starts at byte
    // 39, byte 40 is a continuation, so the cut steps back to 39 and drops the whole character.
    while (cut > 0 && (static_cast<unsigned char>(cell[cut]) & 0xC0) == 0x80) {
      --cut;
    }
  }
  std::string shown;
  for (const char c : cell.substr(0, cut)) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the < 0x20 test;
    // unsigned, they are copied through as text.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      constexpr const char* kHex = "0123456789abcdef";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    } else {
      shown += c;
    }
  }
  if (cut < cell.size()) {
    shown += "... (" + std::to_string(cell.size()) + " bytes)";
  }
  return shown;
}

// Ignores the parse result, so it is meant for text that IsDecimalInteger has accepted. Other text
// would give 0 or just its leading digits.
std::int64_t Number(std::string_view text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The point and wumble tables: rows 0 to 40 must exist and the number column
// must hold a decimal integer from low to high at 1 to 40, never falling
// from one row to the next when rising is asked for.
std::optional<std::string> CheckIndexedTable(const std::string& file, const char* numberColumn,
                                             const std::vector<std::string>& numbers, std::int64_t low,
                                             std::int64_t high, bool rising) {
  // Must come before the loop, which indexes up to row 40 without looking at the size again.
  if (numbers.size() < MIN_INDEXED_ROWS) {
    return file + ": " + std::to_string(numbers.size()) + " rows after the header, " +
           std::to_string(MIN_INDEXED_ROWS) + " needed (row 0 unused, rows 1 to 40)";
  }
  // Row 0 is skipped and may hold anything; rows after 40 are accepted unread.
  for (std::size_t k = 1; k < MIN_INDEXED_ROWS; ++k) {
    const std::string where = file + " row " + std::to_string(k) + ", column \"" + numberColumn + "\": ";
    if (!IsDecimalInteger(numbers[k])) {
      return where + "\"" + Shown(numbers[k]) + "\" is not a decimal integer";
    }
    const std::int64_t value = Number(numbers[k]);
    if (value < low || value > high) {
      return where + numbers[k] + " is outside " + std::to_string(low) + " to " + std::to_string(high);
    }
    // Row k - 1 has already passed the checks, except row 0, hence k > 1. Equal neighbours are
    // fine: 10, 10, 20 passes, while 10, 9 fails.
    if (rising && k > 1 && value < Number(numbers[k - 1])) {
      return where + numbers[k] + " is less than the " + numbers[k - 1] + " of the row before";
    }
  }
  return std::nullopt;
}

// The story names its rows by number up to the last row of each text table,
// so a table with fewer rows has lost one and every later row has moved.
std::optional<std::string> CheckTextRows(const std::string& file, const TextData& data) {
  // For a file name it does not know this is 0, so such a table passes with any number of rows.
  const std::size_t needed = TextRowsNeeded(file);
  if (data.RowCount() >= needed) {
    return std::nullopt;
  }
  return file + ": " + std::to_string(data.RowCount()) + " rows after the header, the story needs " +
         std::to_string(needed) + " (a row missing moves every row after it)";
}

// The bindings point into data, so it must outlive them and stay where it is while LoadColumns
// fills it.
std::vector<ColumnBinding> TextColumns(TextData& data) {
  return {{"character", &data.character}, {"actionName", &data.actionName}, {"textJa", &data.textJa},
          {"textEn", &data.textEn},       {"textTw", &data.textTw},         {"textCn", &data.textCn}};
}

}  // namespace

std::size_t TextRowsNeeded(std::string_view fileName) {
  if (fileName == "TutorialData.csv") {
    return TUTORIAL_ROWS;
  }
  if (fileName == "ExplainData.csv") {
    return EXPLAIN_ROWS;
  }
  if (fileName == "EndingData.csv") {
    return ENDING_ROWS;
  }
  return 0;
}

std::variant<TextData, DataTablesError> LoadTextData(const std::string& tablesDir,
                                                     const std::string& fileName) {
  TextData data;
  if (auto error = LoadColumns(tablesDir, fileName, TextColumns(data))) {
    return DataTablesError{*error};
  }
  if (auto error = CheckTextRows(fileName, data)) {
    return DataTablesError{*error};
  }
  return data;
}

DataTablesResult LoadDataTables(const std::string& tablesDir) {
  DataTables tables;

  if (auto error = LoadColumns(tablesDir, "PointData.csv", {{"point", &tables.pointData.point}})) {
    return DataTablesError{*error};
  }
  if (auto error =
          CheckIndexedTable("PointData.csv", "point", tables.pointData.point, 1, MAX_POINT_THRESHOLD, true)) {
    return DataTablesError{*error};
  }

  WumbleData& w = tables.wumbleData;
  if (auto error = LoadColumns(tablesDir, "WumbleData.csv",
                               {{"heart", &w.heart},
                                {"nameJa", &w.nameJa},
                                {"nameEn", &w.nameEn},
                                {"nameTw", &w.nameTw},
                                {"nameCn", &w.nameCn},
                                {"captionJa", &w.captionJa},
                                {"captionEn", &w.captionEn},
                                {"captionTw", &w.captionTw},
                                {"captionCn", &w.captionCn}})) {
    return DataTablesError{*error};
  }
  // Hearts may go up and down from row to row, so only the range is checked.
  if (auto error = CheckIndexedTable("WumbleData.csv", "heart", w.heart, 1, MAX_HEART, false)) {
    return DataTablesError{*error};
  }

  if (auto error = LoadColumns(tablesDir, "TutorialData.csv", TextColumns(tables.tutorialData))) {
    return DataTablesError{*error};
  }
  if (auto error = CheckTextRows("TutorialData.csv", tables.tutorialData)) {
    return DataTablesError{*error};
  }
  if (auto error = LoadColumns(tablesDir, "ExplainData.csv", TextColumns(tables.explainData))) {
    return DataTablesError{*error};
  }
  if (auto error = CheckTextRows("ExplainData.csv", tables.explainData)) {
    return DataTablesError{*error};
  }
  if (auto error = LoadColumns(tablesDir, "EndingData.csv", TextColumns(tables.endingData))) {
    return DataTablesError{*error};
  }
  if (auto error = CheckTextRows("EndingData.csv", tables.endingData)) {
    return DataTablesError{*error};
  }
  return tables;
}

std::string ConvertLineFeedText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Working byte by byte is sound for UTF-8, where the byte of "/" never occurs inside a longer
    // character.
    if (c == '/') {
      c = '\n';
    }
  }
  return out;
}

Language LanguageJapaneseFirst(int languageNo) {
  switch (languageNo) {
    case 1:
      return Language::Japanese;
    case 3:
      return Language::Traditional;
    case 4:
      return Language::Simplified;
    // Takes 2 along with 0 and unknown numbers. A stored 0 therefore gives English here but
    // Japanese in LanguageEnglishFirst.
    default:
      return Language::English;
  }
}

Language LanguageEnglishFirst(int languageNo) {
  switch (languageNo) {
    case 2:
      return Language::English;
    case 3:
      return Language::Traditional;
    case 4:
      return Language::Simplified;
    default:
      return Language::Japanese;
  }
}

// Returns a reference to one of the arguments, so a result bound to a temporary string must not be
// kept past the calling expression.
const std::string& PickByLanguage(Language language, const std::string& ja, const std::string& en,
                                  const std::string& tw, const std::string& cn) {
  switch (language) {
    case Language::Japanese:
      return ja;
    case Language::Traditional:
      return tw;
    case Language::Simplified:
      return cn;
    case Language::English:
      break;
  }
  return en;
}

namespace {

std::string PickColumn(Language language, std::size_t index, const std::vector<std::string>& ja,
                       const std::vector<std::string>& en, const std::vector<std::string>& tw,
                       const std::vector<std::string>& cn) {
  // The lambda spells out its reference return type; with a deduced one it would copy the whole
  // column on each lookup.
  const std::vector<std::string>& column = [&]() -> const std::vector<std::string>& {
    switch (language) {
      case Language::Japanese:
        return ja;
      case Language::Traditional:
        return tw;
      case Language::Simplified:
        return cn;
      case Language::English:
        break;
    }
    return en;
  }();
  // The bound is that of the chosen column, and the text is returned as a copy.
  return index < column.size() ? column[index] : std::string();
}

}  // namespace

// The number is the index itself, with nothing subtracted. A negative int converted to size_t
// becomes huge and so yields the empty text.
std::string WumbleName(const WumbleData& data, std::size_t no, int languageNo) {
  return PickColumn(LanguageJapaneseFirst(languageNo), no, data.nameJa, data.nameEn, data.nameTw,
                    data.nameCn);
}

std::string WumbleCaption(const WumbleData& data, std::size_t no, int languageNo) {
  return PickColumn(LanguageJapaneseFirst(languageNo), no, data.captionJa, data.captionEn, data.captionTw,
                    data.captionCn);
}

std::string RowText(const TextData& data, std::size_t row, int languageNo) {
  return PickColumn(LanguageJapaneseFirst(languageNo), row, data.textJa, data.textEn, data.textTw,
                    data.textCn);
}
