// Walks every range of story rows that the game opens and checks that the
// tables hold what the code relies on: the rows exist, every language has the
// text the Japanese has, each method a row names is one that its scene
// answers (checked against the built scenes by StoryReceiversSceneTest), each
// range stops before it runs into another, and the steps each stage needs are
// named in the order that leads to the next stage. The answers of the last
// choice live beside the rows they open.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "state/DataTables.h"
#include "story/LastChoiceAnswers.h"

namespace {

enum class Table { Tutorial, Explain, Ending };

const char* FileOf(Table t) {
  switch (t) {
    case Table::Tutorial:
      return "TutorialData.csv";
    case Table::Explain:
      return "ExplainData.csv";
    case Table::Ending:
      break;
  }
  return "EndingData.csv";
}

struct Span {
  int first;
  int last;
};

// Methods that open another range of the same table when a row names them:
// the calling row's own text is never shown and the walk goes on there.
const std::map<std::pair<Table, std::string>, std::vector<Span>>& RangeOpeners() {
  static const std::map<std::pair<Table, std::string>, std::vector<Span>> openers = {
      {{Table::Tutorial, "GoHome"}, {{5, 25}}},
      {{Table::Explain, "useWandForReview"}, {{80, 83}}},
      {{Table::Explain, "RandamMaigic"},
       {{84, 86}, {87, 89}, {90, 93}, {94, 97}, {98, 101}, {102, 106}, {107, 111}}},
      {{Table::Explain, "CheckPrice"}, {{143, 145}, {146, 147}, {148, 149}}},
      {{Table::Ending, "SatokoTransform"}, {{98, 103}}},
  };
  return openers;
}

struct StoryRange {
  Table table;
  int first;
  int last;
  const char* scene;
  const char* openedBy;
  // Methods the walk must meet, in this order (others may come between).
  std::vector<std::string> steps;
};

// Where the six offers of the shop begin (scene settings of the offers).
constexpr int SHOP_DESCRIPTIONS[] = {155, 166, 177, 188, 199, 210};

std::vector<StoryRange> AllRanges() {
  std::vector<StoryRange> r = {
      // The tutorial scene.
      {Table::Tutorial, 0, 3, "Tutorial", "StartTutorial", {"GoHome"}},
      {Table::Tutorial,
       5,
       25,
       "Tutorial",
       "GoHome",
       {"EntranceLightOn", "RoomLightOn", "PotatoSound", "HorrorSound", "SpringSound", "ViewRoom"}},
      {Table::Tutorial, 26, 28, "Tutorial", "the end of the room survey", {"FocusWumble"}},
      {Table::Tutorial, 29, 31, "Tutorial", "FoundWumble", {"EnableTouch"}},
      {Table::Tutorial, 32, 32, "Tutorial", "PickWumble_1", {}},
      {Table::Tutorial, 33, 33, "Tutorial", "PickWumble_2", {}},
      {Table::Tutorial, 34, 39, "Tutorial", "PickWumble_3", {"LookGod"}},
      {Table::Tutorial,
       40,
       85,
       "Tutorial",
       "GodBGM",
       {"MoveWumble", "ShowSpray", "LookBackWumble", "StartSearch"}},
      {Table::Tutorial, 83, 83, "Tutorial", "HandMarkMove(1)", {}},
      {Table::Tutorial, 84, 84, "Tutorial", "HandMarkMove(2)", {}},
      {Table::Tutorial, 85, 95, "Tutorial", "CompleteMission", {"SwipeHeart"}},
      {Table::Tutorial, 97, 125, "Tutorial", "GetAllHeart", {"DeleteGod", "TutorialFin"}},
      {Table::Tutorial, 127, 127, "Tutorial", "ShowHint", {}},
      {Table::Tutorial, 129, 130, "Tutorial", "Found2ndWumble (far)", {}},
      {Table::Tutorial, 132, 133, "Tutorial", "Found2ndWumble (near)", {}},
      {Table::Tutorial, 135, 135, "Tutorial", "StopCameraForTap", {}},
      // The room's explanations.
      {Table::Explain, 0, 7, "Main", "first start of the room", {"ShowNextBtn"}},
      {Table::Explain, 8, 15, "Main", "NextTextMain", {"ShowHere", "StartGame"}},
      {Table::Explain, 18, 24, "Main", "level-up panel closed at level 2", {}},
      {Table::Explain, 25, 31, "Main", "level-up panel closed at level 3", {}},
      {Table::Explain, 32, 46, "Main", "level-up panel closed at level 4", {}},
      {Table::Explain, 47, 50, "Main", "MessageForReview", {"useWandForReview"}},
      {Table::Explain, 52, 54, "Main", "MessageForMorning", {}},
      {Table::Explain, 55, 57, "Main", "MessageForNight", {}},
      {Table::Explain, 58, 63, "Main", "start-up after the clear", {}},
      {Table::Explain, 76, 76, "Main", "a wand while a magic runs", {}},
      {Table::Explain, 78, 78, "Main", "a compass with no wumble", {}},
      {Table::Explain, 80, 83, "Main", "the wand", {"RainbowMagic", "RandamMaigic"}},
      {Table::Explain, 84, 86, "Main", "RandamMaigic: Snacks", {}},
      {Table::Explain, 87, 89, "Main", "RandamMaigic: ManySnacks", {}},
      {Table::Explain, 90, 93, "Main", "RandamMaigic: Slow", {}},
      {Table::Explain, 94, 97, "Main", "RandamMaigic: Quick", {}},
      {Table::Explain, 98, 101, "Main", "RandamMaigic: Small", {}},
      {Table::Explain, 102, 106, "Main", "RandamMaigic: Big", {}},
      {Table::Explain, 107, 111, "Main", "RandamMaigic: Biggest", {}},
      {Table::Explain, 114, 114, "Main", "a timed magic ends", {}},
      {Table::Explain, 151, 154, "Main", "start-up after the rainbow ending", {}},
      // The shop.
      {Table::Explain, 117, 117, "Shop", "the shop opens", {}},
      {Table::Explain, 117, 118, "Shop", "HideConfirmExchnage", {}},
      {Table::Explain, 143, 145, "Shop", "CheckPrice: too few points", {}},
      {Table::Explain, 146, 147, "Shop", "CheckPrice: can pay", {"ShowConfirmExchnage"}},
      {Table::Explain, 148, 149, "Shop", "CheckPrice: already owned", {}},
      // The ending, in the room.
      {Table::Ending, 0, 25, "Main", "first tap on the god", {}},
      {Table::Ending, 26, 59, "Main", "second tap on the god", {"HideSprayRainbow", "ShowLastChoice"}},
      {Table::Ending,
       66,
       78,
       "Main",
       "LastChoice2",
       {"MoveCameraForMoney", "RainbowMagicEnding", "HideSprayRainbow"}},
      {Table::Ending, 79, 82, "Main", "TouchMoney", {"ShowMoney", "TransitionTitle"}},
      {Table::Ending, 84, 96, "Main", "LastChoice3", {"SatokoTransform"}},
      {Table::Ending, 98, 103, "Main", "SatokoTransform", {"TransitionEnding"}},
      {Table::Ending, 104, 119, "Main", "LastChoice1", {"RainbowMagicTrueEnding", "ApperAllWumble"}},
      {Table::Ending, 120, 122, "Main", "HideRainbow", {}},
      {Table::Ending, 123, 125, "Main", "the last step of the parade", {}},
      {Table::Ending, 126, 131, "Main", "OpenCredit after the parade", {"RemoveCamTarget", "TransitionMain"}},
  };
  for (int first : SHOP_DESCRIPTIONS) {
    r.push_back({Table::Explain, first, first + 10, "Shop", "SpeakAboutItem", {"CheckPrice"}});
  }
  return r;
}

const std::set<std::string>& SpeakerKeys() {
  static const std::set<std::string> keys = {"サトコ", "神わんぶる", "？？？？", "tutorial", ""};
  return keys;
}

class StoryTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string dir = std::string(WUMBLES_SOURCE_DIR) + "/assets/tables";
    for (Table t : {Table::Tutorial, Table::Explain, Table::Ending}) {
      auto result = LoadTextData(dir, FileOf(t));
      if (auto* error = std::get_if<DataTablesError>(&result)) {
        loadError_ += error->message + "\n";
        continue;
      }
      tables_[t] = std::get<TextData>(std::move(result));
    }
  }

  void SetUp() override { ASSERT_TRUE(loadError_.empty()) << loadError_; }

  static const TextData& Of(Table t) { return tables_.at(t); }

  // The rows the text box goes through when `range` is opened: a row that
  // opens another range is the last of this walk (its openings are returned
  // in `opened`); a row with an empty text ends it.
  struct Walk {
    std::vector<int> rows;
    std::vector<std::string> methods;
    std::vector<Span> opened;
    std::vector<std::string> faults;
  };

  static Walk WalkRange(const StoryRange& range) {
    Walk walk;
    const TextData& t = Of(range.table);
    const std::string where = std::string(FileOf(range.table)) + " " + std::to_string(range.first) + "-" +
                              std::to_string(range.last) + " (" + range.openedBy + ")";
    for (int k = range.first; k <= range.last; ++k) {
      const auto row = static_cast<std::size_t>(k);
      if (row >= t.RowCount()) {
        walk.faults.push_back(where + ": row " + std::to_string(k) + " is missing");
        return walk;
      }
      walk.rows.push_back(k);
      const std::string& method = t.actionName[row];
      if (!method.empty()) {
        walk.methods.push_back(method);
        const auto opener = RangeOpeners().find({range.table, method});
        if (opener != RangeOpeners().end()) {
          walk.opened = opener->second;
          return walk;
        }
      }
      if (t.textJa[row].empty()) {
        return walk;
      }
      for (const auto* column : {&t.textEn, &t.textTw, &t.textCn}) {
        if ((*column)[row].empty()) {
          walk.faults.push_back(where + ": row " + std::to_string(k) +
                                " has Japanese but an empty translation");
        }
      }
    }
    return walk;
  }

  static inline std::map<Table, TextData> tables_;
  static inline std::string loadError_;
};

TEST_F(StoryTables, EveryRangeWalksCleanlyAndNamesItsSteps) {
  const std::vector<StoryRange> ranges = AllRanges();
  for (const StoryRange& range : ranges) {
    SCOPED_TRACE(std::string(FileOf(range.table)) + " " + std::to_string(range.first) + "-" +
                 std::to_string(range.last) + " opened by " + range.openedBy);
    const Walk walk = WalkRange(range);
    for (const std::string& fault : walk.faults) {
      ADD_FAILURE() << fault;
    }

    // The steps this stage must run, in order.
    auto at = walk.methods.begin();
    for (const std::string& step : range.steps) {
      at = std::find(at, walk.methods.end(), step);
      if (at == walk.methods.end()) {
        ADD_FAILURE() << "the walk does not name \"" << step << "\" (in this order)";
        break;
      }
      ++at;
    }

    // Every range this one opens is a range the checker walks too.
    for (const Span& opened : walk.opened) {
      const bool known = std::any_of(ranges.begin(), ranges.end(), [&](const StoryRange& r) {
        return r.table == range.table && r.first == opened.first && r.last == opened.last;
      });
      EXPECT_TRUE(known) << "opens " << opened.first << "-" << opened.last
                         << ", which no entry of the checker walks";
    }

    // Running into another range: a row of this walk lies in a range that
    // starts later in the same table (ranges that share a first row, like
    // 117 and 117-118, are the same beginning).
    for (const StoryRange& other : ranges) {
      if (other.table != range.table || other.first <= range.first) {
        continue;
      }
      for (int k : walk.rows) {
        if (k >= other.first && k <= other.last) {
          ADD_FAILURE() << "runs into row " << k << " of " << other.first << "-" << other.last << " ("
                        << other.openedBy << ")";
          break;
        }
      }
    }
  }
}

TEST_F(StoryTables, ShopDescriptionsEndByCheckingThePrice) {
  const std::vector<StoryRange> ranges = AllRanges();
  for (int first : SHOP_DESCRIPTIONS) {
    const StoryRange description{Table::Explain, first, first + 10, "Shop", "SpeakAboutItem", {}};
    const Walk walk = WalkRange(description);
    ASSERT_FALSE(walk.methods.empty()) << "description at " << first;
    EXPECT_EQ(walk.methods.back(), "CheckPrice") << "description at " << first;
    // The description's eleven rows belong to it alone.
    for (const StoryRange& other : ranges) {
      if (other.table != Table::Explain || other.first == first) {
        continue;
      }
      EXPECT_TRUE(other.last < first || other.first > first + 10)
          << "description " << first << "-" << first + 10 << " overlaps " << other.first << "-" << other.last;
    }
  }
}

TEST_F(StoryTables, OnlyTheCanPayRowsOpenTheExchangeDialog) {
  const TextData& t = Of(Table::Explain);
  int found = 0;
  for (std::size_t k = 0; k < t.RowCount(); ++k) {
    if (t.actionName[k] == "ShowConfirmExchnage") {
      EXPECT_TRUE(k == 146 || k == 147) << "row " << k << " opens the exchange dialog";
      ++found;
    }
  }
  EXPECT_EQ(found, 1);
}

TEST_F(StoryTables, EveryRowIsWellFormed) {
  for (Table table : {Table::Tutorial, Table::Explain, Table::Ending}) {
    const TextData& t = Of(table);
    for (std::size_t k = 0; k < t.RowCount(); ++k) {
      const std::string where = std::string(FileOf(table)) + " row " + std::to_string(k);
      EXPECT_EQ(SpeakerKeys().count(t.character[k]), 1U)
          << where << ": unknown speaker \"" << t.character[k] << "\"";
      // All four texts empty or none: otherwise a range ends in one language
      // and goes on in another.
      const int empty = int(t.textJa[k].empty()) + int(t.textEn[k].empty()) + int(t.textTw[k].empty()) +
                        int(t.textCn[k].empty());
      EXPECT_TRUE(empty == 0 || empty == 4) << where << ": some languages have no text";
      // A row that opens another range is never shown, so text on it is lost.
      if (RangeOpeners().count({table, t.actionName[k]}) != 0) {
        EXPECT_EQ(empty, 4) << where << ": text on a row that opens another range";
      }
    }
  }
}

// Display width of one line: full-width characters count two cells.
int Cells(const std::string& line) {
  int cells = 0;
  for (std::size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // Three- and four-byte characters here are kana, CJK and full-width signs.
    cells += length >= 3 ? 2 : 1;
    i += length;
  }
  return cells;
}

TEST_F(StoryTables, EveryTextFitsTheTextBox) {
  // Three lines of about 18 full-width characters, or 34 Latin letters.
  constexpr int MAX_LINES = 3;
  constexpr int MAX_CELLS_WIDE = 36;
  constexpr int MAX_CELLS_LATIN = 34;
  for (Table table : {Table::Tutorial, Table::Explain, Table::Ending}) {
    const TextData& t = Of(table);
    const std::vector<std::pair<const std::vector<std::string>*, int>> columns = {
        {&t.textJa, MAX_CELLS_WIDE},
        {&t.textEn, MAX_CELLS_LATIN},
        {&t.textTw, MAX_CELLS_WIDE},
        {&t.textCn, MAX_CELLS_WIDE}};
    for (std::size_t k = 0; k < t.RowCount(); ++k) {
      for (const auto& [column, maxCells] : columns) {
        const std::string text = ConvertLineFeedText((*column)[k]);
        int lines = 0;
        std::size_t start = 0;
        while (start <= text.size()) {
          std::size_t end = text.find('\n', start);
          if (end == std::string::npos) {
            end = text.size();
          }
          ++lines;
          const std::string line = text.substr(start, end - start);
          EXPECT_LE(Cells(line), maxCells)
              << FileOf(table) << " row " << k << ": \"" << line << "\" is too wide";
          start = end + 1;
        }
        EXPECT_LE(lines, MAX_LINES) << FileOf(table) << " row " << k << ": too many lines";
      }
    }
  }
}

TEST_F(StoryTables, EachLastChoiceAnswerIsSaidByTheRowsItOpens) {
  // LastChoice1 to LastChoice3 open these rows; Satoko says the wish first.
  constexpr int FIRST_ROWS[] = {104, 66, 84};
  const TextData& t = Of(Table::Ending);
  // One line on the answer button: about 16 full-width characters.
  constexpr int MAX_BUTTON_CELLS = 34;
  for (size_t k = 0; k < LAST_CHOICE_ANSWERS.size(); ++k) {
    const LastChoiceAnswer& answer = LAST_CHOICE_ANSWERS[k];
    SCOPED_TRACE("answer " + std::to_string(k + 1));
    for (int language = 1; language <= 4; ++language) {
      const std::string text = LastChoiceText(answer, language);
      EXPECT_FALSE(text.empty()) << "language " << language;
      EXPECT_LE(Cells(text), MAX_BUTTON_CELLS) << text;
    }
    const auto row = static_cast<size_t>(FIRST_ROWS[k]);
    ASSERT_LT(row, t.RowCount());
    EXPECT_EQ(t.character[row], "サトコ");
    EXPECT_FALSE(t.textJa[row].empty());
  }
  // A language the game does not know reads Japanese, as the pictures do.
  EXPECT_STREQ(LastChoiceText(LAST_CHOICE_ANSWERS[2], 9), LAST_CHOICE_ANSWERS[2].ja);
}

}  // namespace
