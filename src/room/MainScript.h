#pragma once
// The main room's screen controller: the start-up of the room (music, level
// and points, the one message of the start), the back key, the side menu,
// the level-up panel, the review request, the manual and settings panels,
// the first-run guidance, the fixed viewpoints and the rewarded-video check.
// It holds the scene objects that other managers write into (the points and
// level texts, the movie window, the quit panel). It shares its object with
// the text manager, so text rows reach its methods by name.

#include "online/Ports.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Graphics.h"
#include "presentation/Ports.h"
#include "room/Ports.h"
#include "state/Ports.h"
#include "state/SceneSingleton.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class MainScript : public SceneSingleton<MainScript>,
                   public RoomScreen,
                   public RoomQuitPanel,
                   public RoomAdPanels,
                   public RoomMainPanel {
  WUMBLES_COMPONENT(MainScript)

 public:
  // ---- fields, in the order the room knows them; all but the state are
  // scene objects filled by the scene set-up.
  int32_t playCount = 0;      // state: "KEY_PLAY_COUNT" as read at start-up
  bool isMenuActive = false;  // state: the side menu is slid in (visible)
  platform::Ref<platform::ui::Text> pointText;
  platform::Ref<platform::ui::Text> levelText;
  platform::Ref<platform::ui::Text> nextPointText;
  platform::Ref<platform::ui::Text> levelUpText;
  platform::ObjectHandle levelUpBtn;
  platform::ObjectHandle tab_item;
  platform::ObjectHandle tab_zukan;
  platform::ObjectHandle btn_setting;
  platform::ObjectHandle btn_manual;
  platform::ObjectHandle btn_campos;
  platform::ObjectHandle sideBase;
  platform::ObjectHandle RewardAdsBtn;
  platform::ObjectHandle MainPanel;
  platform::ObjectHandle ManualPanel;
  platform::ObjectHandle SettingPanel;
  platform::ObjectHandle SettingContents;
  platform::ObjectHandle AboutThisAppContents;
  platform::ObjectHandle QuitAppPanel;
  [[nodiscard]] platform::GameObject* QuitPanel() const override { return QuitAppPanel.get(); }
  platform::ObjectHandle ItemPanel;
  platform::ObjectHandle MovieWindow;
  platform::ObjectHandle RequestReviewPanel;
  platform::ObjectHandle EndingPanel;
  platform::ObjectHandle LastChoiceWindow;
  platform::ObjectHandle EndingWumbleName;
  platform::ObjectHandle CreditWindow;
  platform::ObjectHandle IntersAdPanel;  // the notice around an interstitial
  [[nodiscard]] const platform::ObjectHandle& MovieWindowField() const override { return MovieWindow; }
  [[nodiscard]] const platform::ObjectHandle& MainPanelField() const override { return MainPanel; }
  [[nodiscard]] const platform::ObjectHandle& RewardAdsBtnField() const override { return RewardAdsBtn; }
  [[nodiscard]] const platform::ObjectHandle& IntersAdPanelField() const override { return IntersAdPanel; }
  // Indexed by the "KEY_LANGUAGE" value 1 to 4; slot 0 belongs to no language.
  std::array<platform::ObjectHandle, 5> Btn_Language{};
  std::shared_ptr<platform::ui::Sprite> active_lang;  // the selected language button's look
  platform::ObjectHandle LevelUpPanel;
  platform::ObjectHandle LevelUp1, LevelUp2, LevelUp3, LevelUp4;
  platform::Ref<platform::ui::Text> LevelUp4Text;
  std::string ScreenShotImagePath;
  int32_t camPosNo = 0;  // state: the last fixed viewpoint chosen
  platform::ObjectHandle NovelNextBtn;
  platform::ObjectHandle HandMark;
  platform::ObjectHandle Slide;
  platform::ObjectHandle Hold;
  platform::ObjectHandle Here;
  platform::ObjectHandle MoneyModel;  // template
  bool isClear = false;               // state: the ending's credits are over
  platform::ObjectHandle BtnEpilogue;
  platform::ObjectHandle BtnEpilogue_Dummy;
  int32_t apperNo = 0;             // state: the ending parade's counter
  platform::ObjectHandle Money2D;  // template

  // ---- settings of the room beyond the list above.
  // The main camera's switchable screen blur (under the manual and settings).
  platform::Ref<platform::BlurEffect> blur;
  // The store page that the review button opens.
  std::string reviewPageUrl = "https://wumbles.example.com/store";

  // Three hours in ticks: the least time between two movie offers.
  static constexpr int64_t MOVIE_INTERVAL_TICKS = 108000000000;

  // Which one message a start of the room shows.
  enum class StartUpMessage {
    None,
    FirstRun,        // rows 0 to 7 and the guidance
    ReturnRainbow,   // rows 151 to 154
    ReturnToEnding,  // the ending again
    Review,          // rows 47 to 50
    Night,           // rows 55 to 57
    Morning,         // rows 52 to 54
    AfterClear,      // rows 58 to 63
  };
  struct StartUpFacts {
    int32_t playCount = 0;
    int32_t returnEnding = 0;  // "KEY_RETURN_ENDHING"
    int32_t reviewUser = 0;    // "KEY_REVIEW_USER" (absent reads 0)
    int hour = 12;             // local hour 0 to 23
    int32_t nightCount = 0;
    int32_t morningCount = 0;
    int32_t clearGame = 0;
    int32_t clearAfterText = 0;
  };
  // The first case that applies, in the order of the start-up.
  [[nodiscard]] static StartUpMessage ChooseStartUpMessage(const StartUpFacts& facts);

  // ---- engine hooks.
  void Awake() override;                         // 60 frames per second
  void Start() override;                         // the start-up sequence
  void Update() override;                        // the back key
  void OnApplicationPause(bool pause) override;  // a resume checks the movie offer
  void OnDestroy() override;

  // ---- actions of the room's controls.
  // Slides the side menu out (when in) or in (when out), with the banner.
  void PushMenu();
  // Gains a level when the points suffice (the progression decides).
  void LevelUp();
  void HideLevelUpPanel();
  void OpenCloseManual();
  void OpenCloseSetting();
  void OpenAboutThisApp();
  void OpenCredit();
  void OpenReviewPage();
  void OpenRequestReviewPanel(bool open);
  // Jumps the room camera to the next of its four fixed viewpoints.
  void ChangeCamPos();
  // The first-run guidance's "next" button.
  void NextTextMain();

  // ---- called by other managers.
  // Opens the level-up panel for the new level, with the notes that level
  // brings (one more wumble, food, a learned action).
  void ShowLevelUpPanel(int32_t level) override;
  // The point and level texts and the level-up button, as the progress gives them.
  void ShowPoints(const std::string& shown) override;
  void ShowLevelUpButton(bool shown) override;
  void ShowLevel(const std::string& level, const std::string& next, const std::string& cost) override;
  // Offers a rewarded video when the level and the time since the last offer allow.
  void CheckMovieStatus();
  // A coin of the ending was touched: rows 79 to 82 again.
  void TouchMoney();

  // ---- named by text rows and delayed calls.
  void ShowBanner();
  void ShowNextBtn();
  void verticalMove();
  void ShowHere();
  void StartGame();
  void useWandForReview();
  void FontSizeDown();
  void FontSizeUp50();
  void MessageForMorning();
  void MessageForNight();
  void MessageForReview();
  // Clears the camera's target and the target wumble's touch.
  void RemoveCamTarget();

  // ---- the ending. Its steps are named by the ending table's rows, the
  // answer buttons and the parade's delayed calls; they run in the order the
  // rows give, and the ones that must happen once guard themselves.
  void ShowLastChoice();
  void LastChoice1();  // rows 104 to 119: stay together (the parade)
  void LastChoice2();  // rows 66 to 78: the coins
  void LastChoice3();  // rows 84 to 96: Satoko becomes a wumble
  void MoveCameraForMoney();
  void ShowMoney();
  void PlayCoinSE();
  void SatokoTransform();
  void RainbowMagicEnding();
  void RainbowMagicTrueEnding();
  void HideSprayRainbow();
  void ApperAllWumble();
  void HideRainbow();           // 4 s into the parade
  void AutoNextText();          // the parade's text goes on by itself
  void ApperWumbleOnEnchPos();  // one step of the parade (36 calls)
  void FinishCredit();          // 80 s into the parade
  void PlayOrgel();
  void PlayOriginal();
  void StopBGM();
  void PlaySpringSound();
  void TransitionTitle();
  void TransitionMain();
  void TransitionEnding();
  // Where the camera rig stands for parade step no (1 to 36); (0, 6, 0) for
  // any other number.
  [[nodiscard]] static platform::vec3 EndingCamPos(int32_t no);

  // Ending state (for this visit of the room only).
  bool lastChoiceTaken = false;       // an answer was taken: the buttons are spent
  bool paradeStarted = false;         // ApperAllWumble ran
  bool leavingRoom = false;           // a scene change of the ending is under way
  int32_t coinTaps = 0;               // taps on the ending's coins
  platform::ObjectHandle obawumble;   // Satoko as a wumble, once transformed
  platform::ObjectHandle screenCoin;  // the coin on the screen (ShowMoney)
  // The ending's text colours: the parade's white on a dim box, and the
  // normal dark brown on white.
  static constexpr platform::vec4 PARADE_BOX_COLOR{0.0f, 0.0f, 0.0f, 0.3f};
  static constexpr platform::vec4 PARADE_TEXT_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr platform::vec4 NORMAL_BOX_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr platform::vec4 NORMAL_TEXT_COLOR{0.2901961f, 0.1764706f, 0.003921569f, 1.0f};
  // The parade: one step every PARADE_STEP_SECONDS, 36 steps.
  static constexpr int32_t PARADE_STEPS = 36;
  static constexpr float PARADE_STEP_SECONDS = 2.1f;
  static constexpr int32_t COIN_COUNT = 100;

  // The learned-action message of a level in the language of languageNo
  // (2 English, 3 Traditional, 4 Simplified, anything else Japanese); empty
  // for a level that teaches nothing.
  [[nodiscard]] static std::string LearnedActionMessage(int32_t level, int languageNo);

  // The ending's state for the state dump: whether it runs, the last choice,
  // the parade step, the credits, the coins and the transformed figure.
  [[nodiscard]] nlohmann::json DumpEnding() const;

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<MainScript>& t);
};
