// The story's text box in the four languages: the lines stand as far apart
// in each (baseline to baseline in ems of the text's size, so Japanese at
// its larger size reads like the others), no line touches the next, and
// every row of the story's tables fits the box as the box sets it.

#include "SceneFixture.h"
#include "platform/text/Font.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Graphics.h"
#include "scenes/SceneCommon.h"
#include "state/DataTables.h"
#include "story/TextManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace platform;

class TextBoxSceneTest : public SceneTest {};

TEST_F(TextBoxSceneTest, EveryLanguageHasTheSameRoomyLineSpacingAndEveryRowFits) {
  const DataTables* tables = engine->Service<DataTables>();
  ASSERT_NE(tables, nullptr);
  std::vector<float> pitches;
  for (int language = 1; language <= 4; ++language) {
    SCOPED_TRACE("language " + std::to_string(language));
    engine->store().SetInt(DataManager::KEY_LANGUAGE, language);
    engine->screen.Resize(405, 720);
    Load("Tutorial", 3);
    TextManager* manager = TextManager::Instance();
    ASSERT_NE(manager, nullptr);
    ui::Text* box = manager->NovelText.get();
    ASSERT_NE(box, nullptr);
    const std::shared_ptr<text::Font> font = box->font ? box->font : text::Font::Bundled();
    const auto size = static_cast<float>(box->fontSize);
    // From one baseline to the next, in ems of the text's size.
    const float pitch = font->LineHeight(size) * box->lineSpacing / size;
    pitches.push_back(pitch);
    // A line and a half: clear of the line above, not a blank line apart.
    EXPECT_GE(pitch, 1.4f);
    EXPECT_LE(pitch, 1.7f);

    const TextData* data[] = {&tables->tutorialData, &tables->explainData, &tables->endingData};
    int rows = 0;
    for (const TextData* table : data)
      for (size_t row = 0; row < table->RowCount(); ++row) {
        // Rows that ask for a size of their own are laid out by it.
        if (table->actionName[row].starts_with("FontSize")) continue;
        box->text = ConvertLineFeedText(RowText(*table, row, language));
        if (box->text.empty()) continue;
        ++rows;
        EXPECT_TRUE(box->Layout().fits) << "row " << row << " runs out of the box: " << box->text;
      }
    EXPECT_GT(rows, 100);
  }
  const auto [low, high] = std::minmax_element(pitches.begin(), pitches.end());
  EXPECT_LT(*high - *low, 0.05f) << "the languages' lines stand apart differently";
}

// Each language's words on the new wumble's notice and on the adverts are
// its own (no English left in another language) and its face draws every
// character of them.
TEST_F(TextBoxSceneTest, TheNoticeAndTheAdvertsSpeakThePlayersLanguageInItsFace) {
  std::vector<std::string> notices;
  for (int language = 1; language <= 4; ++language) {
    SCOPED_TRACE("language " + std::to_string(language));
    engine->store().SetInt(DataManager::KEY_PLAY_COUNT, 2);
    engine->store().SetInt(DataManager::KEY_LANGUAGE, language);
    Load("Main", 3);
    GameObject* notice = Named("NewWumbleInfo");
    ASSERT_NE(notice, nullptr);
    ui::Text* text = notice->FindChild("Text")->GetComponent<ui::Text>();
    notices.push_back(text->text);
    const ads::AdTexts words = scenes::AdWords(language);
    const std::shared_ptr<text::Font> face = scenes::LanguageFont(language);
    for (const std::string& s : {text->text, words.bannerLine, words.cardLine, words.adBadge, words.testBadge,
                                 words.rewardIn, words.rewardEarned}) {
      ASSERT_FALSE(s.empty());
      for (const char32_t c : text::DecodeUtf8(s))
        EXPECT_TRUE(face->HasGlyph(c)) << s << " lacks U+" << std::hex << static_cast<uint32_t>(c);
      if (language != 2) {
        for (const char* english : {"Ad", "New", "Reward"})
          EXPECT_EQ(s.find(english), std::string::npos) << s << " is English";
      }
    }
    EXPECT_TRUE(text->font == face) << "the notice is drawn in another language's face";
    EXPECT_NE(words.rewardIn.find("{}"), std::string::npos);
  }
  std::sort(notices.begin(), notices.end());
  EXPECT_EQ(std::unique(notices.begin(), notices.end()), notices.end()) << "two languages share a notice";
}

}  // namespace
