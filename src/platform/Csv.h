#pragma once
// A small reader for comma-separated tables as spreadsheets write them
// (RFC 4180): UTF-8 text, fields in double quotes may hold commas, doubled
// quotes and line breaks; records end with CRLF or LF; a UTF-8 byte order
// mark at the start is skipped. The reader does not interpret cells: every
// cell comes back as the exact bytes between the separators.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

using CsvRow = std::vector<std::string>;

// Where and why a text is not valid CSV. Line and column count from 1;
// the column is the byte position in that line at which the fault was seen.
struct CsvError {
  std::size_t line = 0;
  std::size_t column = 0;
  std::string message;
};

struct CsvTable {
  std::vector<CsvRow> rows;
  // rows[i] began on this line of the text (records may span lines).
  std::vector<std::size_t> startLines;
};

using CsvResult = std::variant<CsvTable, CsvError>;

// Parses the whole text. A final line break does not make an empty record;
// an empty line in the middle is one record with one empty cell.
// Errors: a quote inside an unquoted field, text after a closing quote
// other than a separator, a quoted field still open at the end of the text,
// a carriage return outside quotes that is not part of a CRLF.
[[nodiscard]] CsvResult ParseCsv(std::string_view text);

// Reads a file and parses it. A file that cannot be opened is an error with
// line and column 0.
[[nodiscard]] CsvResult ReadCsvFile(const std::string& path);

}  // namespace platform
