// The text box: ranges of rows typed by UTF-16 units, speakers, languages,
// the row's method called by name, and the ways a range ends.

#include "state/RoomFixture.h"

#include "platform/text/Utf8.h"

using namespace platform;

namespace {

// A director on the text box's object, as the rows of the tables name it.
class Director : public Behaviour<Director> {
  WUMBLES_COMPONENT(Director)

 public:
  // Lets a test see that a row's method ran exactly as often as the row was begun.
  int marks = 0;
  void Mark() { ++marks; }
  // Runs inside the DisplayText call that began the row, so the box is re-entered before that
  // outer call has returned.
  void Jump() { TextManager::Instance()->DisplayText(10, 11); }
  void JumpToEmpty() { TextManager::Instance()->DisplayText(20, 20); }
  // The strings must match the action column of the rows below. NoSuchMethod has no entry, which
  // is what the test of the missing receiver needs.
  static void RegisterMethods(MethodTable<Director>& t) {
    t.Add("Mark", &Director::Mark);
    t.Add("Jump", &Director::Jump);
    t.Add("JumpToEmpty", &Director::JumpToEmpty);
  }
};

class TextManagerTest : public RoomTest {
 protected:
  // Carries two texts only; the Taiwanese and Chinese columns are made from the English one.
  struct Row {
    int index;
    const char* character;
    const char* action;
    const char* ja;
    const char* en;
  };
  TextManagerTest() {
    auto& t = tables->explainData;
    // The columns are parallel and indexed by row number, so all six get the same 30 entries. Rows
    // not set below stay empty in every column.
    for (auto* column : {&t.character, &t.actionName, &t.textJa, &t.textEn, &t.textTw, &t.textCn})
      column->assign(30, "");
    const Row rows[] = {
        {1, "サトコ", "", "こんにちは/世界", "Hello/World"},
        {2, "神わんぶる", "", "かみ", "God"},
        {3, "tutorial", "", "説明です", "Explain"},
        {4, "", "Jump", "みえない", "unseen"},
        {5, "？？？？", "", "だれ", "Who"},
        {6, "", "NoSuchMethod", "つづく", "Goes on"},
        {7, "", "JumpToEmpty", "みえない", "unseen"},
        {10, "", "Mark", "ジャンプ先", "Landed"},
        {11, "サトコ", "", "次", "Next"},
        {20, "", "Mark", "", ""},
        {21, "", "", "a//b", "a//b"},
        {22, "", "", "😀ab", "😀ab"},
    };
    for (const Row& r : rows) {
      t.character[r.index] = r.character;
      t.actionName[r.index] = r.action;
      t.textJa[r.index] = r.ja;
      t.textEn[r.index] = r.en;
      // The prefix shows which column was read: row 2 gives "TW:God" or "CN:God".
      t.textTw[r.index] = std::string("TW:") + r.en;
      t.textCn[r.index] = std::string("CN:") + r.en;
    }
    // The prefix alone would leave "TW:" in row 20, which has to be empty in every language.
    t.textTw[20] = t.textCn[20] = "";
    // Added before the scene wakes, on the object that the rows' methods are sent to.
    beforeWake = [](World& w) { w.Find("Managers")->AddComponent<Director>(); };
  }
  // The language goes into the store before the scene loads, so the box finds it at start-up.
  void LoadIn(int language) {
    store().SetInt("KEY_LANGUAGE", language);
    Load("Main");
  }
  // Looked up on every call, so it stays right after a test loads another scene.
  TextManager& box() { return *TextManager::Instance(); }
  std::string Shown() { return box().NovelText->text; }
  bool PanelOpen() { return box().NovelPanel->ActiveSelf(); }
  // Runs frames until the current row is typed out (at most limit frames).
  int TypeOut(int limit = 600) {
    // The returned count is used to check typing speed. The limit ends the loop if a row never
    // finishes.
    int frames = 0;
    while (box().IsShowingText && frames < limit) {
      Step();
      ++frames;
    }
    return frames;
  }
  int SendSounds() {
    int n = 0;
    for (const auto& name : OneShotsPlaying()) n += name == "SE_sendMessage";
    return n;
  }
  // Three heights occur: -230 for named speakers and the unknown one, 0 for rows without a
  // speaker, 230 for "tutorial" rows.
  vec3 BoxPosition() { return box().NovelPanel->FindChild("NovelBox")->transform.LocalPosition(); }
};

TEST_F(TextManagerTest, AOneRowRangeIsTypedAndTheNextTapClosesIt) {
  LoadIn(1);
  box().DisplayText(1, 1);
  EXPECT_TRUE(PanelOpen());
  EXPECT_TRUE(box().IsShowingText);
  EXPECT_EQ(box().nextText, "こんにちは\n世界");
  Step(3);  // 0.04 s per unit: one every third frame at 60 frames a second
  EXPECT_EQ(Shown(), "こ");
  Step(3);
  EXPECT_EQ(Shown(), "こん");
  TypeOut();
  EXPECT_EQ(Shown(), "こんにちは\n世界");
  EXPECT_TRUE(box().NovelArrow->ActiveSelf());
  // Once row 1 is typed, textNo already points at the row to come. 2 lies past endNo 1, so the
  // next tap closes the box and puts both back to 0.
  EXPECT_EQ(box().textNo, 2);
  EXPECT_EQ(SendSounds(), 0);  // no advance sound for the first row
  box().NextText();
  EXPECT_FALSE(PanelOpen());
  EXPECT_EQ(box().textNo, 0);
  EXPECT_EQ(box().endNo, 0);
}

TEST_F(TextManagerTest, LaterRowsSoundTheAdvanceAndSwitchTheSpeaker) {
  LoadIn(1);
  box().DisplayText(1, 3);
  EXPECT_TRUE(box().NovelName_satoko->ActiveSelf());
  EXPECT_FALSE(box().NovelName_god->ActiveSelf());
  EXPECT_EQ(BoxPosition(), vec3(0.0f, -230.0f, 0.0f));
  TypeOut();
  box().NextText();
  EXPECT_EQ(SendSounds(), 1);
  EXPECT_FALSE(box().NovelName_satoko->ActiveSelf());
  EXPECT_TRUE(box().NovelName_god->ActiveSelf());
  EXPECT_FALSE(box().NovelArrow->ActiveSelf());
  TypeOut();
  box().NextText();
  // A "tutorial" row: high box, no plates, whole text on the next tick, no arrow.
  EXPECT_EQ(BoxPosition(), vec3(0.0f, 230.0f, 0.0f));
  EXPECT_FALSE(box().NovelName_god->ActiveSelf());
  // Typed unit by unit, these four characters would take 4 x 3 = 12 frames.
  EXPECT_LE(TypeOut(), 3);
  EXPECT_EQ(Shown(), "説明です");
  EXPECT_FALSE(box().NovelArrow->ActiveSelf());
}

TEST_F(TextManagerTest, OtherSpeakersSitInTheMiddleAndTheUnknownLow) {
  LoadIn(1);
  box().DisplayText(5, 5);
  EXPECT_EQ(BoxPosition(), vec3(0.0f, -230.0f, 0.0f));
  EXPECT_FALSE(box().NovelName_satoko->ActiveSelf());
  EXPECT_FALSE(box().NovelName_god->ActiveSelf());
  TypeOut();
  box().NextText();
  box().DisplayText(21, 21);
  EXPECT_EQ(BoxPosition(), vec3(0.0f));
  EXPECT_EQ(box().nextText, "a\n\nb");  // two slashes give an empty line
}

TEST_F(TextManagerTest, ATapDuringTypingFinishesTheRowThenBeginsTheNext) {
  LoadIn(1);
  box().DisplayText(1, 2);
  Step(3);
  box().NextText();
  // The tap only hurries the row: textNo moves on when the row is complete, not when it is tapped.
  // The full eight units would have needed 24 frames.
  EXPECT_EQ(box().textNo, 1);
  EXPECT_LE(TypeOut(), 3);
  EXPECT_EQ(Shown(), "こんにちは\n世界");
  box().NextText();
  EXPECT_EQ(box().textNo, 2);
  EXPECT_EQ(box().nextText, "かみ");
}

TEST_F(TextManagerTest, ARowsMethodThatStartsARangeShowsThatRangeOnce) {
  LoadIn(1);
  auto* director = world().Find("Managers")->GetComponent<Director>();
  // Row 4 names Jump, which opens 10-11 from within this call. When the inner call returns, the
  // outer one must neither show "みえない" nor begin row 10 again, or marks would be 2. Rows 5 and 6
  // are dropped.
  box().DisplayText(4, 6);
  EXPECT_EQ(director->marks, 1);  // row 10's method, once
  EXPECT_EQ(box().textNo, 10);
  EXPECT_EQ(box().endNo, 11);
  EXPECT_EQ(box().nextText, "ジャンプ先");
  TypeOut();
  EXPECT_EQ(Shown(), "ジャンプ先");
  box().NextText();
  EXPECT_EQ(box().nextText, "次");
  TypeOut();
  box().NextText();
  EXPECT_FALSE(PanelOpen());
  EXPECT_EQ(director->marks, 1);
}

TEST_F(TextManagerTest, AMethodRowWithoutTextRunsItsMethodAndCloses) {
  LoadIn(1);
  auto* director = world().Find("Managers")->GetComponent<Director>();
  // Row 20 has a method but no text: Mark runs, then the empty text ends the range, so row 21 is
  // never reached.
  box().DisplayText(20, 21);
  EXPECT_EQ(director->marks, 1);
  EXPECT_FALSE(PanelOpen());
  EXPECT_FALSE(box().IsShowingText);
  // Started from another row's method, the empty range closes the box too
  // and nothing of the table's first row shows.
  box().DisplayText(7, 8);
  // Row 7 calls JumpToEmpty, which opens row 20, whose Mark makes the second count.
  EXPECT_EQ(director->marks, 2);
  EXPECT_FALSE(PanelOpen());
  EXPECT_FALSE(box().IsShowingText);
}

TEST_F(TextManagerTest, AMethodNoComponentHasIsLoggedAndTheTextGoesOn) {
  LoadIn(1);
  box().DisplayText(6, 6);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SendMessage NoSuchMethod has no receiver! (Managers)"));
  TypeOut();
  EXPECT_EQ(Shown(), "つづく");
}

TEST_F(TextManagerTest, DisplayTextDuringTypingSkipsTheNewRangesFirstRow) {
  LoadIn(1);
  box().DisplayText(1, 1);
  Step(3);
  // The new range is taken over at once, but the row being typed goes on. Its completion moves
  // textNo from 10 to 11, so the next tap begins row 11.
  box().DisplayText(10, 11);
  auto* director = world().Find("Managers")->GetComponent<Director>();
  TypeOut();
  EXPECT_EQ(Shown(), "こんにちは\n世界");  // the old row completes
  EXPECT_EQ(box().textNo, 11);
  box().NextText();
  EXPECT_EQ(box().nextText, "次");
  EXPECT_EQ(director->marks, 0);  // row 10 was never begun
}

TEST_F(TextManagerTest, TypingCountsUtf16UnitsAndNeverSplitsACharacter) {
  LoadIn(1);
  box().DisplayText(22, 22);
  // The emoji is a surrogate pair, two units, and "ab" adds two more.
  EXPECT_EQ(text::CountUtf16Units(box().nextText), 4u);
  Step(3);
  EXPECT_EQ(Shown(), "");  // half of the pair is not shown
  Step(3);
  EXPECT_EQ(Shown(), "😀");
  // Four units take 12 frames in all, and six have passed.
  EXPECT_EQ(TypeOut(), 6);
  EXPECT_EQ(Shown(), "😀ab");
}

TEST_F(TextManagerTest, EachLanguageReadsItsColumnWithItsFontSettings) {
  const struct {
    int language;
    const char* text;
    int fontSize;
    float lineSpacing;
    bool bold;
    bool foreign;
    int framesPerUnit;
  } cases[] = {
      // One line spacing for the four: their faces are of one family.
      {1, "かみ", 32, TextManager::BOX_LINE_SPACING, false, false, 3},
      {2, "God", 26, TextManager::BOX_LINE_SPACING, false, true, 1},
      {3, "TW:God", 26, TextManager::BOX_LINE_SPACING, true, true, 3},
      {4, "CN:God", 26, TextManager::BOX_LINE_SPACING, true, true, 3},
      {0, "God", 14, 1.0f, false, false, 3},  // never stored: English, scene font
  };
  auto foreign = text::Font::Bundled(text::Font::Face::SimplifiedChinese);
  ASSERT_NE(foreign, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // These flags are static and outlive the previous case's scene. Cleared before each load, they
    // let the new scene's managers start as first instances.
    DataManager::created = AdManager::created = DebugManager::created = false;
    // Replaces the hook set in the constructor, so the Director has to be added here again.
    beforeWake = [foreign](World& w) {
      w.Find("Managers")->AddComponent<Director>();
      w.FindObjectOfType<TextManager>()->foreignFont = foreign;
    };
    LoadIn(c.language);
    box().DisplayText(2, 2);
    EXPECT_EQ(box().nextText, c.text);
    const auto& t = *box().NovelText;
    EXPECT_EQ(t.fontSize, c.fontSize);
    EXPECT_FLOAT_EQ(t.lineSpacing, c.lineSpacing);
    EXPECT_EQ(t.bold, c.bold);
    // Compares the font object itself, so it tells whether the box took foreignFont or kept
    // another face.
    EXPECT_EQ(t.font == foreign, c.foreign);
    // "God" at one frame a unit takes 3 frames, "TW:God" at three takes 18. That is 0.3 s where 6
    // x 0.04 would be 0.24 s: the time a frame runs past the interval is not carried into the next
    // unit.
    EXPECT_EQ(TypeOut(), static_cast<int>(text::CountUtf16Units(c.text)) * c.framesPerUnit);
  }
}

TEST_F(TextManagerTest, ADirectTextIsSpokenByTheGod) {
  LoadIn(1);
  // An empty direct text leaves the box closed and starts no typing.
  box().DirectDeisplayText("");
  EXPECT_FALSE(PanelOpen());
  EXPECT_FALSE(box().IsShowingText);
  box().DirectDeisplayText("まだ/使えないよ");
  EXPECT_TRUE(PanelOpen());
  EXPECT_TRUE(box().NovelName_god->ActiveSelf());
  EXPECT_EQ(BoxPosition(), vec3(0.0f, -230.0f, 0.0f));
  TypeOut();
  EXPECT_EQ(Shown(), "まだ/使えないよ");  // no line-break conversion
  box().NextText();
  EXPECT_FALSE(PanelOpen());
}

TEST_F(TextManagerTest, TheGameSpeedSpeedsTheTyping) {
  LoadIn(1);
  // A frame now counts 3/60 = 0.05 s, more than the 0.04 s a unit needs, so the two characters
  // take two frames instead of six.
  engine->time.timeScale = 3.0f;
  box().DisplayText(2, 2);
  EXPECT_EQ(TypeOut(), 2);  // one unit a frame
}

TEST_F(TextManagerTest, TheTutorialSceneReadsTheTutorialTable) {
  // All six columns get two entries, so that row 1 exists in each.
  tables->tutorialData.character = {"", "tutorial"};
  tables->tutorialData.actionName = {"", ""};
  tables->tutorialData.textJa = {"", "チュートリアル"};
  tables->tutorialData.textEn = {"", "Tutorial"};
  tables->tutorialData.textTw = {"", "t"};
  tables->tutorialData.textCn = {"", "t"};
  store().SetInt("KEY_LANGUAGE", 1);
  Load("Tutorial");
  EXPECT_EQ(box().textMode, TextMode::Tutorial);
  box().DisplayText(1, 1);
  // Row 1 of the explain table would read "こんにちは\n世界", so this text proves which table the scene
  // chose.
  EXPECT_EQ(box().nextText, "チュートリアル");
}

}  // namespace
