// Scene texts and pictures authored in Japanese take the language in use on
// their first frame; Japanese and unknown numbers keep what was authored.

#include "EngineFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "presentation/Localize.h"
#include "state/DataManager.h"

namespace {

using namespace platform;

// Builds a label or a picture with its translation component, runs one frame and compares the
// text, font size or sprite with what the chosen language should give. The language number goes
// into the store before the component is added, and the results are read after the step. Both
// tests loop over their cases in one world, so the objects of earlier cases stay alive beside the
// new one.
class LocalizeTest : public EngineTest {
 protected:
  ui::Text& MakeText(int language) {
    engine->store().SetInt(DataManager::KEY_LANGUAGE, language);
    GameObject& o = ui::CreateUiObject(world(), "Label", nullptr);
    auto& text = o.AddComponent<ui::Text>();
    text.text = "はーと";
    text.fontSize = 20;
    auto& l = o.AddComponent<LocalizeText>();
    l.englishText = "Heart";
    l.englishFontSize = 18;
    l.tiwaniseText = "愛心";
    // A size of 0 keeps the authored size: language 3 is expected to show 愛心 at 20.
    l.tiwaniseFontSize = 0;
    l.chineseText = "";  // an empty translation still replaces
    l.chineseFontSize = 16;
    return text;
  }
};

TEST_F(LocalizeTest, TextsTakeTheirLanguage) {
  const struct {
    int language;
    const char* text;
    int size;
  } cases[] = {{1, "はーと", 20}, {2, "Heart", 18},  {3, "愛心", 20},
               {4, "", 16},       {0, "はーと", 20}, {9, "はーと", 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    ui::Text& text = MakeText(c.language);
    Step();
    EXPECT_EQ(text.text, c.text);
    EXPECT_EQ(text.fontSize, c.size);
  }
}

TEST_F(LocalizeTest, PicturesTakeTheirLanguageAtTheirOwnSizeOrKeepJapanese) {
  auto ja = std::make_shared<ui::Sprite>();
  ja->rect = Rect{0.0f, 0.0f, 200.0f, 100.0f};
  auto tw = std::make_shared<ui::Sprite>();
  tw->rect = Rect{0.0f, 0.0f, 240.0f, 80.0f};  // 2 pixels per unit: 120 x 40
  const struct {
    int language;
    ui::Sprite* expected;
  } cases[] = {{1, ja.get()}, {2, ja.get()}, {3, tw.get()}, {4, ja.get()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    engine->store().SetInt(DataManager::KEY_LANGUAGE, c.language);
    GameObject& o = ui::CreateUiObject(world(), "Picture", nullptr, vec2(100.0f, 50.0f));
    auto& image = o.AddComponent<ui::Image>();
    image.sprite = ja;
    auto& l = o.AddComponent<LocalizeImage>();
    // Languages 2 and 4 therefore meet a null picture and must keep the Japanese one.
    l.taiwaneseImage = tw;  // no English or Simplified picture
    Step();
    EXPECT_EQ(image.sprite.get(), c.expected);
    const vec2 size = o.GetComponent<ui::RectTransform>()->sizeDelta;
    // The size changes only together with the picture; a kept picture stays at the 100 x 50 it was
    // created with.
    EXPECT_EQ(size, c.expected == tw.get() ? vec2(120.0f, 40.0f) : vec2(100.0f, 50.0f));
  }
}

}  // namespace
