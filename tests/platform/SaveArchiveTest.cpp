// Moving a save in one file: every key comes back with its type and exact
// value, a file that is not a whole save of ours (or is newer) changes
// nothing, and the save an import replaced comes back from its backup.

#include "platform/SaveArchive.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

using namespace platform;
namespace fs = std::filesystem;

namespace save_archive_test {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// A save with every kind of value the store keeps, and the awkward ones:
// negative and extreme ints, a float that is not a round number and
// negative zero, empty and non-ASCII texts, a text with a zero byte.
StoreValues AwkwardSave() {
  StoreValues v;
  v["KEY_LEVEL"] = int32_t{17};
  v["KEY_WUMBLE_2"] = int32_t{-100};
  v["KEY_POINT"] = std::numeric_limits<int32_t>::max();
  v["KEY_MIN"] = std::numeric_limits<int32_t>::min();
  v["KEY_COUNTUP"] = 59.7421875f;
  v["SETTING_BGM_VOLUME"] = -0.0f;
  v["KEY_TINY"] = std::numeric_limits<float>::denorm_min();
  v["lastTimeData"] = std::string("639000000000000000");
  v["MY_CODE"] = std::string("");
  v["名前"] = std::string("わんぶる\n繁體");
  v["zero"] = std::string("a\0b", 3);
  return v;
}

void Fill(SettingsStore& store, const StoreValues& values) {
  for (const auto& [key, value] : values) {
    if (const auto* i = std::get_if<int32_t>(&value))
      store.SetInt(key, *i);
    else if (const auto* f = std::get_if<float>(&value))
      store.SetFloat(key, *f);
    else
      store.SetString(key, std::get<std::string>(value));
  }
}

// Compares floats by their bits, so that -0.0 and 0.0 differ.
void ExpectSameBits(const StoreValues& want, const StoreValues& got) {
  ASSERT_EQ(want.size(), got.size());
  for (const auto& [key, value] : want) {
    auto it = got.find(key);
    ASSERT_NE(it, got.end()) << key;
    ASSERT_EQ(value.index(), it->second.index()) << key;
    if (const auto* f = std::get_if<float>(&value)) {
      const float g = std::get<float>(it->second);
      EXPECT_EQ(std::bit_cast<uint32_t>(*f), std::bit_cast<uint32_t>(g)) << key;
    } else {
      EXPECT_EQ(value, it->second) << key;
    }
  }
}

class SaveArchive : public ::testing::Test {
 protected:
  SaveArchive() {
    root = fs::temp_directory_path() / ("wumbles-archive-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  ~SaveArchive() override { fs::remove_all(root); }
  fs::path root;
};

TEST(SaveArchiveFormat, RoundTripsEveryValueBitForBit) {
  const StoreValues save = AwkwardSave();
  const std::string bytes = EncodeSaveArchive(save);
  EXPECT_EQ(bytes.substr(0, 8), "WUMBSAVE");
  auto decoded = DecodeSaveArchive(bytes);
  ASSERT_TRUE(std::holds_alternative<StoreValues>(decoded)) << std::get<SaveArchiveError>(decoded).message;
  ExpectSameBits(save, std::get<StoreValues>(decoded));
  // An empty save is a save too.
  auto empty = DecodeSaveArchive(EncodeSaveArchive({}));
  ASSERT_TRUE(std::holds_alternative<StoreValues>(empty));
  EXPECT_TRUE(std::get<StoreValues>(empty).empty());
}

TEST(SaveArchiveFormat, CrcIsTheStandardOne) {
  // The check value of CRC-32/IEEE.
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32(""), 0u);
}

// A version-1 file written out by hand: a later version must keep reading
// exactly these bytes.
TEST(SaveArchiveFormat, ReadsTheVersionOneLayout) {
  std::string body;
  auto u32 = [&body](uint32_t v) {
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  u32(2);
  body.push_back(1);
  u32(9);
  body += "KEY_LEVEL";
  u32(5);
  body.push_back(3);
  u32(7);
  body += "MY_CODE";
  u32(3);
  body += "a1b";
  std::string file = "WUMBSAVE";
  auto put = [&file](uint32_t v) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put(1);
  put(static_cast<uint32_t>(body.size()));
  put(Crc32(body));
  file += body;
  EXPECT_EQ(file, EncodeSaveArchive({{"KEY_LEVEL", int32_t{5}}, {"MY_CODE", std::string("a1b")}}));
  auto decoded = DecodeSaveArchive(file);
  ASSERT_TRUE(std::holds_alternative<StoreValues>(decoded));
  EXPECT_EQ(std::get<StoreValues>(decoded).at("KEY_LEVEL"), StoreValue(int32_t{5}));
}

struct BadFile {
  const char* what;
  std::string bytes;
  SaveArchiveError::Kind kind;
};

std::vector<BadFile> BadFiles() {
  const std::string good = EncodeSaveArchive(AwkwardSave());
  std::vector<BadFile> bad;
  bad.push_back({"empty", "", SaveArchiveError::Kind::Empty});
  bad.push_back({"cut inside the magic", good.substr(0, 4), SaveArchiveError::Kind::Damaged});
  bad.push_back({"cut inside the header", good.substr(0, 14), SaveArchiveError::Kind::Damaged});
  bad.push_back({"header only", good.substr(0, 20), SaveArchiveError::Kind::Damaged});
  bad.push_back({"last byte cut", good.substr(0, good.size() - 1), SaveArchiveError::Kind::Damaged});
  bad.push_back({"a byte added", good + "x", SaveArchiveError::Kind::Damaged});
  // One flipped bit anywhere after the magic: in the version, the length,
  // the checksum, the body.
  for (const size_t at : {size_t{8}, size_t{13}, size_t{17}, size_t{22}, good.size() / 2, good.size() - 1}) {
    std::string flipped = good;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x01);
    bad.push_back({"one bit flipped", flipped, SaveArchiveError::Kind::Damaged});
  }
  std::string renamed = good;
  renamed[0] = 'X';
  bad.push_back({"magic changed", renamed, SaveArchiveError::Kind::Foreign});
  // Another program's files.
  bad.push_back({"a SQLite file", std::string("SQLite format 3\0", 16) + std::string(4080, '\0'),
                 SaveArchiveError::Kind::Foreign});
  bad.push_back({"a PNG", std::string("\x89PNG\r\n\x1a\n", 8) + "IHDR", SaveArchiveError::Kind::Foreign});
  bad.push_back({"a text file", "KEY_LEVEL=40\n", SaveArchiveError::Kind::Foreign});
  std::string newer = good;
  newer[8] = 2;  // version 2, the rest as version 1 wrote it
  bad.push_back({"a newer version", newer, SaveArchiveError::Kind::Newer});
  return bad;
}

TEST(SaveArchiveFormat, RefusesWhatIsNotAWholeSaveOfOurs) {
  for (const BadFile& b : BadFiles()) {
    SCOPED_TRACE(b.what);
    auto decoded = DecodeSaveArchive(b.bytes);
    ASSERT_TRUE(std::holds_alternative<SaveArchiveError>(decoded));
    const auto& error = std::get<SaveArchiveError>(decoded);
    EXPECT_EQ(error.kind, b.kind) << error.message;
    EXPECT_FALSE(error.message.empty());
  }
}

TEST(SaveArchiveFormat, RefusesBodiesThatLieAboutTheirEntries) {
  // The checksum is right but the entries are not: a writer's fault.
  auto wrap = [](const std::string& body) {
    std::string file = "WUMBSAVE";
    for (uint32_t v : {1u, static_cast<uint32_t>(body.size()), Crc32(body)})
      for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return file + body;
  };
  const std::string countTwoOneEntry = std::string("\x02\0\0\0\x01\x01\0\0\0k\x05\0\0\0", 14);
  const std::string unknownType = std::string("\x01\0\0\0\x09\x01\0\0\0k\x05\0\0\0", 14);
  const std::string repeated =
      std::string("\x02\0\0\0\x01\x01\0\0\0k\x05\0\0\0\x01\x01\0\0\0k\x06\0\0\0", 24);
  const std::string emptyKey = std::string("\x01\0\0\0\x01\0\0\0\0\x05\0\0\0", 13);
  const std::string hugeText = std::string("\x01\0\0\0\x03\x01\0\0\0k\xff\xff\xff\xff", 14);
  for (const auto& body : {countTwoOneEntry, unknownType, repeated, emptyKey, hugeText}) {
    auto decoded = DecodeSaveArchive(wrap(body));
    ASSERT_TRUE(std::holds_alternative<SaveArchiveError>(decoded));
    EXPECT_EQ(std::get<SaveArchiveError>(decoded).kind, SaveArchiveError::Kind::Damaged);
  }
}

// Through the store on disk, as the desktop's --export-save and
// --import-save use it.
TEST_F(SaveArchive, ExportThenImportCarriesEveryKeyToAnotherStore) {
  const StoreValues save = AwkwardSave();
  {
    auto from = SqliteSettingsStore::Open((root / "a.db").string());
    Fill(*from, save);
    ASSERT_TRUE(from->Save());
    std::string error;
    ASSERT_TRUE(ExportSave(*from, root / "moved.wsave", error)) << error;
  }
  {
    auto to = SqliteSettingsStore::Open((root / "b.db").string());
    to->SetInt("KEY_LEVEL", 2);
    to->SetString("ONLY_HERE", "gone after the import");
    ASSERT_TRUE(to->Save());
    const ImportResult r = ImportSave(*to, root / "moved.wsave", root / "backup.wsave");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.keys, save.size());
  }
  auto reopened = SqliteSettingsStore::Open((root / "b.db").string());
  ExpectSameBits(save, reopened->Values());
  EXPECT_FALSE(fs::exists(root / "moved.wsave.writing"));
}

TEST_F(SaveArchive, BadFilesLeaveTheSaveAndItsFileUntouched) {
  const fs::path db = root / "save.db";
  {
    auto store = SqliteSettingsStore::Open(db.string());
    Fill(*store, AwkwardSave());
    ASSERT_TRUE(store->Save());
  }
  const std::string fileBefore = ReadAll(db);
  for (const BadFile& b : BadFiles()) {
    SCOPED_TRACE(b.what);
    WriteAll(root / "bad.wsave", b.bytes);
    auto store = SqliteSettingsStore::Open(db.string());
    const ImportResult r = ImportSave(*store, root / "bad.wsave", root / "backup.wsave");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("bad.wsave"), std::string::npos) << r.message;
    ExpectSameBits(AwkwardSave(), store->Values());
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_FALSE(fs::exists(root / "backup.wsave")) << "no backup is made for a refused file";
  }
  // A file that is not there at all.
  {
    auto store = SqliteSettingsStore::Open(db.string());
    EXPECT_FALSE(ImportSave(*store, root / "missing.wsave", root / "backup.wsave").ok);
  }
  EXPECT_EQ(ReadAll(db), fileBefore);
}

TEST_F(SaveArchive, TheBackupBringsTheReplacedSaveBack) {
  MemorySettingsStore store;
  store.SetInt("KEY_LEVEL", 33);
  store.SetFloat("KEY_COUNTUP", 12.5f);
  store.SetString("MY_CODE", "old12345");
  ASSERT_TRUE(store.Save());
  const StoreValues old = store.Values();
  WriteAll(root / "other.wsave", EncodeSaveArchive({{"KEY_LEVEL", int32_t{2}}}));

  ASSERT_TRUE(ImportSave(store, root / "other.wsave", root / "backup.wsave").ok);
  EXPECT_EQ(store.GetInt("KEY_LEVEL"), 2);
  EXPECT_FALSE(store.HasKey("MY_CODE"));
  // The second import, of the backup, brings the old save back; it keeps
  // the save it replaces in turn, so a third one goes forward again.
  ASSERT_TRUE(ImportSave(store, root / "backup.wsave", root / "backup.wsave").ok);
  ExpectSameBits(old, store.Values());
  ASSERT_TRUE(ImportSave(store, root / "backup.wsave", root / "backup.wsave").ok);
  EXPECT_EQ(store.GetInt("KEY_LEVEL"), 2);
}

TEST_F(SaveArchive, AFailedWriteKeepsTheSaveAsItWas) {
  MemorySettingsStore store;
  store.SetInt("KEY_LEVEL", 9);
  ASSERT_TRUE(store.Save());
  WriteAll(root / "other.wsave", EncodeSaveArchive({{"KEY_LEVEL", int32_t{1}}}));
  store.refuseSaves = "disk full";
  const ImportResult r = ImportSave(store, root / "other.wsave", root / "backup.wsave");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("disk full"), std::string::npos);
  EXPECT_EQ(store.GetInt("KEY_LEVEL"), 9);
  // A backup that cannot be written stops the import before the save changes.
  store.refuseSaves.clear();
  const ImportResult noBackup = ImportSave(store, root / "other.wsave", root / "no-such-folder" / "b.wsave");
  EXPECT_FALSE(noBackup.ok);
  EXPECT_EQ(store.GetInt("KEY_LEVEL"), 9);
}

}  // namespace save_archive_test
