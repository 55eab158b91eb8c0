/*
 * Feeds CSV text to ParseCsv and checks which alternative of the returned variant it holds: a
 * table of rows with their starting lines, or an error with a message and a position. Two tables
 * of named cases drive most of the checks, one for text that must parse and one for text that must
 * be refused. A last test reads a path that does not exist and expects the same error type from
 * ReadCsvFile.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Csv.h"

using platform::CsvError;
using platform::CsvRow;
using platform::CsvTable;
using platform::ParseCsv;

namespace {

struct GoodCase {
  const char* name;
  std::string text;
  std::vector<CsvRow> rows;
};

TEST(Csv, ParsesWhatSpreadsheetsWrite) {
  // A final line break ends the last row and does not open another, while an empty line between
  // rows counts as a row with one empty cell. Empty text gives no rows at all.
  const std::vector<GoodCase> cases = {
      {"plain", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
      {"no final line break", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"CRLF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"byte order mark", "\xEF\xBB\xBFh1,h2\nx,y\n", {{"h1", "h2"}, {"x", "y"}}},
      {"empty cells", ",,\n", {{"", "", ""}}},
      {"quoted comma", "\"a,b\",c\n", {{"a,b", "c"}}},
      {"doubled quote", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
      {"empty quoted cell", "\"\",x\n", {{"", "x"}}},
      {"line feed in quotes", "\"one\ntwo\",x\ny,z\n", {{"one\ntwo", "x"}, {"y", "z"}}},
      {"CRLF in quotes kept", "\"one\r\ntwo\"\r\n", {{"one\r\ntwo"}}},
      {"empty line in the middle", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
      {"UTF-8 untouched", "サトコ,神わんぶる\n", {{"サトコ", "神わんぶる"}}},
      {"slash is data", "a/b/,c\n", {{"a/b/", "c"}}},
      {"quoted last cell without line break", "a,\"b\"", {{"a", "b"}}},
      {"empty text", "", {}},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::CsvResult result = ParseCsv(c.text);
    // The streamed std::get runs only when the assertion fails, which is when the result holds an
    // error; on a table it would throw.
    ASSERT_TRUE(std::holds_alternative<CsvTable>(result)) << std::get<CsvError>(result).message;
    EXPECT_EQ(std::get<CsvTable>(result).rows, c.rows);
  }
}

TEST(Csv, RecordsRememberTheLineTheyStartOn) {
  const platform::CsvResult result = ParseCsv("h\n\"a\nb\nc\"\nd\n");
  ASSERT_TRUE(std::holds_alternative<CsvTable>(result));
  EXPECT_EQ(std::get<CsvTable>(result).startLines, (std::vector<std::size_t>{1, 2, 5}));
}

// Line and column both count from 1, and the column starts again after a line feed inside quotes.
struct BadCase {
  const char* name;
  std::string text;
  std::size_t line;
  std::size_t column;
};

TEST(Csv, MalformedTextNamesLineAndColumn) {
  const std::vector<BadCase> cases = {
      {"quote inside an unquoted field", "a,b\nxy\"z,c\n", 2, 3},
      {"text after the closing quote", "a\n\"ab\"c,d\n", 2, 5},
      {"quote never closed", "a,b\n\"open,\nstill open\n", 4, 1},
      {"fault after a multi-line cell", "\"x\ny\",\"z\"q\n", 2, 7},
      {"line ends of CR alone", "a,b\rc,d\r", 1, 4},
      {"a CR alone after CRLF lines", "a\r\nb\rc\r\n", 2, 2},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::CsvResult result = ParseCsv(c.text);
    ASSERT_TRUE(std::holds_alternative<CsvError>(result));
    const CsvError& error = std::get<CsvError>(result);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
    EXPECT_FALSE(error.message.empty());
  }
}

TEST(Csv, MissingFileIsAnErrorNotACrash) {
  const platform::CsvResult result = platform::ReadCsvFile("/nonexistent/dir/none.csv");
  ASSERT_TRUE(std::holds_alternative<CsvError>(result));
  // Real lines start at 1, so 0 marks an error that has no place in the text.
  EXPECT_EQ(std::get<CsvError>(result).line, 0U);
}

}  // namespace
