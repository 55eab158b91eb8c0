// The exchange shop as the game builds it, driven through the automation
// player: what shows at opening, the god's descriptions and the price test,
// the dialog and the exchange (one save for the points and the rank), the
// back key, and tap sequences that try to buy what the player cannot pay
// for or already owns.

#include "SceneFixture.h"
#include "room/ShopScript.h"
#include "scenes/ShopScene.h"
#include "state/DataManager.h"
#include "story/TextManager.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace platform;

// Each test seeds the settings store, calls Open to load the scene, then acts through Play and
// reads the result from the engine's dump, the store or the DataManager. Values the scene reads
// while opening, such as ranks and language, must therefore be in the store before Open.
class ShopSceneTest : public SceneTest {
 protected:
  // Level 7 is what the opening test reads back as "07", and language 1 is the one the Japanese
  // texts are expected in. The sequence test calls this again by hand after emptying the store, so
  // it must hold nothing that can run only once.
  void SetUp() override {
    engine->store().SetInt(DataManager::KEY_PLAY_COUNT, 2);
    engine->store().SetInt(DataManager::KEY_LEVEL, 7);
    engine->store().SetInt(DataManager::KEY_LANGUAGE, 1);
  }

  // Brings the shop up with the given balance and leaves the dialog hidden and its button's place
  // known. The points go into the store before the load so that the scene finds them there. A
  // failed ASSERT in here returns from Open only; the test body that called it carries on.
  void Open(int points) {
    engine->store().SetInt(DataManager::KEY_POINT, points);
    Load("Shop", 90);
    ASSERT_NE(ShopScript::Instance(), nullptr);
    // The manager of the points outlives scenes: one kept from a scene
    // before holds what it read then.
    DataManager* data = DataManager::Instance();
    ASSERT_NE(data, nullptr);
    // This matters where one test opens the shop several times: the store gets the new balance,
    // but a manager that stayed alive would go on with what the previous case left it.
    data->nowPoint = data->instantPoint = points;
    // Where the dialog's buttons are when it shows (a tap there while it is
    // hidden must find nothing that buys).
    GameObject* dialog = Named("ConfirmExchnage");
    ASSERT_NE(dialog, nullptr);
    // The dialog is switched on directly, not through the shop, so no offer is selected by it. The
    // button's place is read after a frame in which it is active, and another frame follows the
    // hiding so that the test begins with the dialog closed.
    dialog->SetActive(true);
    player.Frames(1);
    exchangeAt = engine->ScreenPointOf(*Named("ExchangeBtn"));
    dialog->SetActive(false);
    player.Frames(1);
    // TapExchangePlace dereferences this without a check of its own.
    ASSERT_TRUE(exchangeAt.has_value());
  }

  // Each call takes a new dump and returns a copy. A json kept in a variable stays as it was at
  // that moment, so call this again after any tap.
  [[nodiscard]] nlohmann::json Shop() { return engine->Dump()["shop"]; }
  [[nodiscard]] nlohmann::json TextBox() { return engine->Dump()["textBox"]; }
  // Reads the store, not the manager's running balance, so it shows what an exchange has really
  // written.
  [[nodiscard]] int Points() { return engine->store().GetInt(DataManager::KEY_POINT); }
  [[nodiscard]] int Rank(const char* key) { return engine->store().GetInt(key); }

  // Taps the text box until it closes (the description and its price test read to their end).
  void ReadOn() {
    // The box is looked at before each tap, so one that is already closed gets no tap. The limit
    // keeps a text that loops from hanging the run: the box has to be seen closed after at most 39
    // taps, otherwise a failure is recorded and the test goes on.
    for (int k = 0; k < 40; ++k) {
      if (!TextBox()["shown"].get<bool>()) return;
      Play("tap-object NovelBox\nframes 2");
    }
    ADD_FAILURE() << "the text box never closed";
  }
  // Reads the description on only to the first row of its price test.
  void ReadToPriceTest() {
    // Any of the three outcomes ends the reading: too few points, able to pay, or already owned.
    // It stops while those rows are still up, before the dialog can open, which lets a sequence
    // step in between the price test and its result.
    for (int k = 0; k < 40; ++k) {
      const int start = TextBox()["startNo"];
      if (start == ShopScript::ROW_SHORT || start == ShopScript::ROW_CAN_PAY ||
          start == ShopScript::ROW_OWNED)
        return;
      Play("tap-object NovelBox\nframes 2");
    }
    ADD_FAILURE() << "the description never reached its price test";
  }

  // Taps a position instead of a named object, so the same step works whether the dialog is
  // showing or not. Open must have run first to fill in the place.
  void TapExchangePlace() {
    std::ostringstream s;
    s << "tap " << exchangeAt->x << " " << exchangeAt->y << "\nframes 2";
    Play(s.str());
  }

  std::optional<vec2> exchangeAt;
};

// A rank stands for itself and those below it: compass rank 2 marks compass1 and compass2 and
// leaves compass3 for sale, while wand rank 1 marks wand1 alone.
TEST_F(ShopSceneTest, OpensOnTheCompassBoxWithTheOwnedRanksSoldOut) {
  engine->store().SetInt(DataManager::KEY_COMPASS_RANK, 2);
  engine->store().SetInt(DataManager::KEY_WAND_RANK, 1);
  Open(1234);
  const nlohmann::json shop = Shop();
  EXPECT_EQ(shop["box"], "compass");
  EXPECT_EQ(shop["points"], "1234pt");
  EXPECT_EQ(shop["dialog"], false);
  EXPECT_TRUE(shop["selection"].is_null());
  for (const char* owned : {"compass1", "compass2"}) {
    EXPECT_TRUE(shop["offers"][owned]["grey"]) << owned;
    EXPECT_TRUE(shop["offers"][owned]["soldOut"]) << owned;
  }
  EXPECT_FALSE(shop["offers"]["compass3"]["grey"]);
  EXPECT_FALSE(shop["offers"]["compass3"]["soldOut"]);
  // The hidden box is marked too, before it is ever shown.
  EXPECT_TRUE(shop["offers"]["wand1"]["soldOut"]);
  for (const char* wand : {"wand2", "wand3"}) EXPECT_FALSE(shop["offers"][wand]["soldOut"]) << wand;
  EXPECT_EQ(TextBox()["startNo"], ShopScript::ROW_WELCOME);
  EXPECT_EQ(Named("levelText")->GetComponent<ui::Text>()->text, "07");
  ASSERT_NE(world().Find("GOD"), nullptr);
  EXPECT_EQ(world().Find("GOD")->transform.LocalScale(), vec3(0.7f));
}

// The boundary of the price test: a balance equal to the price must count as enough and end at 0.
// Offer 0 of the list is compass1.
TEST_F(ShopSceneTest, PointsExactlyThePriceBuyTheRankInOneSaveAndLeaveNothing) {
  const int price = scenes::ShopOffers()[0].price;
  Open(price);
  Play("tap-object compass1\nframes 2");
  EXPECT_EQ(Shop()["selection"]["offer"], "compass1");
  EXPECT_EQ(TextBox()["startNo"], 155);
  ReadOn();
  EXPECT_EQ(TextBox()["startNo"], ShopScript::ROW_CAN_PAY);
  ASSERT_EQ(Shop()["dialog"], true);
  EXPECT_EQ(Shop()["dialogText"], std::to_string(price) + "ptとこうかんする？");

  // The cast reaches the counter of saves. It is unchecked, so it holds only while the fixture's
  // engine runs on a MemorySettingsStore.
  auto& store = static_cast<MemorySettingsStore&>(engine->store());
  const int savesBefore = store.saves;
  Play("tap-object ExchangeBtn\nframes 2");
  EXPECT_EQ(Points(), 0);
  EXPECT_EQ(Rank(DataManager::KEY_COMPASS_RANK), 1);
  EXPECT_EQ(Rank(DataManager::KEY_COMPASS_FIRST), 1);
  EXPECT_FALSE(store.HasKey(DataManager::KEY_WAND_RANK));
  // One save wrote the points and the rank together.
  EXPECT_EQ(store.saves, savesBefore + 1);
  EXPECT_FALSE(store.HasUnsavedChanges());

  const nlohmann::json shop = Shop();
  EXPECT_EQ(shop["dialog"], false);
  EXPECT_TRUE(shop["selection"].is_null());
  EXPECT_TRUE(shop["offers"]["compass1"]["soldOut"]);
  EXPECT_TRUE(shop["offers"]["compass1"]["grey"]);
  EXPECT_EQ(shop["points"], "0pt");
  EXPECT_EQ(TextBox()["startNo"], ShopScript::ROW_WELCOME);
  EXPECT_EQ(TextBox()["endNo"], ShopScript::ROW_AFTER_DIALOG_END);
}

// Buying compass2 stores rank 2 straight away, without the first-compass key that buying compass1
// sets. Compass1 then lies below the stored rank, so its price test must end on the owned rows and
// open no dialog.
TEST_F(ShopSceneTest, RankTwoBoughtFirstMakesRankOneAlreadyOwned) {
  Open(100000);
  Play("tap-object compass2\nframes 2");
  ReadOn();
  ASSERT_EQ(Shop()["dialog"], true);
  Play("tap-object ExchangeBtn\nframes 2");
  EXPECT_EQ(Rank(DataManager::KEY_COMPASS_RANK), 2);
  EXPECT_FALSE(engine->store().HasKey(DataManager::KEY_COMPASS_FIRST));
  EXPECT_EQ(Points(), 100000 - scenes::ShopOffers()[1].price);

  Play("tap-object compass1\nframes 2");
  ReadOn();
  EXPECT_EQ(TextBox()["startNo"], ShopScript::ROW_OWNED);
  EXPECT_EQ(Shop()["dialog"], false);
}

// Offer 3 is wand1, so its tab has to be opened before it can be tapped. Languages 2 to 4 share
// one line with no space before the number: a price of 500 would read "Exchange500pt?". The
// language is stored before each Open, which loads the scene anew.
TEST_F(ShopSceneTest, TheDialogLineFollowsTheLanguage) {
  const int price = scenes::ShopOffers()[3].price;
  const struct {
    int language;
    std::string line;
  } cases[] = {
      {1, std::to_string(price) + "ptとこうかんする？"},
      {2, "Exchange" + std::to_string(price) + "pt?"},
      {3, "Exchange" + std::to_string(price) + "pt?"},
      {4, "Exchange" + std::to_string(price) + "pt?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("language " + std::to_string(c.language));
    engine->store().SetInt(DataManager::KEY_LANGUAGE, c.language);
    Open(price);
    Play("tap-object WandTab\nframes 30\ntap-object wand1\nframes 2");
    ReadOn();
    ASSERT_EQ(Shop()["dialog"], true);
    EXPECT_EQ(Shop()["dialogText"], c.line);
  }
}

TEST_F(ShopSceneTest, TheBackKeyClosesTheDialogThenReturnsToTheRoom) {
  Open(5000);
  Play("tap-object compass1\nframes 2");
  ReadOn();
  ASSERT_EQ(Shop()["dialog"], true);
  // The left arrow is no back key here.
  Play("key left\nframes 2");
  EXPECT_EQ(Shop()["dialog"], true);
  Play("key escape\nframes 2");
  EXPECT_EQ(Shop()["dialog"], false);
  EXPECT_EQ(TextBox()["startNo"], ShopScript::ROW_WELCOME);
  EXPECT_EQ(TextBox()["endNo"], ShopScript::ROW_AFTER_DIALOG_END);
  EXPECT_EQ(Points(), 5000);
  EXPECT_EQ(engine->scenes.ActiveScene(), "Shop");
  // Twice more while the cover closes: one change of scene all the same.
  Play("key escape\nframes 2\nkey escape\nframes 2");
  // The scene changes only once the cover has closed, so the active scene is checked after this
  // wait.
  Play("wait 1.2");
  EXPECT_EQ(engine->scenes.ActiveScene(), "Main");
  EXPECT_EQ(Points(), 5000);
}

// With 0 points the descriptions must still play, since the price is tested only at their end. The
// frame counts are kept short so that both texts are caught while typing.
TEST_F(ShopSceneTest, AWandOfferSelectedWhileACompassDescriptionTypesReplacesItAtOnce) {
  Open(0);
  Play("tap-object compass3\nframes 4");
  ASSERT_EQ(TextBox()["typing"], true);
  EXPECT_EQ(TextBox()["startNo"], 177);
  Play("tap-object WandTab\nframes 30\ntap-object wand2\nframes 1");
  const nlohmann::json t = TextBox();
  EXPECT_EQ(t["startNo"], 199);
  EXPECT_EQ(t["textNo"], 199);
  EXPECT_EQ(t["typing"], true);
  const std::string row = DataManager::Instance()->explainData->textJa[199];
  const std::string shown = t["text"];
  // Compares only as many characters as are shown so far. Any remainder of the compass text at the
  // front would break the match.
  EXPECT_EQ(row.compare(0, shown.size(), shown), 0) << "\"" << shown << "\" is not the start of row 199";
  EXPECT_EQ(Shop()["selection"]["offer"], "wand2");
}

// Each sequence tries to buy without the points, or twice, or from a
// dialog that should not be open. Steps: "select OFFER", "tab compass|wand",
// "read" (on to the end of the text), "price" (on to the price test's first
// row), "exchange" (a tap where the dialog's button shows), "escape",
// "call METHOD" (a call by name, as a stale event would make it).
TEST_F(ShopSceneTest, NoTapSequenceBuysWhatThePointsDoNotPayFor) {
  // The list runs compass1 to compass3, then wand1 to wand3, so indexes 0, 2, 3 and 5 are the four
  // prices used below.
  const auto& offers = scenes::ShopOffers();
  const int c1 = offers[0].price, c3 = offers[2].price, w1 = offers[3].price, w3 = offers[5].price;
  const struct {
    const char* name;
    int points;
    int compassRank;
    std::vector<std::string> steps;
    // Where nothing may be bought this equals the starting points. The double tap starts with 2 *
    // c1 so that a second purchase could be paid for; exactly c1 left over proves that only one
    // was charged.
    int pointsAfter;
    int compassAfter;
    int wandAfter;
  } cases[] = {
      {"short of points, the button's place tapped",
       c1 - 1,
       0,
       {"select compass1", "read", "exchange"},
       c1 - 1,
       0,
       0},
      {"a double tap on the exchange button",
       2 * c1,
       0,
       {"select compass1", "read", "exchange", "exchange"},
       c1,
       1,
       0},
      {"another offer tapped while the dialog shows",
       c1,
       0,
       {"select compass1", "read", "select compass3", "exchange"},
       0,
       1,
       0},
      {"the box switched while the can-pay rows type",
       c1,
       0,
       {"select compass1", "price", "tab wand", "read", "exchange"},
       c1,
       0,
       0},
      {"an expensive wand selected while the can-pay rows type",
       c1,
       0,
       {"select compass1", "price", "tab wand", "select wand3", "read", "exchange"},
       c1,
       0,
       0},
      {"the back key with the dialog open, then the button's place",
       c1,
       0,
       {"select compass1", "read", "escape", "exchange"},
       c1,
       0,
       0},
      {"an exchange called with nothing selected",
       w3,
       0,
       {"call ExchangeItem", "call ShowConfirmExchnage"},
       w3,
       0,
       0},
      {"the dialog asked for by name for an owned rank",
       c3,
       3,
       {"select compass2", "read", "call ShowConfirmExchnage", "exchange", "call ExchangeItem"},
       c3,
       3,
       0},
      {"the dialog asked for by name when short of points",
       w1 - 1,
       0,
       {"tab wand", "select wand1", "read", "call ShowConfirmExchnage", "exchange"},
       w1 - 1,
       0,
       0},
      {"a description selected twice",
       c1,
       0,
       {"select compass1", "select compass1", "read", "exchange"},
       0,
       1,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: emptying the store would also wipe the seeds and the rank, so both are
    // written after it and before Open. A rank of 0 leaves its key absent, as for a new player.
    engine->store().DeleteAll();
    SetUp();
    if (c.compassRank) engine->store().SetInt(DataManager::KEY_COMPASS_RANK, c.compassRank);
    Open(c.points);
    for (const std::string& step : c.steps) {
      SCOPED_TRACE(step);
      // For a step without a space, find gives npos and adding 1 wraps to 0, so arg is the whole
      // step. Those branches do not use it.
      const std::string arg = step.substr(step.find(' ') + 1);
      if (step.starts_with("select ")) {
        Play("tap-object " + arg + "\nframes 2");
      } else if (step.starts_with("tab ")) {
        Play(std::string("tap-object ") + (arg == "wand" ? "WandTab" : "CompassTab") + "\nframes 30");
      } else if (step == "read") {
        ReadOn();
      } else if (step == "price") {
        ReadToPriceTest();
      } else if (step == "exchange") {
        TapExchangePlace();
      } else if (step == "escape") {
        Play("key escape\nframes 2");
      } else if (step.starts_with("call ")) {
        // The message goes straight to the method, past the buttons and the dialog, so only the
        // method's own conditions can refuse the purchase.
        ShopScript::Instance()->gameObject().SendMessage(arg);
        player.Frames(2);
      }
      // Checked after each step, so a balance that dips below zero and recovers later is still
      // caught, in the store and in the text shown.
      ASSERT_GE(Points(), 0);
      const std::string shown = Shop()["points"];
      ASSERT_FALSE(shown.starts_with("-")) << shown;
    }
    EXPECT_EQ(Points(), c.pointsAfter);
    EXPECT_EQ(Rank(DataManager::KEY_COMPASS_RANK), c.compassAfter);
    EXPECT_EQ(Rank(DataManager::KEY_WAND_RANK), c.wandAfter);
    // The manager's running balance has to agree with the store, or a later save could bring spent
    // points back.
    EXPECT_EQ(DataManager::Instance()->nowPoint, c.pointsAfter);
  }
}

}  // namespace

// The names are matched letter by letter, including the spelling "ConfirmExchnage". Named also
// finds hidden objects, so the closed box and the dialog count as present.
TEST_F(ShopSceneTest, TheSceneObjectsCarryTheNamesTheShopFindsThemBy) {
  Open(0);
  for (const char* name : {"CompassBox", "WandBox", "compass1", "compass2", "compass3", "wand1", "wand2",
                           "wand3", "CompassTab", "WandTab", "ConfirmExchnage", "ExchangeBtn", "CancelBtn",
                           "BackBtn", "pointText", "levelText", "GOD", "NovelPanel", "NovelBox"})
    EXPECT_NE(Named(name), nullptr) << name;
  for (const char* offer : {"compass1", "compass2", "compass3", "wand1", "wand2", "wand3"})
    for (const char* child : {"BackGround", "SoldOut"})
      EXPECT_NE(Named(offer)->FindChild(child), nullptr) << offer << "/" << child;
  EXPECT_NE(Named("ConfirmExchnage")->FindChild("Item/Text"), nullptr);
  EXPECT_NE(Named("ConfirmExchnage")->FindChild("Item/Image"), nullptr);
}

// Comes in through the room instead of Open, so the 300 points must reach the shop by the game's
// own path. Panels that may be open in the room are hidden first to keep them off the button.
TEST_F(ShopSceneTest, TheRoomsShopButtonLeadsHereAndTheReturnControlBack) {
  engine->store().SetInt(DataManager::KEY_POINT, 300);
  Load("Main", 10);
  for (const char* panel : {"NovelPanel", "LevelUpPanel", "MovieWindow", "RequestReviewPanel"})
    if (GameObject* p = world().Find(panel)) p->SetActive(false);
  Play("tap-object btn_shop\nwait 1.2");
  ASSERT_EQ(engine->scenes.ActiveScene(), "Shop");
  Play("frames 60");
  EXPECT_EQ(Shop()["points"], "300pt");
  Play("tap-object BackBtn\nwait 1.2");
  EXPECT_EQ(engine->scenes.ActiveScene(), "Main");
}

TEST_F(ShopSceneTest, ATabTappedWhileADescriptionTypesEndsItOnTheGreetingNotOnOwnership) {
  Open(100000);
  for (const char* tab : {"CompassTab", "WandTab"}) {
    SCOPED_TRACE(tab);
    // Both rounds run in the same loaded scene, so each first goes back to the compass box, where
    // compass2 can be tapped. The first round then taps the tab that is already open, which must
    // drop the selection just the same.
    Play("tap-object CompassTab\nframes 30\ntap-object compass2\nframes 2");
    Play(std::string("tap-object ") + tab + "\nframes 2");
    EXPECT_TRUE(Shop()["selection"].is_null());
    // On through the description to whatever its last row opens.
    for (int k = 0; k < 40 && TextBox()["startNo"] == 166; ++k) Play("tap-object NovelBox\nframes 2");
    EXPECT_EQ(TextBox()["startNo"], ShopScript::ROW_WELCOME);
    ReadOn();
    EXPECT_EQ(Shop()["dialog"], false);
    EXPECT_EQ(Points(), 100000);
  }
}
