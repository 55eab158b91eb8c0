/*
 * Drives the room's screen from its opening message to its panels and menu. Start refreshes level
 * and points, reads stored values into a StartUpFacts, and acts on the one message chosen from
 * them. After that, buttons, text rows and delayed calls come in through the names in
 * RegisterMethods, while Update handles the back key. A panel's own active flag is its open or
 * closed state, so the toggles and the back key read the scene rather than a copy. On a first run
 * the order matters: Start disables the wumble manager, ShowNextBtn and NextTextMain lead through
 * the guidance, and StartGame enables the manager again.
 */
#include "room/MainScript.h"

#include "creatures/CharacterMotion.h"
#include "creatures/WumbleManager.h"
#include "online/AdManager.h"
#include "platform/Ticks.h"
#include "platform/Tween.h"
#include "platform/ui/Controls.h"
#include "presentation/SoundManager.h"
#include "presentation/SystemManager.h"
#include "room/ItemManager.h"
#include "room/MoveCamera.h"
#include "room/PhotoMode.h"
#include "state/DataManager.h"
#include "state/DumpSection.h"
#include "story/TextManager.h"

using namespace platform;

namespace {

// A handle may resolve to nothing; the call then does nothing, so callers switch panels without a
// check of their own.
void SetShown(const ObjectHandle& h, bool on) {
  if (GameObject* o = h.get()) o->SetActive(on);
}

// A missing object counts as hidden, so the back key passes over it to the next candidate.
bool Shown(const ObjectHandle& h) {
  const GameObject* o = h.get();
  return o && o->ActiveSelf();
}

// One level and its message in four languages. The pointers refer to string literals, so nothing
// here owns or frees memory.
struct LearnedAction {
  int level;
  const char* ja;
  const char* en;
  const char* tw;
  const char* cn;
};

// The levels must agree with the last list in ShowLevelUpPanel. A level found only in that list
// would open the note with empty text, and a level found only here would not be announced by the
// panel.
constexpr LearnedAction LEARNED_ACTIONS[] = {
    {6, "おすわり をおぼえました！", "They learned [Sitting]", "他們學會了「坐下」", "他们学会了「坐下」"},
    {9, "いねむり をおぼえました！", "They learned [Sleeping]", "他們學會了「睡覺」", "他们学会了「睡觉」"},
    {14, "ほふくぜんしん をおぼえました！", "They learned [Crawling along]", "他們學會了「匍匐前進」",
     "他们学会了「匍匐前进」"},
    {17, "かべのぼり をおぼえました！", "They learned [Climbing wall]", "他們學會了「攀登」",
     "他们学会了「攀登」"},
    {20, "ブレイクダンス をおぼえました！", "They learned [BreakDance]", "他們學會了「霹靂舞」",
     "他们学会了「霹雳舞」"},
    {24, "そらのぼり をおぼえました！", "They learned [Climbing sky]", "他們學會了「漂浮」",
     "他们学会了「漂浮」"},
};

bool OneOf(int32_t level, std::initializer_list<int32_t> levels) {
  for (int32_t l : levels)
    if (l == level) return true;
  return false;
}

SettingsStore& Store() { return Engine::Get().store(); }

TextManager* Text() { return TextManager::Instance(); }

// Both row numbers are included: DisplayText(0, 7) covers eight rows. Without a text manager the
// request is dropped.
void DisplayText(int32_t first, int32_t last) {
  if (TextManager* text = Text()) text->DisplayText(first, last);
}

void ShowAdBanner() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowBanner();
}

void HideAdBanner() {
  if (AdManager* ads = AdManager::Instance()) ads->HideBanner();
}

// Update calls this only while MovieWindow is showing, so here the call serves to dismiss the
// window.
void ToggleMovieWindow() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowMovieWindow();
}

void OpenCloseItemWindow(bool open) {
  if (ItemManager* items = ItemManager::Instance()) items->OpenCloseItemWindow(open);
}

void ToggleQuitAppPanel() {
  if (SystemManager* system = SystemManager::Instance()) system->OpenQuitAppPanel();
}

// The text box's own button and the image that takes its touches: off
// during the guidance, so taps reach the room and cannot advance the text.
void SetTextBoxTouchable(bool on) {
  TextManager* text = Text();
  GameObject* panel = text ? text->NovelPanel.get() : nullptr;
  if (!panel) return;
  if (auto* button = panel->GetComponent<ui::Button>()) button->SetEnabled(on);
  // Only the touch flag changes. The image component stays enabled, so the box can still be drawn
  // while taps pass it by.
  if (auto* touch = panel->GetComponent<ui::Image>()) touch->raycastTarget = on;
}

// The selected look of a language button: its sprite and the white of the
// text under it.
void MarkLanguageButton(GameObject* button, const std::shared_ptr<ui::Sprite>& sprite) {
  if (!button) return;
  if (auto* image = button->GetComponent<ui::Image>()) image->sprite = sprite;
  if (auto* label = button->GetComponentInChildren<ui::Text>(true)) label->color = vec4(1.0f);
}

// The explanation rows of the first-run guidance (0 to 15) are loaded.
bool GuidanceRowsPresent() {
  const DataManager* data = DataManager::Instance();
  // Rows count from 0, so having row 15 takes at least 16 rows, hence "greater than 15".
  return data && data->explainData && data->explainData->RowCount() > 15;
}

// The room camera on the rig (the main camera's parent).
MoveCamera* RoomCamera() { return Engine::Get().world.FindObjectOfType<MoveCamera>(); }

// The x value is an absolute local target, not an offset, so a slide started halfway through
// another still ends in the right place. The current y and z are carried over unchanged.
void SlideX(const ObjectHandle& h, float x, float time, Ease ease) {
  GameObject* o = h.get();
  if (!o) return;
  const vec3 local = o->transform.LocalPosition();
  TweenOptions opt;
  opt.time = time;
  opt.ease = ease;
  opt.isLocal = true;
  Engine::Get().tweens.MoveTo(*o, vec3(x, local.y, local.z), opt);
}

}  // namespace

// Scans the table for the level, then picks the language. Level 9 with language 2 gives "They
// learned [Sleeping]"; level 9 with 0 or 1 gives the Japanese text; level 10 gives an empty
// string.
std::string MainScript::LearnedActionMessage(int32_t level, int languageNo) {
  for (const LearnedAction& a : LEARNED_ACTIONS) {
    if (a.level != level) continue;
    switch (languageNo) {
      case 2:
        return a.en;
      case 3:
        return a.tw;
      case 4:
        return a.cn;
      default:
        return a.ja;
    }
  }
  return {};
}

// Depends on its argument alone and changes nothing; writing the "already shown" marks is left to
// Start and the MessageFor methods. The order of the tests is the priority, so moving a line
// changes which message wins.
MainScript::StartUpMessage MainScript::ChooseStartUpMessage(const StartUpFacts& f) {
  if (f.playCount < 2) return StartUpMessage::FirstRun;
  if (f.returnEnding == 1) return StartUpMessage::ReturnRainbow;
  if (f.returnEnding == 2) return StartUpMessage::ReturnToEnding;
  // Only the value 1 asks for this message. A declined request (0), an absent key (reads 0) and a
  // used wand (2) all fall through to the tests below.
  if (f.reviewUser == 1) return StartUpMessage::Review;
  // Within these hours the function returns whether or not the message is still due. At 2 o'clock
  // with nightCount 1 the result is None, even for a cleared game whose AfterClear message is
  // pending; that one waits for a start at another hour.
  if (f.hour >= 1 && f.hour <= 3) return f.nightCount == 0 ? StartUpMessage::Night : StartUpMessage::None;
  if (f.hour == 5 || f.hour == 6) return f.morningCount == 0 ? StartUpMessage::Morning : StartUpMessage::None;
  if (f.clearGame > 0 && f.clearAfterText == 0) return StartUpMessage::AfterClear;
  return StartUpMessage::None;
}

void MainScript::Awake() {
  Engine::Get().time.targetFrameRate = 60;
  // The section reads the live component each time it is dumped, so it must be removed in
  // OnDestroy under the same name. Unset text references are written as empty strings.
  AddDumpSection<MainScript>(*this, "main", [](const MainScript& m) {
    nlohmann::json j;
    j["levelUpBtn"] = DumpShown(m.levelUpBtn);
    j["LevelUpPanel"] = DumpShown(m.LevelUpPanel);
    j["pointText"] = m.pointText ? m.pointText->text : std::string();
    j["levelText"] = m.levelText ? m.levelText->text : std::string();
    j["playCount"] = m.playCount;
    j["isMenuActive"] = m.isMenuActive;
    j["camPosNo"] = m.camPosNo;
    nlohmann::json panels;
    // Pairs of output name and handle address; to add a panel to the dump, add a pair here.
    const std::pair<const char*, const ObjectHandle*> shown[] = {
        {"MainPanel", &m.MainPanel},       {"ManualPanel", &m.ManualPanel},
        {"SettingPanel", &m.SettingPanel}, {"AboutThisAppContents", &m.AboutThisAppContents},
        {"QuitAppPanel", &m.QuitAppPanel}, {"ItemPanel", &m.ItemPanel},
        {"MovieWindow", &m.MovieWindow},   {"RequestReviewPanel", &m.RequestReviewPanel},
        {"CreditWindow", &m.CreditWindow}, {"NovelNextBtn", &m.NovelNextBtn},
        {"HandMark", &m.HandMark},         {"Here", &m.Here},
    };
    for (const auto& [name, handle] : shown) panels[name] = DumpShown(*handle);
    j["panels"] = panels;
    return j;
  });
  AddDumpSection<MainScript>(*this, "ending", [](const MainScript& m) { return m.DumpEnding(); });
}

// Takes back the two sections Awake added, since they refer to this component. The names must
// match those used there.
void MainScript::OnDestroy() {
  Engine::Get().RemoveDumpSection("main");
  Engine::Get().RemoveDumpSection("ending");
}

void MainScript::Start() {
  Engine& engine = Engine::Get();
  SettingsStore& store = engine.store();
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(sound->BGM_main);
  if (DataManager* data = DataManager::Instance()) {
    data->RenewLevelInfo();
    data->RenewPointInfo();
    data->CheckDay();
  }
  playCount = store.GetInt(DataManager::KEY_PLAY_COUNT);

  // Everything the choice needs is collected first, so the choice itself touches neither the store
  // nor the clock.
  StartUpFacts facts;
  facts.playCount = playCount;
  facts.returnEnding = store.GetInt(DataManager::KEY_RETURN_ENDHING);
  facts.reviewUser = store.GetInt(DataManager::KEY_REVIEW_USER);
  // Local time, because the night and morning messages follow the player's own day.
  facts.hour = engine.clock().LocalNow().hour;
  facts.nightCount = store.GetInt(DataManager::KEY_NIGHT_MESSAGE_COUNT);
  facts.morningCount = store.GetInt(DataManager::KEY_MORNING_MESSAGE_COUNT);
  facts.clearGame = store.GetInt(DataManager::KEY_CLEAR_GAME);
  facts.clearAfterText = store.GetInt(DataManager::KEY_CLEAR_AFTER_TEXT);
  // The banner waits for the first panel or menu operation on a first start.
  if (facts.playCount >= 2) Invoke("ShowBanner", 0.5f);

  StartUpMessage message = ChooseStartUpMessage(facts);
  if (message == StartUpMessage::FirstRun && !GuidanceRowsPresent()) {
    // Without its rows the guidance could never call StartGame, and the room
    // would stay empty behind a hidden screen: start it as it is.
    Log::Error("初回ガイドのテキストが読めないため、そのまま始めます");
    message = StartUpMessage::None;
  }
  switch (message) {
    case StartUpMessage::FirstRun: {
      // Raised at once, so the guidance and the paused arrivals happen only
      // once even when the app is closed during the guidance.
      playCount = 2;
      store.SetInt(DataManager::KEY_PLAY_COUNT, 2);
      WumbleManager* wumbles = WumbleManager::Instance();
      if (wumbles) wumbles->countUp = 60.0f;
      DisplayText(0, 7);
      if (TextManager* text = Text()) text->ChangeDefaultFontSize();
      // Holds the manager back during the guidance; StartGame is the counterpart that enables it
      // again.
      if (wumbles) wumbles->SetEnabled(false);
      // Stays hidden until NextTextMain shows it.
      SetShown(MainPanel, false);
      break;
    }
    case StartUpMessage::ReturnRainbow:
      DisplayText(151, 154);
      // Written at once, so the message shows on one start only.
      store.SetInt(DataManager::KEY_RETURN_ENDHING, 0);
      store.Save();
      break;
    case StartUpMessage::ReturnToEnding:
      // The ending is handed to the wumble manager through this flag. The stored request is
      // cleared and saved just below, so the next start does not repeat it.
      if (WumbleManager* wumbles = WumbleManager::Instance()) wumbles->isReturnEnding = true;
      SetShown(MainPanel, false);
      store.SetInt(DataManager::KEY_RETURN_ENDHING, 0);
      store.Save();
      break;
    case StartUpMessage::Review:
      MessageForReview();
      break;
    case StartUpMessage::Night:
      MessageForNight();
      break;
    case StartUpMessage::Morning:
      MessageForMorning();
      break;
    case StartUpMessage::AfterClear:
      DisplayText(58, 63);
      // ChooseStartUpMessage picks this case only while the stored value is 0, so writing 1
      // retires the message.
      store.SetInt(DataManager::KEY_CLEAR_AFTER_TEXT, 1);
      break;
    case StartUpMessage::None:
      break;
  }

  // Common to every message case: the menu counts as slid in, so the first PushMenu slides it out,
  // and the panels below start closed whatever the scene had set.
  isMenuActive = true;
  SetShown(LevelUpPanel, false);
  SetShown(ManualPanel, false);
  SetShown(SettingPanel, false);
  SetShown(QuitAppPanel, false);
  CheckMovieStatus();
}

// One press acts on one thing, in this order: settings, item window, movie window. Only when none
// of them shows does it reach the quit panel.
void MainScript::Update() {
  if (!Engine::Get().input.BackPressed()) return;
  if (PhotoMode::OwnsBackKey()) return;  // it ends photo mode
  // The ending runs on its own timeline to its way out of the room; the back
  // key opens nothing over it.
  if (const TextManager* text = Text(); text && text->textMode == TextMode::Ending) return;
  if (Shown(SettingPanel)) {
    OpenCloseSetting();
  } else if (Shown(ItemPanel)) {
    OpenCloseItemWindow(false);
  } else if (Shown(MovieWindow)) {
    ToggleMovieWindow();
  } else {
    ToggleQuitAppPanel();
  }
}

void MainScript::OnApplicationPause(bool pause) {
  // Time spent away counts towards the interval between offers, so an offer may have become due by
  // the time the app resumes.
  if (!pause) CheckMovieStatus();
}

// ------------------------------------------------------------ controls

void MainScript::PushMenu() {
  // The old state is kept because the flag is flipped before the slides start and already
  // describes where the menu is going.
  const bool slideOut = isMenuActive;
  isMenuActive = !isMenuActive;
  if (slideOut) {
    // The two tabs leave towards negative x, the buttons and their base towards positive x.
    SlideX(tab_item, -140.0f, 0.4f, Ease::EaseOutQuint);
    SlideX(tab_zukan, -140.0f, 0.4f, Ease::EaseOutQuint);
    SlideX(btn_manual, 140.0f, 0.6f, Ease::EaseOutQuint);
    SlideX(btn_setting, 140.0f, 0.6f, Ease::EaseOutQuint);
    SlideX(btn_campos, 140.0f, 0.6f, Ease::EaseOutQuint);
    SlideX(sideBase, 180.0f, 0.6f, Ease::EaseOutQuint);
    HideAdBanner();
  } else {
    // The durations differ, from 0.6 for the base to 1.0 for the item tab and the viewpoint
    // button, so the pieces settle one after another.
    SlideX(tab_item, 5.0f, 1.0f, Ease::EaseOutBounce);
    SlideX(tab_zukan, 5.0f, 0.8f, Ease::EaseOutBounce);
    SlideX(btn_manual, -45.0f, 0.7f, Ease::EaseOutBounce);
    SlideX(btn_setting, -45.0f, 0.8f, Ease::EaseOutBounce);
    SlideX(btn_campos, -45.0f, 1.0f, Ease::EaseOutBounce);
    SlideX(sideBase, 0.0f, 0.6f, Ease::EaseOutBounce);
    ShowAdBanner();
  }
}

void MainScript::LevelUp() {
  if (DataManager* data = DataManager::Instance()) data->AddLevel();
}

void MainScript::ShowPoints(const std::string& shown) {
  if (ui::Text* text = pointText.get()) text->text = shown;
}

void MainScript::ShowLevelUpButton(bool shown) {
  if (GameObject* button = levelUpBtn.get()) button->SetActive(shown);
}

void MainScript::ShowLevel(const std::string& level, const std::string& next, const std::string& cost) {
  // Each text is checked on its own, so one missing field does not keep the others from updating.
  // The strings arrive ready to show.
  if (ui::Text* text = levelText.get()) text->text = level;
  if (ui::Text* text = nextPointText.get()) text->text = next;
  if (ui::Text* text = levelUpText.get()) text->text = cost;
}

// Resets the notes first, so none is left over from an earlier level. The three lists share no
// level, so at most one extra note appears: level 14 adds the learned action, level 16 the third
// note, level 5 nothing beyond LevelUp1.
void MainScript::ShowLevelUpPanel(int32_t level) {
  SetShown(LevelUp1, true);
  SetShown(LevelUp2, false);
  SetShown(LevelUp3, false);
  SetShown(LevelUp4, false);
  // HideLevelUpPanel makes the same call when closing. Keep the two paired, and close the panel
  // through that method.
  if (SoundManager* sound = SoundManager::Instance()) sound->PauseBGM();
  SetShown(LevelUpPanel, true);
  if (OneOf(level, {3, 7, 12, 18, 25, 31})) {
    SetShown(LevelUp2, true);
  } else if (OneOf(level, {4, 10, 16, 22, 28, 34})) {
    SetShown(LevelUp3, true);
  } else if (OneOf(level, {6, 9, 14, 17, 20, 24})) {
    // The text is filled in before the note is shown, in the language stored at this moment.
    if (ui::Text* text = LevelUp4Text.get())
      text->text = LearnedActionMessage(level, Store().GetInt(DataManager::KEY_LANGUAGE));
    SetShown(LevelUp4, true);
  }
}

void MainScript::HideLevelUpPanel() {
  if (SoundManager* sound = SoundManager::Instance()) {
    sound->PlayStopSE(nullptr, false);
    sound->PlaySE(sound->SE_coin);
    sound->PauseBGM();
  }
  SetShown(LevelUpPanel, false);
  SetShown(LevelUp2, false);
  SetShown(LevelUp3, false);
  SetShown(LevelUp4, false);
  const DataManager* data = DataManager::Instance();
  // The level comes from the data manager, not from the panel. Without a manager it is 0, which
  // matches no branch below.
  const int32_t level = data ? data->level : 0;
  // Levels 2, 3 and 4 each continue with their own explanation rows. From level 5 on, the review
  // request opens at every closing until the key exists, which happens once the player declines or
  // opens the review page.
  if (level == 4) {
    DisplayText(32, 46);
  } else if (level == 3) {
    DisplayText(25, 31);
  } else if (level == 2) {
    DisplayText(18, 24);
  } else if (level >= 5 && !Store().HasKey(DataManager::KEY_REVIEW_USER)) {
    OpenRequestReviewPanel(true);
  }
}

// The panel's current visibility decides the direction, and MainPanel always takes the opposite
// state. Blur and banner follow the same decision.
void MainScript::OpenCloseManual() {
  const bool open = !Shown(ManualPanel);
  SetShown(ManualPanel, open);
  SetShown(MainPanel, !open);
  if (BlurEffect* b = blur.get()) b->SetEnabled(open);
  if (open) {
    HideAdBanner();
  } else {
    ShowAdBanner();
  }
}

void MainScript::OpenCloseSetting() {
  const bool open = !Shown(SettingPanel);
  SetShown(SettingPanel, open);
  SetShown(MainPanel, !open);
  if (open) {
    // Returns to the first page on each opening, because OpenAboutThisApp may have left the other
    // page showing.
    SetShown(SettingContents, true);
    SetShown(AboutThisAppContents, false);
    const int32_t language = Store().GetInt(DataManager::KEY_LANGUAGE);
    // Slot 0 belongs to no language and the array has 5 slots, so 1 to 4 pass. A stored 0 or 7
    // marks no button instead of reading a wrong slot.
    if (language >= 1 && language < static_cast<int32_t>(Btn_Language.size()))
      MarkLanguageButton(Btn_Language[static_cast<size_t>(language)].get(), active_lang);
    // Exactly one of the two epilogue buttons is switched on, depending on whether the game has
    // been cleared.
    const bool cleared = Store().GetInt(DataManager::KEY_CLEAR_GAME) > 0;
    SetShown(BtnEpilogue, cleared);
    SetShown(BtnEpilogue_Dummy, !cleared);
    if (BlurEffect* b = blur.get()) b->SetEnabled(true);
    HideAdBanner();
  } else {
    if (BlurEffect* b = blur.get()) b->SetEnabled(false);
    ShowAdBanner();
  }
}

void MainScript::OpenAboutThisApp() {
  SetShown(SettingContents, false);
  SetShown(AboutThisAppContents, true);
}

// Acts on three situations: closed credits open; open credits close while isClear is false; once
// isClear is set they stay open and the text moves on to rows 126 to 131.
void MainScript::OpenCredit() {
  // The ending's way out of the room has begun: its last words are over.
  if (leavingRoom) return;
  if (!Shown(CreditWindow)) {
    SetShown(CreditWindow, true);
  } else if (!isClear) {
    SetShown(CreditWindow, false);
  } else {
    // The credits that close the ending stay up under the last words, which
    // the player reads on by taps again: the button, and the arrow that asks
    // for them (both were off through the parade).
    DisplayText(126, 131);
    if (TextManager* text = Text()) {
      if (GameObject* panel = text->NovelPanel.get())
        if (auto* button = panel->GetComponent<ui::Button>()) button->SetEnabled(true);
      if (GameObject* arrow = text->NovelArrow.get())
        if (auto* image = arrow->GetComponent<ui::Image>()) image->SetEnabled(true);
    }
  }
}

// Opens the page first, then records the visit as 1, which makes a later start show the review
// message. This needs level 3 or higher. A stored 2, written by useWandForReview, is left alone so
// the message cannot be earned again.
void MainScript::OpenReviewPage() {
  Engine::Get().device().OpenURL(reviewPageUrl);
  const DataManager* data = DataManager::Instance();
  if (data && data->level > 2 && Store().GetInt(DataManager::KEY_REVIEW_USER) != 2)
    Store().SetInt(DataManager::KEY_REVIEW_USER, 1);
}

// An absent key and a stored 0 both read as 0, so HasKey is what tells "not asked yet" from
// "declined". If the review page was opened first and wrote 1, closing the panel keeps that value.
void MainScript::OpenRequestReviewPanel(bool open) {
  SetShown(RequestReviewPanel, open);
  if (open) {
    HideAdBanner();
  } else if (!Store().HasKey(DataManager::KEY_REVIEW_USER)) {
    // Declined: never offered again.
    Store().SetInt(DataManager::KEY_REVIEW_USER, 0);
  }
}

void MainScript::ChangeCamPos() {
  // The remainder of a negative number is negative in C++, so 4 is added and the remainder taken
  // again: -1 gives 3. The camera takes an index from 0 to 3, while camPosNo stores 1 to 4. From 0
  // it jumps to index 0 and stores 1; from 4 it wraps to index 0 and stores 1 again.
  const int32_t k = ((camPosNo % 4) + 4) % 4;
  camPosNo = k + 1;
  if (MoveCamera* camera = RoomCamera()) camera->JumpToViewpoint(k);
}

// Undoes what ShowNextBtn set up: the text box takes taps again, the main panel returns, and the
// button and hand disappear before the second half of the guidance, rows 8 to 15.
void MainScript::NextTextMain() {
  SetTextBoxTouchable(true);
  SetShown(MainPanel, true);
  SetShown(NovelNextBtn, false);
  SetShown(HandMark, false);
  DisplayText(8, 15);
  if (GameObject* hand = HandMark.get()) {
    // The looping movement has to stop before the position is reset, or it would go on moving the
    // hand away from it.
    Engine::Get().tweens.Stop(*hand);
    hand->transform.SetLocalPosition(vec3(-160.0f, -100.0f, 0.0f));
  }
}

// ------------------------------------------------------------ other managers

void MainScript::CheckMovieStatus() {
  const DataManager* data = DataManager::Instance();
  // No offers below level 5, nor while the level is unknown.
  if (!data || data->level < 5) return;
  SettingsStore& store = Store();
  if (store.HasKey(DataManager::lastMovieTimeData)) {
    const std::optional<int64_t> last = ParseTicks(store.GetString(DataManager::lastMovieTimeData));
    // UTC keeps the interval independent of time zone changes. A stamp two hours old differs by
    // 72000000000 ticks, less than the 108000000000 required, so nothing is offered; at exactly
    // three hours the offer goes through. The stamp is only read here, not renewed.
    const int64_t now = Engine::Get().clock().UtcNowTicks();
    // A stamp that does not parse, lies before year 1 or ahead of now (the
    // clock was set back) holds no offer back.
    if (last && *last >= 0 && *last <= now && now - *last < MOVIE_INTERVAL_TICKS) return;
  }
  // The flag for the ad manager and the visible button are set together, so the offer on the
  // screen matches what the manager allows.
  if (AdManager* ads = AdManager::Instance()) ads->canWacthMovie = true;
  // The offer shows on the main screen until the movie window takes it.
  SetShown(RewardAdsBtn, true);
}

// ------------------------------------------------------------ text rows

void MainScript::ShowBanner() { ShowAdBanner(); }

// Sets the stage for the guidance's practice step. With the text box closed to taps, the way on is
// the next button, whose handler NextTextMain opens the box again.
void MainScript::ShowNextBtn() {
  SetShown(MainPanel, false);
  SetShown(NovelNextBtn, true);
  SetShown(HandMark, true);
  verticalMove();
  SetShown(Slide, true);
  SetShown(Hold, false);
  SetTextBoxTouchable(false);
}

void MainScript::verticalMove() {
  GameObject* hand = HandMark.get();
  if (!hand) return;
  TweenManager& tweens = Engine::Get().tweens;
  // The movement below is relative to where the hand is. Stopping the running one first keeps a
  // repeated call from stacking a second loop on top.
  tweens.Stop(*hand);
  TweenOptions opt;
  opt.time = 3.0f;
  opt.ease = Ease::EaseInOutQuad;
  opt.loop = LoopType::PingPong;
  opt.isLocal = true;
  tweens.MoveBy(*hand, vec3(0.0f, -10.0f, 0.0f), opt);
}

// A toggle: one call shows the mark and starts its back-and-forth movement, the next call hides
// it. Rows that use it therefore have to name it in pairs.
void MainScript::ShowHere() {
  GameObject* here = Here.get();
  if (!here) return;
  const bool show = !here->ActiveSelf();
  here->SetActive(show);
  if (!show) return;
  TweenOptions opt;
  opt.ease = Ease::EaseInOutQuad;
  opt.loop = LoopType::PingPong;
  opt.isLocal = true;
  Engine::Get().tweens.MoveBy(*here, vec3(-1.0f, 1.0f, 0.0f), opt);
}

void MainScript::StartGame() {
  if (WumbleManager* wumbles = WumbleManager::Instance()) wumbles->SetEnabled(true);
}

// Stores 2 as the final review state: ChooseStartUpMessage reacts only to 1, and OpenReviewPage
// does not overwrite a 2.
void MainScript::useWandForReview() {
  DisplayText(80, 83);
  if (ItemManager* items = ItemManager::Instance()) items->HideItemWindow();
  Store().SetInt(DataManager::KEY_REVIEW_USER, 2);
}

// Returns to the text manager's default size, which also ends the enlargement made by
// FontSizeUp50.
void MainScript::FontSizeDown() {
  if (TextManager* text = Text()) text->ChangeDefaultFontSize();
}

// The 50 goes through the text manager's scaling, so the size actually set may differ from 50.
void MainScript::FontSizeUp50() {
  if (TextManager* text = Text())
    if (ui::Text* novel = text->NovelText.get()) novel->fontSize = text->ScaledFontSize(50);
}

// The count updated here is the one ChooseStartUpMessage compares with 0; the night message works
// the same way with its own count.
void MainScript::MessageForMorning() {
  DisplayText(52, 54);
  if (DataManager* data = DataManager::Instance()) data->Add_Morning_Message_Count();
}

void MainScript::MessageForNight() {
  DisplayText(55, 57);
  if (DataManager* data = DataManager::Instance()) data->Add_Night_Message_Count();
}

// Records nothing, so the message comes back on later starts for as long as the stored review
// value stays 1.
void MainScript::MessageForReview() { DisplayText(47, 50); }

void MainScript::RemoveCamTarget() {
  MoveCamera* camera = RoomCamera();
  if (!camera) return;
  // The touch flag is cleared while the handle still leads to the wumble; once targetWumble is
  // emptied below, this method has no other way to reach it.
  if (GameObject* target = camera->targetWumble.get())
    if (auto* motion = target->GetComponent<CharacterMotion>()) motion->isTouching = false;
  camera->targetWumble = {};
}

// ------------------------------------------------------------ set-up

void MainScript::RemapReferences(const ReferenceMap& map) {
  // Points the component's scene references at their mapped counterparts. A newly added handle or
  // reference field must be listed here too, or it keeps its old target.
  map.Remap(pointText);
  map.Remap(levelText);
  map.Remap(nextPointText);
  map.Remap(levelUpText);
  map.Remap(LevelUp4Text);
  map.Remap(blur);
  // The list holds addresses, so Remap changes the fields themselves and not copies of them.
  for (ObjectHandle* h : {&levelUpBtn,
                          &tab_item,
                          &tab_zukan,
                          &btn_setting,
                          &btn_manual,
                          &btn_campos,
                          &sideBase,
                          &RewardAdsBtn,
                          &MainPanel,
                          &ManualPanel,
                          &SettingPanel,
                          &SettingContents,
                          &AboutThisAppContents,
                          &QuitAppPanel,
                          &ItemPanel,
                          &MovieWindow,
                          &RequestReviewPanel,
                          &EndingPanel,
                          &LastChoiceWindow,
                          &EndingWumbleName,
                          &CreditWindow,
                          &IntersAdPanel,
                          &LevelUpPanel,
                          &LevelUp1,
                          &LevelUp2,
                          &LevelUp3,
                          &LevelUp4,
                          &NovelNextBtn,
                          &HandMark,
                          &Slide,
                          &Hold,
                          &Here,
                          &MoneyModel,
                          &BtnEpilogue,
                          &BtnEpilogue_Dummy,
                          &Money2D,
                          &obawumble,
                          &screenCoin})
    map.Remap(*h);
  for (ObjectHandle& h : Btn_Language) map.Remap(h);
}

// Ties the names used by text rows and delayed calls to the methods. The string is what callers
// depend on, so its spelling must stay as it is even if the method behind it is renamed. The order
// of the entries does not set the order in which the steps run.
void MainScript::RegisterMethods(MethodTable<MainScript>& t) {
  t.Add("PushMenu", &MainScript::PushMenu);
  t.Add("LevelUp", &MainScript::LevelUp);
  t.Add("HideLevelUpPanel", &MainScript::HideLevelUpPanel);
  t.Add("OpenCloseManual", &MainScript::OpenCloseManual);
  t.Add("OpenCloseSetting", &MainScript::OpenCloseSetting);
  t.Add("OpenAboutThisApp", &MainScript::OpenAboutThisApp);
  t.Add("OpenCredit", &MainScript::OpenCredit);
  t.Add("OpenReviewPage", &MainScript::OpenReviewPage);
  t.Add("OpenRequestReviewPanel", &MainScript::OpenRequestReviewPanel);
  t.Add("ChangeCamPos", &MainScript::ChangeCamPos);
  t.Add("NextTextMain", &MainScript::NextTextMain);
  t.Add("ShowLevelUpPanel", &MainScript::ShowLevelUpPanel);
  t.Add("CheckMovieStatus", &MainScript::CheckMovieStatus);
  t.Add("TouchMoney", &MainScript::TouchMoney);
  t.Add("ShowBanner", &MainScript::ShowBanner);
  t.Add("ShowNextBtn", &MainScript::ShowNextBtn);
  t.Add("verticalMove", &MainScript::verticalMove);
  t.Add("ShowHere", &MainScript::ShowHere);
  t.Add("StartGame", &MainScript::StartGame);
  t.Add("useWandForReview", &MainScript::useWandForReview);
  t.Add("FontSizeDown", &MainScript::FontSizeDown);
  t.Add("FontSizeUp50", &MainScript::FontSizeUp50);
  t.Add("MessageForMorning", &MainScript::MessageForMorning);
  t.Add("MessageForNight", &MainScript::MessageForNight);
  t.Add("MessageForReview", &MainScript::MessageForReview);
  t.Add("RemoveCamTarget", &MainScript::RemoveCamTarget);
  // The ending's steps.
  t.Add("ShowLastChoice", &MainScript::ShowLastChoice);
  t.Add("LastChoice1", &MainScript::LastChoice1);
  t.Add("LastChoice2", &MainScript::LastChoice2);
  t.Add("LastChoice3", &MainScript::LastChoice3);
  t.Add("MoveCameraForMoney", &MainScript::MoveCameraForMoney);
  t.Add("ShowMoney", &MainScript::ShowMoney);
  t.Add("PlayCoinSE", &MainScript::PlayCoinSE);
  t.Add("SatokoTransform", &MainScript::SatokoTransform);
  t.Add("RainbowMagicEnding", &MainScript::RainbowMagicEnding);
  t.Add("RainbowMagicTrueEnding", &MainScript::RainbowMagicTrueEnding);
  t.Add("HideSprayRainbow", &MainScript::HideSprayRainbow);
  t.Add("ApperAllWumble", &MainScript::ApperAllWumble);
  t.Add("HideRainbow", &MainScript::HideRainbow);
  t.Add("AutoNextText", &MainScript::AutoNextText);
  t.Add("ApperWumbleOnEnchPos", &MainScript::ApperWumbleOnEnchPos);
  t.Add("FinishCredit", &MainScript::FinishCredit);
  t.Add("PlayOrgel", &MainScript::PlayOrgel);
  t.Add("PlayOriginal", &MainScript::PlayOriginal);
  t.Add("StopBGM", &MainScript::StopBGM);
  t.Add("PlaySpringSound", &MainScript::PlaySpringSound);
  t.Add("TransitionTitle", &MainScript::TransitionTitle);
  t.Add("TransitionMain", &MainScript::TransitionMain);
  t.Add("TransitionEnding", &MainScript::TransitionEnding);
}
