// UTF-8 helpers and the text layout with the bundled font.

#include "platform/render/Texture.h"
#include "platform/text/TextLayout.h"
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using namespace platform::text;

namespace {

TEST(Utf8, DecodesEncodesAndCountsUtf16Units) {
  struct Case {
    std::string utf8;
    size_t codePoints, utf16;
  };
  const Case cases[] = {
      {"", 0, 0},         {"abc", 3, 3},
      {"わんぶる", 4, 4}, {"𠮷野家", 3, 4},  // outside the basic plane: two units
      {"é。\n", 3, 3},
  };
  for (const Case& c : cases) {
    const std::u32string cps = DecodeUtf8(c.utf8);
    EXPECT_EQ(cps.size(), c.codePoints) << c.utf8;
    EXPECT_EQ(CountUtf16Units(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(EncodeUtf8(cps), c.utf8);
  }
}

TEST(Utf8, BrokenBytesBecomeReplacementCharacters) {
  EXPECT_EQ(DecodeUtf8("a\xff"
                       "b"),
            U"a\uFFFDb");
  EXPECT_EQ(DecodeUtf8("\xe3\x81"), U"\uFFFD");  // cut short
  EXPECT_EQ(DecodeUtf8("\xc0\xaf"), U"\uFFFD");  // overlong
}

TEST(Utf8, PrefixByUtf16UnitsNeverSplitsACharacter) {
  EXPECT_EQ(Utf16Prefix("わんぶる", 2), "わん");
  EXPECT_EQ(Utf16Prefix("𠮷a", 1), "");  // half a pair is not shown
  EXPECT_EQ(Utf16Prefix("𠮷a", 2), "𠮷");
  EXPECT_EQ(Utf16Prefix("ab", 10), "ab");
}

TEST(LineBreakRules, ClosingMarksNeverStartALine) {
  for (char32_t c : std::u32string(U"。、」』）っャー！？"))
    EXPECT_TRUE(IsLineStartForbidden(c)) << static_cast<int>(c);
  for (char32_t c : std::u32string(U"「『（")) EXPECT_TRUE(IsLineEndForbidden(c));
  EXPECT_FALSE(IsLineStartForbidden(U'あ'));
}

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = Font::Bundled();
    ASSERT_TRUE(font) << "the bundled font does not load";
  }
  std::shared_ptr<Font> font;
};

TEST_F(LayoutTest, BundledFaceHasJapaneseChineseAndLatin) {
  for (char32_t c : std::u32string(U"あア部屋欢迎歡Az0。「"))
    EXPECT_TRUE(font->HasGlyph(c)) << static_cast<int>(c);
}

TEST_F(LayoutTest, JapaneseWrapsWithoutPuttingPunctuationFirst) {
  TextSettings s;
  s.fontSize = 20;
  // Boxes of several widths; whatever the width, no line may begin with a closing mark.
  const std::string text = "わんぶるがあらわれた。「こんにちは」と、いいました。";
  for (float width = 60; width <= 300; width += 10) {
    const TextLayoutResult r = LayoutText(*font, text, s, {width, 1000});
    ASSERT_GE(r.lineCount, 1);
    for (size_t i = 1; i < r.lines.size(); ++i) {
      ASSERT_FALSE(r.lines[i].empty());
      EXPECT_FALSE(IsLineStartForbidden(r.lines[i][0])) << "width " << width << " line " << i;
      EXPECT_FALSE(IsLineEndForbidden(r.lines[i - 1].back())) << "width " << width << " line " << i - 1;
    }
  }
  // Wide characters are about one em each: 10 in a 200-unit line of size 20.
  const TextLayoutResult r = LayoutText(*font, "あいうえおかきくけこさしすせそ", s, {201, 1000});
  ASSERT_EQ(r.lineCount, 2);
  EXPECT_EQ(r.lines[0], U"あいうえおかきくけこ");
}

TEST_F(LayoutTest, AJapaneseParagraphNeverEndsOnALoneShortLine) {
  TextSettings s;
  s.fontSize = 20;
  // Sentences that leave 「す。」 or 「た。」 alone at one width or another.
  for (const std::string text :
       {"きょうはとてもいいてんきでありました。", "わんぶるがへやのすみっこでねむっています。",
        "「こんにちは」と、わんぶるはいいました。"}) {
    for (float width = 160; width <= 400; width += 5) {
      SCOPED_TRACE(text + " in " + std::to_string(width));
      const TextLayoutResult r = LayoutText(*font, text, s, {width, 1000});
      EXPECT_TRUE(r.fits);
      if (r.lineCount < 2) continue;
      EXPECT_GE(r.lines.back().size(), 4u);
      for (size_t i = 1; i < r.lines.size(); ++i) EXPECT_FALSE(IsLineStartForbidden(r.lines[i][0]));
    }
  }
  // At 13 characters a line, the sentence's end takes 「ります。」 down with it.
  const TextLayoutResult r = LayoutText(*font,
                                        "きょうはいいてんきでありま"
                                        "す。",
                                        s, {261, 1000});
  ASSERT_EQ(r.lineCount, 2);
  EXPECT_EQ(r.lines[0], U"きょうはいいてんきであ");
  EXPECT_EQ(r.lines[1], U"ります。");
  // Each paragraph on its own: the one after a new line is not pulled from.
  const TextLayoutResult two = LayoutText(*font, "あいうえおかきくけこ\nす。", s, {261, 1000});
  ASSERT_EQ(two.lineCount, 2);
  EXPECT_EQ(two.lines[0], U"あいうえおかきくけこ");
  EXPECT_EQ(two.lines[1], U"す。");
}

TEST_F(LayoutTest, LatinWrapsAtSpacesAndKeepsNewLines) {
  TextSettings s;
  s.fontSize = 20;
  const TextLayoutResult r = LayoutText(*font, "hello wumble world\nnext", s, {90, 1000});
  ASSERT_GE(r.lineCount, 3);
  EXPECT_EQ(r.lines.front(), U"hello");
  EXPECT_EQ(r.lines.back(), U"next");
  for (const auto& line : r.lines) EXPECT_NE(line.front(), U' ');
}

TEST_F(LayoutTest, AlignmentPlacesLinesInTheBox) {
  TextSettings s;
  s.fontSize = 20;
  s.alignment = TextAnchor::UpperLeft;
  const float left = LayoutText(*font, "abc", s, {300, 100}).glyphs.front().pen.x;
  s.alignment = TextAnchor::MiddleCenter;
  const TextLayoutResult centred = LayoutText(*font, "abc", s, {300, 100});
  s.alignment = TextAnchor::LowerRight;
  const TextLayoutResult right = LayoutText(*font, "abc", s, {300, 100});
  EXPECT_NEAR(left, 0.0f, 2.0f);
  EXPECT_NEAR(centred.glyphs.front().pen.x, (300 - centred.width) / 2, 0.5f);
  EXPECT_NEAR(right.glyphs.front().pen.x, 300 - right.width, 0.5f);
  // Baselines: top text sits high, bottom text low.
  EXPECT_GT(LayoutText(*font, "abc", TextSettings{}, {300, 100}).glyphs.front().pen.y,
            right.glyphs.front().pen.y);
}

TEST_F(LayoutTest, LineAndLetterSpacingWiden) {
  TextSettings s;
  s.fontSize = 20;
  const TextLayoutResult base = LayoutText(*font, "ab\ncd", s, {300, 300});
  s.lineSpacing = 2.0f;
  s.letterSpacing = 5.0f;
  const TextLayoutResult spaced = LayoutText(*font, "ab\ncd", s, {300, 300});
  EXPECT_GT(spaced.height, base.height);
  EXPECT_NEAR(spaced.width, base.width + 10.0f, 0.01f);
}

TEST_F(LayoutTest, BestFitTakesTheLargestSizeThatFits) {
  TextSettings s;
  s.bestFit = true;
  s.bestFitMinSize = 10;
  s.bestFitMaxSize = 40;
  const TextLayoutResult small = LayoutText(*font, "わんぶるのへや", s, {100, 30});
  EXPECT_TRUE(small.fits);
  EXPECT_LT(small.fontSize, 40);
  s.bestFitMaxSize = 12;
  EXPECT_EQ(LayoutText(*font, "あ", s, {500, 500}).fontSize, 12);  // never above the maximum
  // Nothing fits: the minimum is used.
  s.bestFitMaxSize = 40;
  EXPECT_EQ(LayoutText(*font, "わんぶるのへやへようこそ", s, {5, 5}).fontSize, 10);
  // One size bigger than the choice would not fit.
  s.bestFit = false;
  s.fontSize = small.fontSize + 1;
  EXPECT_FALSE(LayoutText(*font, "わんぶるのへや", s, {100, 30}).fits);
}

TEST_F(LayoutTest, GlyphsAreDrawnIntoTheAtlasOnce) {
  const auto shaped = font->Shape(U"あ", 20);
  ASSERT_EQ(shaped.size(), 1u);
  const AtlasGlyph& a = font->Glyph(shaped[0].glyph, 24, false);
  EXPECT_GT(a.size.x, 10);
  const AtlasGlyph& again = font->Glyph(shaped[0].glyph, 24, false);
  EXPECT_EQ(&a, &again);
  const AtlasGlyph& bold = font->Glyph(shaped[0].glyph, 24, true);
  EXPECT_GE(bold.size.x, a.size.x);
}

// The atlas holds only the shelves drawn so far: a face loaded and never
// drawn with costs no rows, and a glyph's pixels land where its place says.
TEST_F(LayoutTest, TheAtlasHoldsOnlyTheRowsOfTheGlyphsDrawn) {
  const auto fresh = Font::Load(font->Name());
  ASSERT_TRUE(fresh);
  const auto& atlas = fresh->Atlas();
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->RowsHeld(), 0);
  const auto shaped = fresh->Shape(U"わ", 24);
  ASSERT_EQ(shaped.size(), 1u);
  const AtlasGlyph& g = fresh->Glyph(shaped[0].glyph, 24, false);
  ASSERT_GT(g.size.y, 10);
  const int held = atlas->RowsHeld();
  EXPECT_GT(held, static_cast<int>(g.size.y));
  EXPECT_LE(held, static_cast<int>(g.size.y) + 3);
  // The glyph's rectangle has ink in it.
  const int x0 = static_cast<int>(std::lround(g.uv.x * static_cast<float>(atlas->Width())));
  const int y0 = static_cast<int>(std::lround(g.uv.y * static_cast<float>(atlas->Height())));
  int ink = 0;
  for (int y = y0; y < y0 + static_cast<int>(g.size.y); ++y)
    for (int x = x0; x < x0 + static_cast<int>(g.size.x); ++x)
      ink += atlas->Pixels()[static_cast<size_t>(y) * atlas->Width() + x] > 128 ? 1 : 0;
  EXPECT_GT(ink, 20);
  // Many glyphs at a large size fill shelf after shelf: the rows follow.
  for (uint32_t glyph = 1; glyph < 200; ++glyph) (void)fresh->Glyph(glyph, 64, false);
  EXPECT_GT(atlas->RowsHeld(), held + 64);
  EXPECT_EQ(fresh->AtlasResets(), 0);
}

}  // namespace
