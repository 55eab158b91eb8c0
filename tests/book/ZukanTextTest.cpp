// The book's small rules of text and paging that every box and flick relies on.

#include "book/ScrollSnap.h"
#include "book/SlideRotateWumble.h"
#include "book/ZukanBoxInfo.h"
#include "book/ZukanScript.h"

#include <gtest/gtest.h>

namespace {

TEST(ZukanText, NumbersArePaddedToThreeDigitsAndCompletionIsRoundedDown) {
  EXPECT_EQ(ZukanBoxInfo::NumberText(5), "No.005");
  EXPECT_EQ(ZukanBoxInfo::NumberText(40), "No.040");
  // The cases fit a book of 36 entries: 35 found is 97.2 percent and shows 97%, so 100% appears
  // only when none is missing.
  const struct {
    int found;
    const char* text;
  } cases[] = {{0, "0%"}, {1, "2%"}, {18, "50%"}, {35, "97%"}, {36, "100%"}};
  for (const auto& c : cases) EXPECT_EQ(ZukanScript::CompletionText(c.found), c.text) << c.found;
}

TEST(ZukanText, EverySlashOfACaptionIsALineBreak) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"ab", "ab"}, {"a/b", "a\nb"}, {"a//b", "a\n\nb"}, {"/", "\n"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(ZukanScript::ConvertLineFeedText(c.in), c.out) << c.in;
}

// A negative distance turns forward and a positive one back, but only beyond 50: exactly -50
// stays. Even -300 turns no more than one page, the end pages hold, and an empty book stays at
// index 0.
TEST(ZukanPaging, AFlickMovesOnePageWithinTheBook) {
  const struct {
    int index, count;
    float d;
    int after;
  } cases[] = {{0, 5, -50.0f, 0}, {0, 5, -50.5f, 1}, {2, 5, 51.0f, 1}, {4, 5, -300.0f, 4},
               {0, 5, 300.0f, 0}, {0, 0, -80.0f, 0}, {3, 5, 0.0f, 3}};
  for (const auto& c : cases)
    EXPECT_EQ(ScrollSnap::PageAfterFlick(c.index, c.count, c.d), c.after) << c.index << " " << c.d;
}

// Headings from 178 to 182 count as facing the viewer. The band is wider than one step of 2
// degrees, so 177.9 lands on 179.9 and rests instead of swinging to and fro.
TEST(ZukanTurntable, ALoneModelComesBackToFaceTheViewer) {
  const struct {
    float heading, step;
  } cases[] = {{10.0f, 2.0f},  {177.9f, 2.0f},  {178.0f, 0.0f},
               {182.0f, 0.0f}, {182.1f, -2.0f}, {359.0f, -2.0f}};
  for (const auto& c : cases) EXPECT_EQ(SlideRotateWumble::ReturnStep(c.heading), c.step) << c.heading;
}

}  // namespace
