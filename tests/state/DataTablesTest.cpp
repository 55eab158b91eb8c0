/*
 * Checks the loading of the five CSV tables and the helpers that read them. TableFiles builds a
 * valid set as text in memory, a test changes it, and TempDir writes it to a directory of its own
 * for LoadDataTables and removes that directory afterwards. The result holds either the tables or
 * one error message, so a test first asserts which of the two it got. The language, line-feed and
 * lookup helpers are tested without files, and the last test loads the tables shipped with the
 * source.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "state/DataTables.h"

namespace fs = std::filesystem;

namespace {

// A complete, valid set of the five tables, which each case spoils in one way.
struct TableFiles {
  // File name to complete file text. Erasing an entry means that the file is never written, which
  // is how a missing table is made.
  std::map<std::string, std::string> files;

  static TableFiles Valid() {
    TableFiles t;
    // The header is followed by an empty row 0, because wumbles and levels count from 1. With the
    // 40 rows of the loop that makes 41.
    std::string point = "point\n\n";
    std::string wumble =
        "heart,nameJa,nameEn,nameTw,nameCn,captionJa,captionEn,captionTw,captionCn\n"
        ",,,,,,,,\n";
    // Row k lands on line index k + 1, after the header and row 0. Points rise from 100 to 4000
    // and hearts run from 1 to 5, which keeps both inside the limits the loader enforces.
    for (int k = 1; k <= 40; ++k) {
      point += std::to_string(k * 100) + "\n";
      wumble += std::to_string(k % 5 + 1) + ",名" + std::to_string(k) + ",Name" + std::to_string(k) + ",名" +
                std::to_string(k) + ",名" + std::to_string(k) +
                ",説明/二行,\"Caption, with comma\",說明,说明\n";
    }
    // Three rows worth reading, then as many as the story names.
    const auto text = [](const std::string& file) {
      std::string rows =
          "character,actionName,textJa,textEn,textTw,textCn\n"
          "サトコ,,こんにちは,Hello,你好,你好\n"
          ",GoHome,,,,\n"
          "tutorial,,\"a/b\",\"a/b\",a/b,a/b\n";
      // Filler starts at 3 because three rows are already there, and stops at exactly the count
      // the loader demands. Dropping a single line is then enough to make the table too short.
      for (std::size_t r = 3; r < TextRowsNeeded(file); ++r) {
        rows += "サトコ,,行,row,行,行\n";
      }
      return rows;
    };
    t.files = {{"PointData.csv", point},
               {"WumbleData.csv", wumble},
               {"TutorialData.csv", text("TutorialData.csv")},
               {"ExplainData.csv", text("ExplainData.csv")},
               {"EndingData.csv", text("EndingData.csv")}};
    return t;
  }

  // lineIndex counts from 0 with the header as 0, so table row r is index r + 1. The text must end
  // in a line feed, as Valid leaves it. Lines are split at every line feed, quoted or not, so a
  // replacement that contains one shifts the indices after it.
  void ReplaceLine(const std::string& file, int lineIndex, const std::string& line) {
    std::string& text = files.at(file);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    // at() throws for an index past the end, so a mistyped index fails the test instead of
    // spoiling nothing.
    lines.at(static_cast<std::size_t>(lineIndex)) = line;
    text.clear();
    for (const std::string& l : lines) {
      text += l + "\n";
    }
  }

  // Removes the final line feed, then everything after the one before it: "a\nb\n" becomes "a\nb"
  // and then "a\n". With a single line rfind returns npos, adding 1 wraps to 0, and the whole text
  // goes.
  void DropLastLine(const std::string& file) {
    std::string& text = files.at(file);
    text.pop_back();
    text.erase(text.rfind('\n') + 1);
  }
};

class TempDir {
 public:
  TempDir() {
    // The process id separates test programs running at the same time, and the counter separates
    // directories within one process.
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("wumbles_tables_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // The object owns its directory, and a copy would delete it while the other still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  void Write(const TableFiles& tables) const {
    for (const auto& [name, text] : tables.files) {
      // Binary mode keeps CR and LF exactly as the test wrote them. The temporary stream closes at
      // the end of the statement, so the content is on disk before the load reads it.
      std::ofstream(path_ / name, std::ios::binary) << text;
    }
  }
  [[nodiscard]] std::string Path() const { return path_.string(); }

 private:
  fs::path path_;
};

TEST(DataTables, LoadsAValidSet) {
  TempDir dir;
  dir.Write(TableFiles::Valid());
  const DataTablesResult result = LoadDataTables(dir.Path());
  ASSERT_TRUE(std::holds_alternative<DataTables>(result)) << std::get<DataTablesError>(result).message;
  const DataTables& t = std::get<DataTables>(result);
  ASSERT_EQ(t.pointData.point.size(), 41U);
  EXPECT_EQ(t.pointData.point[0], "");
  EXPECT_EQ(t.pointData.point[40], "4000");  // numbers stay text
  ASSERT_EQ(t.wumbleData.captionEn.size(), 41U);
  // The comma sits inside quotes in the file, so it must stay in this cell and not push the later
  // captions one column on.
  EXPECT_EQ(t.wumbleData.captionEn[3], "Caption, with comma");
  EXPECT_EQ(t.wumbleData.nameEn[40], "Name40");
  ASSERT_EQ(t.explainData.RowCount(), EXPLAIN_ROWS);
  EXPECT_EQ(t.explainData.character[0], "サトコ");
  EXPECT_EQ(t.explainData.actionName[1], "GoHome");
  EXPECT_EQ(t.explainData.textJa[1], "");
  EXPECT_EQ(t.endingData.textTw[2], "a/b");  // line breaks are converted by the readers
}

struct BadSet {
  const char* name;
  // Receives a fresh valid set and puts one fault into it.
  std::function<void(TableFiles&)> spoil;
  std::vector<std::string> mentions;  // parts the message must contain
};

TEST(DataTables, EveryFaultStopsTheLoadWithFileRowAndColumn) {
  const std::vector<BadSet> cases = {
      {"missing point table", [](TableFiles& t) { t.files.erase("PointData.csv"); }, {"PointData.csv"}},
      {"missing ending table", [](TableFiles& t) { t.files.erase("EndingData.csv"); }, {"EndingData.csv"}},
      {"misnamed header column",
       [](TableFiles& t) {
         // Only the case of one letter differs, so header names have to match exactly.
         t.ReplaceLine("WumbleData.csv", 0,
                       "heart,nameJA,nameEn,nameTw,nameCn,captionJa,captionEn,captionTw,captionCn");
       },
       {"WumbleData.csv", "line 1", "\"nameJa\""}},
      {"missing text column",
       [](TableFiles& t) {
         t.ReplaceLine("ExplainData.csv", 0, "character,actionName,textJa,textEn,textTw");
       },
       {"ExplainData.csv", "\"textCn\""}},
      {"empty file", [](TableFiles& t) { t.files["TutorialData.csv"] = ""; }, {"TutorialData.csv", "header"}},
      {"row with too few cells",
       [](TableFiles& t) { t.ReplaceLine("TutorialData.csv", 3, "tutorial,,a,b"); },
       {"TutorialData.csv", "line 4", "row 2", "\"textTw\"", "4 cells"}},
      {"blank line inside a text table",
       [](TableFiles& t) { t.ReplaceLine("EndingData.csv", 2, ""); },
       {"EndingData.csv", "row 1", "\"actionName\""}},
      {"point table one row short",
       [](TableFiles& t) { t.DropLastLine("PointData.csv"); },
       {"PointData.csv", "40 rows", "41"}},
      {"wumble table one row short",
       [](TableFiles& t) { t.DropLastLine("WumbleData.csv"); },
       {"WumbleData.csv", "40 rows"}},
      {"point that is not a number",
       [](TableFiles& t) { t.ReplaceLine("PointData.csv", 6, "12a"); },
       {"PointData.csv", "row 5", "\"point\"", "12a"}},
      {"empty heart at the last index",
       [](TableFiles& t) { t.ReplaceLine("WumbleData.csv", 41, ",a,b,c,d,e,f,g,h"); },
       {"WumbleData.csv", "row 40", "\"heart\""}},
      {"point with a blank",
       [](TableFiles& t) { t.ReplaceLine("PointData.csv", 2, " 100"); },
       {"PointData.csv", "row 1"}},
      {"point beyond 32 bits",
       [](TableFiles& t) { t.ReplaceLine("PointData.csv", 3, "99999999999"); },
       {"PointData.csv", "row 2"}},
      {"threshold of 0",
       [](TableFiles& t) { t.ReplaceLine("PointData.csv", 2, "0"); },
       {"PointData.csv", "row 1", "\"point\"", "outside 1 to"}},
      {"negative threshold",
       [](TableFiles& t) { t.ReplaceLine("PointData.csv", 6, "-100"); },
       {"PointData.csv", "row 5", "-100"}},
      {"threshold falling from one level to the next",
       [](TableFiles& t) { t.ReplaceLine("PointData.csv", 10, "150"); },
       {"PointData.csv", "row 9", "150", "less than the 800"}},
      {"heart of 100,000",
       [](TableFiles& t) { t.ReplaceLine("WumbleData.csv", 7, "100000,a,b,c,d,e,f,g,h"); },
       {"WumbleData.csv", "row 6", "\"heart\"", "100000", "outside 1 to 99"}},
      {"heart of 0",
       [](TableFiles& t) { t.ReplaceLine("WumbleData.csv", 40, "0,a,b,c,d,e,f,g,h"); },
       {"WumbleData.csv", "row 39", "outside"}},
      {"a row deleted from a story table",
       [](TableFiles& t) { t.DropLastLine("TutorialData.csv"); },
       {"TutorialData.csv", "135 rows", "needs 136"}},
      {"line ends of CR alone",
       [](TableFiles& t) {
         std::string& text = t.files.at("PointData.csv");
         std::replace(text.begin(), text.end(), '\n', '\r');
       },
       {"PointData.csv", "line 1", "CR alone"}},
      {"malformed CSV",
       [](TableFiles& t) { t.ReplaceLine("TutorialData.csv", 2, ",GoHome,\"open,,,"); },
       {"TutorialData.csv", "line", "column", "malformed"}},
  };
  for (const BadSet& c : cases) {
    SCOPED_TRACE(c.name);
    TableFiles tables = TableFiles::Valid();
    c.spoil(tables);
    // Each case gets its own directory; in a shared one, a file written earlier would stand in for
    // a table that the case removes.
    TempDir dir;
    dir.Write(tables);
    const DataTablesResult result = LoadDataTables(dir.Path());
    ASSERT_TRUE(std::holds_alternative<DataTablesError>(result));
    const std::string& message = std::get<DataTablesError>(result).message;
    for (const std::string& part : c.mentions) {
      EXPECT_NE(message.find(part), std::string::npos) << "message: " << message;
    }
  }
}

// A cell of two megabytes is named by its start and its size, not echoed.
TEST(DataTables, AHugeCellIsCutInTheMessage) {
  TableFiles tables = TableFiles::Valid();
  // The x at the end makes the cell no number. Its length is 2 × 1048576 sevens plus one, 2097153
  // bytes, which is the size the message must state.
  tables.ReplaceLine("WumbleData.csv", 3, std::string(2 << 20, '7') + "x,a,b,c,d,e,f,g,h");
  TempDir dir;
  dir.Write(tables);
  const DataTablesResult result = LoadDataTables(dir.Path());
  ASSERT_TRUE(std::holds_alternative<DataTablesError>(result));
  const std::string& message = std::get<DataTablesError>(result).message;
  // On failure just the first 200 bytes are printed, since an uncut message would put megabytes
  // into the test output.
  EXPECT_LT(message.size(), 160U) << message.substr(0, 200);
  EXPECT_NE(message.find("WumbleData.csv row 2, column \"heart\": \"7777"), std::string::npos) << message;
  EXPECT_NE(message.find(std::to_string((2 << 20) + 1) + " bytes"), std::string::npos) << message;
}

// A quoted cell may hold line breaks (the tables fuzzer made one): the
// message stays one line and shows them as escapes.
TEST(DataTables, ACellsLineBreaksAreEscapedInTheMessage) {
  TableFiles tables = TableFiles::Valid();
  // The quotes make the line feed, the carriage return and the control byte part of the heart
  // cell, so the parser sees one row here and not two.
  tables.ReplaceLine("WumbleData.csv", 3, "\"1\n2\r\x01\",a,b,c,d,e,f,g,h");
  TempDir dir;
  dir.Write(tables);
  const DataTablesResult result = LoadDataTables(dir.Path());
  ASSERT_TRUE(std::holds_alternative<DataTablesError>(result));
  const std::string& message = std::get<DataTablesError>(result).message;
  EXPECT_EQ(message.find_first_of("\n\r\x01"), std::string::npos) << message;
  EXPECT_NE(message.find("column \"heart\": \"1\\n2\\r\\x01\" is not a decimal integer"), std::string::npos)
      << message;
}

TEST(DataTables, ToleratesWhatTranslatorsLeave) {
  TableFiles tables = TableFiles::Valid();
  // Index 0 may hold anything, trailing blank lines and extra columns are
  // ignored, rows past those the story names are kept, equal thresholds
  // follow one another, and CRLF with a BOM loads.
  tables.ReplaceLine("PointData.csv", 1, "unused");
  // Index 3 is row 2, which now equals the 100 of row 1. Equal neighbours pass; only a falling
  // threshold is refused.
  tables.ReplaceLine("PointData.csv", 3, "100");
  // The literal is split after the BOM because a hex escape takes as many hex digits as follow,
  // and the c of "character" would be read as one of them.
  std::string explain =
      "\xEF\xBB\xBF"
      "character,actionName,textJa,textEn,textTw,textCn,note\r\n";
  for (std::size_t r = 0; r < EXPLAIN_ROWS + 2; ++r) explain += "サトコ,,あ,a,a,a,for the translator\r\n";
  tables.files["ExplainData.csv"] = explain + "\r\n\r\n";
  TempDir dir;
  dir.Write(tables);
  const DataTablesResult result = LoadDataTables(dir.Path());
  ASSERT_TRUE(std::holds_alternative<DataTables>(result)) << std::get<DataTablesError>(result).message;
  const DataTables& t = std::get<DataTables>(result);
  EXPECT_EQ(t.explainData.RowCount(), EXPLAIN_ROWS + 2);
  // Finding this column at all shows that the BOM was not taken as part of the first header name.
  EXPECT_EQ(t.explainData.character[0], "サトコ");
  EXPECT_EQ(t.explainData.textCn[0], "a");
}

TEST(DataTables, SlashBecomesLineFeed) {
  // Every slash becomes its own line feed, also at the end or doubled. The Japanese case holds
  // because in UTF-8 the slash byte never occurs inside a longer character.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a/b/", "a\nb\n"}, {"a//b", "a\n\nb"}, {"no slash", "no slash"},
      {"", ""},           {"/", "\n"},        {"説明/二行", "説明\n二行"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(ConvertLineFeedText(in), out) << "input: " << in;
  }
}

// Both rules agree on 1 to 4. For any other number tried here, the first falls back to English and
// the second to Japanese, so exchanging them would change the text shown for an unset language
// such as 0.
TEST(DataTables, TheTwoLanguageRulesDifferOnlyOutsideOneToFour) {
  struct Case {
    int no;
    Language japaneseFirst;
    Language englishFirst;
  };
  const std::vector<Case> cases = {
      {1, Language::Japanese, Language::Japanese},       {2, Language::English, Language::English},
      {3, Language::Traditional, Language::Traditional}, {4, Language::Simplified, Language::Simplified},
      {0, Language::English, Language::Japanese},        {5, Language::English, Language::Japanese},
      {7, Language::English, Language::Japanese},        {-1, Language::English, Language::Japanese},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageJapaneseFirst(c.no), c.japaneseFirst) << "language " << c.no;
    EXPECT_EQ(LanguageEnglishFirst(c.no), c.englishFirst) << "language " << c.no;
  }
}

TEST(DataTables, NamesCaptionsAndRowsFollowTheJapaneseFirstRule) {
  WumbleData w;
  w.nameJa = {"", "もっち"};
  w.nameEn = {"", "Mochi"};
  w.nameTw = {"", "麻糬"};
  w.nameCn = {"", "糯米"};
  w.captionJa = {"", "まるい/やつ"};
  w.captionEn = {"", "round/one"};
  w.captionTw = {"", "圓"};
  w.captionCn = {"", "圆"};
  // 2 is English itself; 0 and 7 are no languages and reach English through the fallback.
  for (int no : {2, 0, 7}) {
    EXPECT_EQ(WumbleName(w, 1, no), "Mochi") << "language " << no;
  }
  EXPECT_EQ(WumbleName(w, 1, 1), "もっち");
  EXPECT_EQ(WumbleName(w, 1, 3), "麻糬");
  EXPECT_EQ(WumbleName(w, 1, 4), "糯米");
  EXPECT_EQ(WumbleCaption(w, 1, 1), "まるい/やつ");  // raw; the reader converts
  EXPECT_EQ(WumbleCaption(w, 1, 9), "round/one");
  // The second argument is the wumble and the third the language, so this asks for wumble 2 in
  // Japanese. The table ends at index 1, which makes 2 the first index past it.
  EXPECT_EQ(WumbleName(w, 2, 1), "");  // outside the table: empty, no crash

  TextData t;
  t.character = {"サトコ"};
  t.actionName = {""};
  t.textJa = {"や"};
  t.textEn = {"hi"};
  t.textTw = {"嗨"};
  t.textCn = {"嗨嗨"};
  EXPECT_EQ(RowText(t, 0, 0), "hi");
  EXPECT_EQ(RowText(t, 0, 4), "嗨嗨");
  EXPECT_EQ(RowText(t, 5, 1), "");
}

TEST(DataTables, TheShippedTablesLoad) {
  // The path is built from the source directory fixed at compile time, so the test does not depend
  // on where it is started.
  const std::string dir = std::string(WUMBLES_SOURCE_DIR) + "/assets/tables";
  const DataTablesResult result = LoadDataTables(dir);
  ASSERT_TRUE(std::holds_alternative<DataTables>(result)) << std::get<DataTablesError>(result).message;
  const DataTables& t = std::get<DataTables>(result);
  EXPECT_GE(t.pointData.point.size(), MIN_INDEXED_ROWS);
  EXPECT_GE(t.wumbleData.nameEn.size(), MIN_INDEXED_ROWS);
  // More than 135 means at least 136 rows, the number that the short tutorial table above is
  // refused for lacking.
  EXPECT_GT(t.tutorialData.RowCount(), 135U);
  EXPECT_GT(t.explainData.RowCount(), 154U);
  EXPECT_GT(t.endingData.RowCount(), 131U);
}

}  // namespace
