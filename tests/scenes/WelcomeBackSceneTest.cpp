// The welcome-back card in the real room: its figures are the measurement
// of the time away (the food on the floor, the hearts in it, the wumbles
// the clock lets in, the magic that ran out), it shows only for ten
// minutes or more away from a start or a resume, after the start-up's rows,
// never with the first-run guidance or the ending, and once for an absence.

#include "SceneFixture.h"
#include "creatures/WumbleManager.h"
#include "room/WelcomeBack.h"
#include "story/TextManager.h"
#include "world/Food.h"
#include "world/TimeManager.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

using namespace platform;

class WelcomeBackScene : public SceneTest {
 protected:
  SettingsStore& store() { return engine->store(); }
  std::string Stamp(int64_t secondsAgo) {
    return FormatTicks(clockPtr->UtcNowTicks() - secondsAgo * TICKS_PER_SECOND);
  }
  // A player at level 10 (two kinds of food), three wumbles allowed and a
  // clock that held one of them, who left the room secondsAgo, in English,
  // at ten in the morning (no start-up message) with no movie offer due.
  void LeftAgo(int64_t secondsAgo, int playCount = 5) {
    store().SetInt(DataManager::KEY_PLAY_COUNT, playCount);
    store().SetInt(DataManager::KEY_LEVEL, 10);
    store().SetInt(DataManager::KEY_MAX_WUMBLE, 3);
    store().SetFloat(DataManager::KEY_COUNTUP, 60.0f);
    store().SetInt(DataManager::KEY_LANGUAGE, 2);
    store().SetInt(DataManager::KEY_DAY, clockPtr->LocalNow().day);
    store().SetString(DataManager::lastTimeData, Stamp(secondsAgo));
    store().SetString(DataManager::lastLevelUpTimeData, Stamp(0));
    store().SetString(DataManager::lastWandTimeData, Stamp(0));
    store().SetString(DataManager::lastMovieTimeData, Stamp(0));
  }
  nlohmann::json Welcome() { return engine->Dump()["welcome"]; }
  nlohmann::json Away() { return engine->Dump()["timers"]["away"]; }
  GameObject* FoodBox() { return Named("FoodBox"); }
  int FoodOnFloor() { return static_cast<int>(FoodBox()->Children().size()); }
  int HeartsOnFloor() {
    int hearts = 0;
    for (GameObject* f : FoodBox()->Children())
      if (const auto* food = f->GetComponent<Food>()) hearts += food->thisFoodPoint;
    return hearts;
  }
};

struct Absence {
  const char* name;
  int64_t seconds;
  bool card;
};

class WelcomeBackAbsence : public WelcomeBackScene, public ::testing::WithParamInterface<Absence> {};

TEST_P(WelcomeBackAbsence, TheCardTellsWhatTheMeasurementOfTheTimeAwayDid) {
  const Absence& a = GetParam();
  LeftAgo(a.seconds);
  Load("Main", 30);  // the room fills one wumble a frame
  const nlohmann::json away = Away();
  const TimeManager* time = TimeManager::Instance();
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(away["cause"], "start");
  // Whole seconds, truncated toward zero (the load takes a few frames).
  EXPECT_NEAR(away["seconds"].get<double>(), static_cast<double>(a.seconds), 1.0);
  EXPECT_EQ(away["seconds"], time->waitCount);
  // The food is what lies on the floor, as many as the time away gives.
  EXPECT_EQ(away["food"], FoodOnFloor());
  EXPECT_EQ(away["food"], std::max(TimeManager::FoodValue(time->waitCount), 0));
  EXPECT_EQ(away["foodHearts"], HeartsOnFloor());
  // The clock held one wumble before; the rest came with the time away (a
  // clock set back empties the room and brings none).
  const WumbleManager* wumbles = WumbleManager::Instance();
  ASSERT_NE(wumbles, nullptr);
  EXPECT_EQ(away["wumbles"], std::max(wumbles->wumbleValueNow - 1, 0));

  const nlohmann::json card = Welcome();
  EXPECT_EQ(card["shown"], a.card);
  if (!a.card) {
    EXPECT_FALSE(store().HasKey(WelcomeBack::KEY_WELCOME_BACK));
    return;
  }
  const std::string text = card["text"];
  EXPECT_NE(text.find(std::to_string(FoodOnFloor()) + " snacks fell"), std::string::npos) << text;
  EXPECT_NE(text.find(std::to_string(HeartsOnFloor()) + " hearts are waiting"), std::string::npos) << text;
  EXPECT_NE(text.find(std::to_string(wumbles->wumbleValueNow - 1) + " wumbles came"), std::string::npos)
      << text;
  EXPECT_EQ(store().GetString(WelcomeBack::KEY_WELCOME_BACK), away["to"].get<std::string>());

  // A tap anywhere closes it, and it does not come back in this room.
  Play("tap 20 20\nframes 5");
  EXPECT_EQ(Welcome()["shown"], false);
  Play("wait 2");
  EXPECT_EQ(Welcome()["shown"], false);
}

INSTANTIATE_TEST_SUITE_P(WelcomeBack, WelcomeBackAbsence,
                         ::testing::Values(Absence{"NineMinutes", 540, false},
                                           Absence{"TenMinutes", 600, true}, Absence{"ADay", 86400, true},
                                           Absence{"TenDays", 864000, true},
                                           Absence{"ClockSetBackADay", -86400, false}),
                         [](const ::testing::TestParamInfo<Absence>& info) { return info.param.name; });

TEST_F(WelcomeBackScene, AMagicThatRanOutWaitsForItsRowAndIsTold) {
  LeftAgo(600);
  // A slow magic started 200 s before the player left.
  store().SetInt(DataManager::KEY_MAGICAL_TIME, 1);
  store().SetString(DataManager::lastMagicalTimeData, Stamp(800));
  Load("Main", 10);
  EXPECT_EQ(Away()["endedMagic"], 1);
  // The magic's end speaks first (row 114); the card waits for the box.
  ASSERT_EQ(engine->Dump()["textBox"]["shown"], true);
  EXPECT_EQ(Welcome()["shown"], false);
  EXPECT_EQ(Welcome()["pending"], true);
  for (int i = 0; i < 10 && engine->Dump()["textBox"]["shown"] == true; ++i)
    Play("tap-object NovelPanel\nwait 1");
  ASSERT_EQ(engine->Dump()["textBox"]["shown"], false);
  Play("frames 2");
  const nlohmann::json card = Welcome();
  EXPECT_EQ(card["shown"], true);
  EXPECT_NE(card["text"].get<std::string>().find("The lazy-days spell wore off"), std::string::npos)
      << card["text"];
}

TEST_F(WelcomeBackScene, AResumeAfterTenMinutesShowsTheCardAndNineDoNot) {
  LeftAgo(0);
  Load("Main", 10);
  EXPECT_EQ(Welcome()["shown"], false);
  Play("pause");
  clockPtr->Jump(540);
  Play("resume\nframes 5");
  EXPECT_EQ(Away()["cause"], "resume");
  EXPECT_EQ(Away()["seconds"], 540);
  EXPECT_EQ(Welcome()["shown"], false);
  Play("pause");
  clockPtr->Jump(900);
  Play("resume\nframes 5");
  EXPECT_EQ(Away()["seconds"], 900);
  EXPECT_EQ(Away()["food"], TimeManager::FoodValue(900));
  EXPECT_EQ(Welcome()["shown"], true);
}

TEST_F(WelcomeBackScene, TimeInThePictureBookIsNoAbsence) {
  LeftAgo(0);
  Load("Main", 10);
  Load("Zukan", 10);
  clockPtr->Jump(1800);
  Load("Main", 10);
  EXPECT_EQ(Away()["cause"], "scene");
  EXPECT_EQ(Away()["seconds"], 1800);
  EXPECT_EQ(Welcome()["shown"], false);
  EXPECT_EQ(Welcome()["pending"], false);
}

TEST_F(WelcomeBackScene, NeverWithTheFirstRunGuidanceTheEndingOrTheTutorial) {
  // The guidance holds the room: nothing shows while it runs.
  LeftAgo(86400, 1);
  Load("Main", 10);
  Play("wait 3");
  EXPECT_EQ(Welcome()["shown"], false);
  EXPECT_EQ(engine->Dump()["main"]["panels"]["MainPanel"], false);
}

TEST_F(WelcomeBackScene, NeverWhenTheRoomReturnsToTheEnding) {
  LeftAgo(86400);
  store().SetInt(DataManager::KEY_RETURN_ENDHING, 2);
  Load("Main", 10);
  Play("wait 3");
  EXPECT_EQ(Welcome()["shown"], false);
  EXPECT_EQ(Welcome()["pending"], false);
}

TEST_F(WelcomeBackScene, AnEndingThatBeginsBeforeTheCardDropsIt) {
  LeftAgo(86400);
  Load("Main", 1);
  // The god is tapped in the first frames: the ending's rows run.
  TextManager::Instance()->textMode = TextMode::Ending;
  TextManager::Instance()->DisplayText(0, 1);
  Play("frames 3");
  EXPECT_EQ(Welcome()["pending"], false);
  TextManager::Instance()->CloseText();
  Play("frames 3");
  EXPECT_EQ(Welcome()["shown"], false);
}

TEST_F(WelcomeBackScene, TheTutorialHasNoCard) {
  LeftAgo(86400, 0);
  Load("Tutorial", 10);
  EXPECT_EQ(Named("WelcomeBackPanel"), nullptr);
  EXPECT_TRUE(engine->Dump()["welcome"].is_null());
}

}  // namespace
