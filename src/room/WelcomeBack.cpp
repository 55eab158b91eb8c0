/*
 * Turns a measured absence into a card in the room, waiting until nothing else is in the way.
 * Update notices a new measurement by its serial number, tests it with Reportable against the
 * stored mark and keeps a copy in toTell. From then on it asks in each update whether the ending
 * drops the card or a free room lets Show fill in the texts and open it. Show also stores the mark
 * that later Reportable calls read, which closes the loop between runs of the game. The text
 * functions are static and work from a summary and a language number, with one table of words per
 * language.
 */
#include "room/WelcomeBack.h"

#include "creatures/WumbleManager.h"
#include "platform/Log.h"
#include "platform/Ticks.h"
#include "presentation/SoundManager.h"
#include "room/MainScript.h"
#include "state/DataManager.h"
#include "state/DataTables.h"
#include "state/DumpSection.h"
#include "story/TextManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <vector>

using namespace platform;

namespace {

// A handle that gives no object counts as hidden, so callers need no null check of their own.
bool Up(const ObjectHandle& h) {
  const GameObject* o = h.get();
  return o && o->ActiveInHierarchy();
}

// The card's words in one language. Counts go in for "{}"; English has a
// form for one and one for more.
struct Words {
  const char* title;
  const char* awayFor;  // the time away goes in
  const char* day;
  const char* days;
  const char* hour;
  const char* hours;
  const char* minute;
  const char* minutes;
  const char* joiner;  // between two units
  const char* food1;
  const char* food;
  const char* hearts1;
  const char* hearts;
  const char* wumble1;
  const char* wumbles;
  const char* magicEnded;             // the magic's name goes in
  // Indexed by the magic's number minus one, so the order here has to follow those numbers.
  std::array<const char*, 5> magics;  // timed magics 1 to 5
  const char* quiet;
  const char* closeHint;
};

// The forms for one and for more are the same here, but both must be filled in: Count picks
// between them by the number alone, whatever the language.
constexpr Words kJapanese{
    .title = "おかえりなさい！",
    .awayFor = "{}の あいだに…",
    .day = "{}日",
    .days = "{}日",
    .hour = "{}時間",
    .hours = "{}時間",
    .minute = "{}分",
    .minutes = "{}分",
    .joiner = "",
    .food1 = "おやつが {}こ 落ちています",
    .food = "おやつが {}こ 落ちています",
    .hearts1 = "ハート {}こぶんが まっています",
    .hearts = "ハート {}こぶんが まっています",
    .wumble1 = "わんぶるが {}ひき 来ました",
    .wumbles = "わんぶるが {}ひき 来ました",
    .magicEnded = "{}が とけました",
    .magics = {"のんびりの魔法", "せかせかの魔法", "ちびちびの魔法", "でかでかの魔法", "きょだいの魔法"},
    .quiet = "おへやは しずかでした",
    .closeHint = "タップして とじる",
};
constexpr Words kEnglish{
    .title = "Welcome back!",
    .awayFor = "You were away for {}.",
    .day = "{} day",
    .days = "{} days",
    .hour = "{} hour",
    .hours = "{} hours",
    .minute = "{} minute",
    .minutes = "{} minutes",
    .joiner = " ",
    .food1 = "{} snack fell on the floor",
    .food = "{} snacks fell on the floor",
    .hearts1 = "{} heart is waiting in them",
    .hearts = "{} hearts are waiting in them",
    .wumble1 = "{} wumble came to visit",
    .wumbles = "{} wumbles came to visit",
    .magicEnded = "The {} wore off",
    .magics = {"lazy-days spell", "hurry-scurry spell", "teeny-tiny spell", "big-big spell",
               "gigantic spell"},
    .quiet = "The room was quiet.",
    .closeHint = "Tap to close",
};
constexpr Words kTraditional{
    .title = "歡迎回來！",
    .awayFor = "你離開的{}裡…",
    .day = "{}天",
    .days = "{}天",
    .hour = "{}小時",
    .hours = "{}小時",
    .minute = "{}分鐘",
    .minutes = "{}分鐘",
    .joiner = "",
    .food1 = "地板上掉了{}個點心",
    .food = "地板上掉了{}個點心",
    .hearts1 = "裡面有{}顆愛心在等你",
    .hearts = "裡面有{}顆愛心在等你",
    .wumble1 = "來了{}隻溫布",
    .wumbles = "來了{}隻溫布",
    .magicEnded = "{}解除了",
    .magics = {"慢吞吞魔法", "急急忙忙魔法", "迷你魔法", "巨大化魔法", "超巨大魔法"},
    .quiet = "房間裡很安靜。",
    .closeHint = "點擊關閉",
};
constexpr Words kSimplified{
    .title = "欢迎回来！",
    .awayFor = "你离开的{}里…",
    .day = "{}天",
    .days = "{}天",
    .hour = "{}小时",
    .hours = "{}小时",
    .minute = "{}分钟",
    .minutes = "{}分钟",
    .joiner = "",
    .food1 = "地板上掉了{}个零食",
    .food = "地板上掉了{}个零食",
    .hearts1 = "里面有{}颗爱心在等你",
    .hearts = "里面有{}颗爱心在等你",
    .wumble1 = "来了{}只温布",
    .wumbles = "来了{}只温布",
    .magicEnded = "{}解除了",
    .magics = {"慢悠悠魔法", "急急忙忙魔法", "迷你魔法", "变大魔法", "超巨大魔法"},
    .quiet = "房间里很安静。",
    .closeHint = "点击关闭",
};

// The tables are constants that live as long as the program, so callers may hold on to the
// reference.
const Words& WordsFor(int languageNo) {
  switch (LanguageJapaneseFirst(languageNo)) {
    case Language::Japanese:
      return kJapanese;
    case Language::Traditional:
      return kTraditional;
    case Language::Simplified:
      return kSimplified;
    case Language::English:
      break;
  }
  return kEnglish;
}

// Only exactly 1 takes the first form, so 0 gives "0 minutes". The pattern is chosen at run time,
// hence fmt::runtime; a malformed pattern in a table would throw when it is used instead of
// failing to compile.
std::string Count(const char* one, const char* more, int32_t n) {
  return fmt::format(fmt::runtime(n == 1 ? one : more), n);
}

int PlayerLanguage() { return Engine::Get().store().GetInt(DataManager::KEY_LANGUAGE); }

}  // namespace

void WelcomeBack::Awake() {
  AddDumpSection<WelcomeBack>(*this, "welcome", [](const WelcomeBack& w) {
    nlohmann::json j;
    j["shown"] = w.Showing();
    j["pending"] = w.pending;
    j["text"] = w.Showing() && w.bodyText ? w.bodyText->text : std::string();
    // toTell keeps the last absence after its card has closed, so the seconds are reported only
    // while they still matter.
    j["seconds"] = w.pending || w.Showing() ? w.toTell.seconds : 0;
    return j;
  });
}

// The section added in Awake reads this component, so it has to go when the component does.
void WelcomeBack::OnDestroy() { Engine::Get().RemoveDumpSection("welcome"); }

bool WelcomeBack::Showing() const { return Up(WelcomeBackPanel); }

bool WelcomeBack::Reportable(const AwaySummary& away, int64_t shownUpTo) {
  if (away.cause != AwaySummary::Cause::Start && away.cause != AwaySummary::Cause::Resume) return false;
  // Cheap first test on the whole absence; the last line repeats it for the part that is still
  // untold.
  if (away.seconds < MIN_SECONDS) return false;
  // A card already told of the time up to shownUpTo: only what came after
  // it is new. A mark ahead of this measurement (the clock was set back
  // since) tells nothing.
  int64_t from = away.fromTicks;
  // For an absence from second 0 to second 3000, a mark at 2000 leaves 1000 seconds and a card,
  // while a mark at 2700 leaves 300 and none. A mark equal to toTicks leaves 0, which is how the
  // same measurement stays silent after its card. A mark before the start changes nothing.
  if (shownUpTo > from && shownUpTo <= away.toTicks) from = shownUpTo;
  return (away.toTicks - from) / TICKS_PER_SECOND >= MIN_SECONDS;
}

// One sign of the ending is enough, and a manager that does not exist gives none.
bool WelcomeBack::EndingRuns() {
  if (const TextManager* text = TextManager::Instance(); text && text->textMode == TextMode::Ending)
    return true;
  if (const MainScript* main = MainScript::Instance(); main && main->leavingRoom) return true;
  const WumbleManager* wumbles = WumbleManager::Instance();
  return wumbles && wumbles->isReturnEnding;
}

// Without the main script or the wumble manager the answer is no, so the card waits; a missing
// text manager does not hold it back.
bool WelcomeBack::RoomIsFree() const {
  const MainScript* main = MainScript::Instance();
  // The first-run guidance hides the main screen and holds the wumbles.
  if (!main || !Up(main->MainPanel)) return false;
  const WumbleManager* wumbles = WumbleManager::Instance();
  if (!wumbles || !wumbles->Enabled()) return false;
  // Any one of these windows only delays the card, since Update asks again as long as it is
  // pending.
  for (const ObjectHandle* h :
       {&main->LevelUpPanel, &main->QuitAppPanel, &main->MovieWindow, &main->RequestReviewPanel,
        &main->ItemPanel, &main->SettingPanel, &main->ManualPanel, &main->IntersAdPanel})
    if (Up(*h)) return false;
  const TextManager* text = TextManager::Instance();
  return !text || !Up(text->NovelPanel);
}

void WelcomeBack::Update() {
  if (const TimeManager* time = TimeManager::Instance(); time && time->away.serial != handledSerial) {
    // Marked as handled whatever the test below says, so the store is read once for a measurement
    // and not in every frame.
    handledSerial = time->away.serial;
    // An absent or unreadable mark becomes 0, which means that no card was shown before.
    const std::optional<int64_t> mark = ParseTicks(Engine::Get().store().GetString(KEY_WELCOME_BACK));
    if (Reportable(time->away, mark.value_or(0))) {
      // Copied, so the card tells of this absence even if the time manager measures a short one
      // before the room is free. Such a short one fails the test and leaves the waiting card as it
      // is.
      toTell = time->away;
      pending = true;
    }
  }
  if (!pending) return;
  // Asked before RoomIsFree, so that a card cannot open in a free moment of the ending. The serial
  // is already handled, so the dropped card does not return for this measurement, and no mark is
  // stored.
  if (EndingRuns()) {
    pending = false;
    Log::Info("おかえりカードはエンディングのため出しません");
    return;
  }
  if (RoomIsFree()) Show();
}

void WelcomeBack::Show() {
  // Cleared first, or Update would show the card again in the next frame.
  pending = false;
  const int languageNo = PlayerLanguage();
  if (ui::Text* t = titleText.get()) t->text = Title(languageNo);
  if (ui::Text* t = bodyText.get()) t->text = Body(toTell, languageNo);
  if (ui::Text* t = closeText.get()) t->text = CloseHint(languageNo);
  if (GameObject* panel = WelcomeBackPanel.get()) panel->SetActive(true);
  // Stored at once: a restart with the card up does not tell of it again.
  SettingsStore& store = Engine::Get().store();
  // The mark is the end of the measurement, not the present moment: time spent waiting for a free
  // room is not counted as told.
  store.SetString(KEY_WELCOME_BACK, FormatTicks(toTell.toTicks));
  store.Save();
  Log::Infof("おかえりカード: {}秒", toTell.seconds);
}

void WelcomeBack::CloseWelcomeBack() {
  // A second call for the same tap finds the card closed and plays no second sound.
  if (!Showing()) return;
  if (GameObject* panel = WelcomeBackPanel.get()) panel->SetActive(false);
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(sound->SE_switch);
}

std::string WelcomeBack::Title(int languageNo) { return WordsFor(languageNo).title; }
std::string WelcomeBack::CloseHint(int languageNo) { return WordsFor(languageNo).closeHint; }

std::string WelcomeBack::AwayTime(int32_t seconds, int languageNo) {
  const Words& w = WordsFor(languageNo);
  const int32_t minutes = std::max(seconds, 0) / 60;
  // 93900 seconds are 1565 minutes: 1 day, 1565 / 60 % 24 = 2 hours and 1565 % 60 = 5 minutes.
  const int32_t days = minutes / 1440, hours = minutes / 60 % 24, mins = minutes % 60;
  std::vector<std::string> parts;
  if (days > 0) parts.push_back(Count(w.day, w.days, days));
  if (hours > 0) parts.push_back(Count(w.hour, w.hours, hours));
  // Minutes are left out once there is a day: the example above reads "1 day 2 hours", and a day
  // and five minutes reads just "1 day".
  if (mins > 0 && days == 0) parts.push_back(Count(w.minute, w.minutes, mins));
  // Less than a minute, or a negative time raised to 0 above, still needs a text, so it becomes "0
  // minutes".
  if (parts.empty()) parts.push_back(Count(w.minute, w.minutes, 0));
  if (parts.size() > 2) parts.resize(2);
  return parts.size() == 1 ? parts[0] : parts[0] + w.joiner + parts[1];
}

std::string WelcomeBack::Body(const AwaySummary& away, int languageNo) {
  const Words& w = WordsFor(languageNo);
  std::string out = fmt::format(fmt::runtime(w.awayFor), AwayTime(away.seconds, languageNo));
  std::vector<std::string> lines;
  if (away.food > 0) lines.push_back(Count(w.food1, w.food, away.food));
  if (away.foodHearts > 0) lines.push_back(Count(w.hearts1, w.hearts, away.foodHearts));
  if (away.wumbles > 0) lines.push_back(Count(w.wumble1, w.wumbles, away.wumbles));
  // The range check guards the array index; any other number, such as 0, adds no line.
  if (away.endedMagic >= 1 && away.endedMagic <= 5)
    lines.push_back(
        fmt::format(fmt::runtime(w.magicEnded), w.magics[static_cast<size_t>(away.endedMagic - 1)]));
  // Used only when nothing above had something to tell, so the card is never left with the time
  // alone.
  if (lines.empty()) lines.push_back(w.quiet);
  for (const std::string& line : lines) out += "\n" + line;
  return out;
}

void WelcomeBack::RegisterMethods(MethodTable<WelcomeBack>& t) {
  // The scene binds the closing tap by this string, so it has to stay in step with the bindings.
  t.Add("CloseWelcomeBack", &WelcomeBack::CloseWelcomeBack);
}

void WelcomeBack::RemapReferences(const ReferenceMap& map) {
  map.Remap(WelcomeBackPanel);
  map.Remap(titleText);
  map.Remap(bodyText);
  map.Remap(closeText);
}
