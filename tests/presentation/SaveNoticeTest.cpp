// The line that tells the player saving fails and works again: once per
// change, for a few seconds, in every language, with glyphs the bundled
// faces have.

#include "EngineFixture.h"
#include "platform/text/Font.h"
#include "presentation/SaveNotice.h"
#include "state/DataManager.h"

#include <set>

using namespace platform;

namespace {

// Decodes notice lines into code points to check their length and glyphs, then drives the notice
// through failing and working saves. The fixture installs the notice and reaches the memory store,
// whose refuseSaves text makes Save return false. The tests change that text, call Save and step a
// frame before reading Shown. Utf32 takes the length of a character from its first byte: は is E3
// 81 AF, so n is 3 and the result is U+306F.
std::u32string Utf32(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(n);
  }
  return out;
}

class SaveNoticeTest : public EngineTest {
 protected:
  SaveNoticeTest() {
    InstallSaveNotice(*engine);
    notice = world().FindObjectsOfType<SaveNotice>().front();
  }
  // The static_cast checks nothing at run time, so the engine's store has to be a
  // MemorySettingsStore.
  MemorySettingsStore& memory() { return static_cast<MemorySettingsStore&>(engine->store()); }
  // Not owned. The scene-change test reads through this pointer after UnloadScene, which works
  // only if the notice outlives the scene.
  SaveNotice* notice = nullptr;
};

}  // namespace

TEST(SaveNoticeText, EveryLanguageHasItsOwnShortLinesInGlyphsItsFaceHas) {
  const struct {
    int languageNo;
    text::Font::Face face;
  } languages[] = {{1, text::Font::Face::Japanese},
                   {2, text::Font::Face::Japanese},
                   {3, text::Font::Face::TraditionalChinese},
                   {4, text::Font::Face::SimplifiedChinese}};
  std::set<std::string> seen;
  for (const auto& l : languages) {
    auto font = text::Font::Bundled(l.face);
    ASSERT_TRUE(font);
    for (bool failing : {true, false}) {
      const std::string line = SaveNotice::Message(failing, l.languageNo);
      SCOPED_TRACE(line);
      // The set is shared by the whole loop, so the four languages with two lines each must give
      // eight different texts.
      EXPECT_TRUE(seen.insert(line).second) << "the same line twice";
      // Counts characters, not bytes: 50 kana would be 150 bytes in UTF-8.
      EXPECT_LE(Utf32(line).size(), 50u);
      for (char32_t c : Utf32(line))
        EXPECT_TRUE(font->HasGlyph(c)) << "U+" << std::hex << static_cast<int>(c);
    }
  }
  // Any other number is English.
  EXPECT_EQ(SaveNotice::Message(true, 0), SaveNotice::Message(true, 2));
}

TEST_F(SaveNoticeTest, EachChangeIsShownOnceForAFewSeconds) {
  engine->store().SetInt(DataManager::KEY_LANGUAGE, 3);
  Step();
  EXPECT_EQ(notice->Shown(), "");

  memory().refuseSaves = "disk full";
  EXPECT_FALSE(engine->store().Save());
  Step();
  EXPECT_EQ(notice->Shown(), SaveNotice::Message(true, 3));
  // The display time in frames at 60 a second, plus one frame to get past its end.
  Step(static_cast<int>(SaveNotice::SHOW_SECONDS * 60) + 1);
  EXPECT_EQ(notice->Shown(), "");
  // Failing again says nothing new.
  engine->store().SetInt(DataManager::KEY_POINT, 10);
  EXPECT_FALSE(engine->store().Save());
  Step();
  EXPECT_EQ(notice->Shown(), "");

  memory().refuseSaves.clear();
  EXPECT_TRUE(engine->store().Save());
  Step();
  EXPECT_EQ(notice->Shown(), SaveNotice::Message(false, 3));
  Step(static_cast<int>(SaveNotice::SHOW_SECONDS * 60) + 1);
  EXPECT_EQ(notice->Shown(), "");
}

TEST_F(SaveNoticeTest, ItStaysThroughSceneChanges) {
  memory().refuseSaves = "read-only";
  engine->store().SetInt(DataManager::KEY_LANGUAGE, 2);
  EXPECT_FALSE(engine->store().Save());
  Step();
  world().UnloadScene();
  Step();
  // Exactly one: the notice is neither destroyed with the scene nor installed a second time.
  ASSERT_EQ(world().FindObjectsOfType<SaveNotice>().size(), 1u);
  EXPECT_EQ(notice->Shown(), SaveNotice::Message(true, 2));
}
