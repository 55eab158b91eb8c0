#include "platform/Csv.h"

#include "platform/AssetFile.h"

#include <iterator>

namespace platform {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

CsvError MakeError(std::size_t line, std::size_t column, std::string message) {
  return CsvError{line, column, std::move(message)};
}

}  // namespace

CsvResult ParseCsv(std::string_view text) {
  if (text.substr(0, kBom.size()) == kBom) {
    text.remove_prefix(kBom.size());
  }

  CsvTable table;
  CsvRow row;
  std::string cell;
  std::size_t line = 1;
  std::size_t column = 1;  // of the byte at i
  std::size_t recordLine = 1;
  bool quoted = false;       // inside a quoted field
  bool afterQuote = false;   // a quoted field has closed, a separator must follow
  bool cellStarted = false;  // the record has at least one byte or separator

  const auto endRecord = [&] {
    row.push_back(std::move(cell));
    cell.clear();
    table.rows.push_back(std::move(row));
    table.startLines.push_back(recordLine);
    row.clear();
    afterQuote = false;
    cellStarted = false;
  };

  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          cell.push_back('"');
          i += 2;
          column += 2;
          continue;
        }
        quoted = false;
        afterQuote = true;
        ++i;
        ++column;
        continue;
      }
      cell.push_back(c);
      ++i;
      if (c == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
      continue;
    }

    if (c == ',') {
      row.push_back(std::move(cell));
      cell.clear();
      afterQuote = false;
      cellStarted = true;
      ++i;
      ++column;
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      endRecord();
      i += 2;
      ++line;
      column = 1;
      recordLine = line;
      continue;
    }
    if (c == '\n') {
      endRecord();
      ++i;
      ++line;
      column = 1;
      recordLine = line;
      continue;
    }
    if (c == '\r') {
      // Old spreadsheets end lines with CR alone; read as one long line, the
      // table would look like a header of one strange column.
      return MakeError(line, column, "a line ends with CR alone; save the file with LF or CRLF line ends");
    }
    if (afterQuote) {
      return MakeError(line, column, "text after a closing quote");
    }
    if (c == '"') {
      if (!cell.empty()) {
        return MakeError(line, column, "quote inside an unquoted field");
      }
      quoted = true;
      cellStarted = true;
      ++i;
      ++column;
      continue;
    }
    cell.push_back(c);
    cellStarted = true;
    ++i;
    ++column;
  }

  if (quoted) {
    return MakeError(line, column, "quoted field not closed at the end of the text");
  }
  // The last record has no line break after it.
  if (cellStarted || !cell.empty()) {
    endRecord();
  }
  return table;
}

CsvResult ReadCsvFile(const std::string& path) {
  auto file = AssetFile::Open(path);
  if (!file) {
    return MakeError(0, 0, "cannot open the file");
  }
  const auto text = file->ReadAll();
  if (!text) {
    return MakeError(0, 0, "cannot read the file");
  }
  return ParseCsv(*text);
}

}  // namespace platform
