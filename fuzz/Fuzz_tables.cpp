// Any bytes as one of the five tables, through every check of the load: the
// first byte picks the table, the rest is its file; the other four are the
// shipped ones. The load gives the tables or one short message, never more.
#include "state/DataTables.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

namespace {

constexpr const char* kFiles[] = {"PointData.csv", "WumbleData.csv", "TutorialData.csv", "ExplainData.csv",
                                  "EndingData.csv"};

const std::filesystem::path& Dir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("wumbles_fuzz_tables_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

void PutShipped(const char* file) {
  std::filesystem::copy_file(std::filesystem::path(WUMBLES_SOURCE_DIR) / "assets" / "tables" / file,
                             Dir() / file, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static int last = -1;
  const int pick = data[0] % 5;
  if (last != pick) {
    for (int i = 0; i < 5; ++i)
      if (i != pick) PutShipped(kFiles[i]);
    last = pick;
  }
  std::ofstream(Dir() / kFiles[pick], std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  const DataTablesResult result = LoadDataTables(Dir().string());
  if (const auto* error = std::get_if<DataTablesError>(&result)) {
    // One line of a readable length, whatever the cell that caused it.
    if (error->message.size() > 400 || error->message.find('\n') != std::string::npos) std::abort();
  } else {
    const DataTables& t = std::get<DataTables>(result);
    if (t.pointData.point.size() < MIN_INDEXED_ROWS || t.wumbleData.heart.size() < MIN_INDEXED_ROWS ||
        t.tutorialData.RowCount() < TUTORIAL_ROWS || t.explainData.RowCount() < EXPLAIN_ROWS ||
        t.endingData.RowCount() < ENDING_ROWS)
      std::abort();
  }
  return 0;
}
