// The debug options panel draws the game's Japanese labels: its font has a
// glyph for every character of them, and not much more.

#include "RenderFixture.h"

#include "debug/DebugOptions.h"
#include "platform/debugpanel/DebugPanel.h"
#include "platform/text/Utf8.h"

#include <set>

namespace {

using namespace platform;

class DebugPanelFontTest : public RenderTest {};

TEST_F(DebugPanelFontTest, EveryLabelOfTheGamesCommandsHasItsGlyphs) {
  DebugPanel panel;
  std::set<char32_t> used;
  for (const DebugOptions::Command& c : DebugOptions::Commands()) {
    panel.Add(c.category, c.displayName, [] {});
    for (const char* label : {c.category, c.displayName})
      for (char32_t cp : text::DecodeUtf8(label)) used.insert(cp);
  }
  ASSERT_TRUE(used.contains(U'シ'));

  DebugPanelView view(window->Handle(), window->GlContext(),
                      window->IsGles() ? "#version 300 es" : "#version 330 core");
  panel.open = true;
  view.Draw(panel, true, 60.0f);
  const std::u32string missing = view.MissingGlyphs(panel);
  EXPECT_TRUE(missing.empty()) << "no glyph for " << text::EncodeUtf8(missing);
  // The labels' characters and printable ASCII (the panel's own words and
  // the frame rate), with a few of the library's own: not a whole CJK font.
  EXPECT_LE(view.GlyphCount(), static_cast<int>(used.size()) + 95 + 8);

  // Labels added later are drawn too.
  panel.Add("テスト", "経過保存", [] {});
  view.Draw(panel, true, 60.0f);
  EXPECT_TRUE(view.MissingGlyphs(panel).empty()) << text::EncodeUtf8(view.MissingGlyphs(panel));
}

}  // namespace
