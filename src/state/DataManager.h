#pragma once
// The player's progression for the whole run: points (true and displayed),
// level, the status of every wumble, the newest wumble and the day check.
// It outlives scene changes; the first instance loads the saved state once,
// every change is written to the settings store at once, and the store is
// flushed on pause, disable and quit.

#include "state/DataTables.h"
#include "state/SceneSingleton.h"

#include <array>
#include <cstdint>
#include <string>

class DataManager : public SceneSingleton<DataManager> {
  WUMBLES_COMPONENT(DataManager)

 public:
  // Settings keys, named like the keys they hold.
  static constexpr const char* KEY_LEVEL = "KEY_LEVEL";
  static constexpr const char* KEY_POINT = "KEY_POINT";
  static constexpr const char* KEY_WUMBLE_ = "KEY_WUMBLE_";
  static constexpr const char* KEY_NEWEST_WUMBLE = "KEY_NEWEST_WUMBLE";
  static constexpr const char* KEY_MAX_WUMBLE = "KEY_MAX_WUMBLE";
  static constexpr const char* MY_CODE = "MY_CODE";
  static constexpr const char* KEY_LANGUAGE = "KEY_LANGUAGE";
  static constexpr const char* SETTING_BGM_VOLUME = "SETTING_BGM_VOLUME";
  static constexpr const char* SETTING_SE_VOLUME = "SETTING_SE_VOLUME";
  static constexpr const char* KEY_DAY = "KEY_DAY";
  static constexpr const char* KEY_MORNING_MESSAGE_COUNT = "KEY_MORNING_MESSAGE_COUNT";
  static constexpr const char* KEY_NIGHT_MESSAGE_COUNT = "KEY_NIGHT_MESSAGE_COUNT";
  static constexpr const char* KEY_COMPASS_USECOUNT = "KEY_COMPASS_USECOUNT";
  static constexpr const char* KEY_WAND_USECOUNT = "KEY_WAND_USECOUNT";
  static constexpr const char* KEY_COUNTUP = "KEY_COUNTUP";
  static constexpr const char* lastTimeData = "lastTimeData";
  static constexpr const char* KEY_MAGICAL_TIME = "KEY_MAGICAL_TIME";
  static constexpr const char* lastMagicalTimeData = "lastMagicalTimeData";
  static constexpr const char* lastLevelUpTimeData = "lastLevelUpTimeData";
  static constexpr const char* lastMovieTimeData = "lastMovieTimeData";
  static constexpr const char* lastWandTimeData = "lastWandTimeData";
  static constexpr const char* KEY_PLAY_COUNT = "KEY_PLAY_COUNT";
  static constexpr const char* KEY_RETURN_ENDHING = "KEY_RETURN_ENDHING";
  static constexpr const char* KEY_REVIEW_USER = "KEY_REVIEW_USER";
  static constexpr const char* KEY_LAST_CHOICE = "KEY_LAST_CHOICE";
  static constexpr const char* KEY_CLEAR_GAME = "KEY_CLEAR_GAME";
  static constexpr const char* KEY_CLEAR_AFTER_TEXT = "KEY_CLEAR_AFTER_TEXT";
  static constexpr const char* KEY_COMPASS_RANK = "KEY_COMPASS_RANK";
  static constexpr const char* KEY_WAND_RANK = "KEY_WAND_RANK";
  static constexpr const char* KEY_COMPASS_FIRST = "KEY_COMPASS_FIRST";
  static constexpr const char* KEY_WAND_FIRST = "KEY_WAND_FIRST";
  static constexpr const char* TITLE_NEWS_NO = "TITLE_NEWS_NO";

  static constexpr int WUMBLE_COUNT = 40;
  static constexpr int MAX_LEVEL = 40;
  // Wumble statuses.
  static constexpr int STATUS_LOCKED = -100;
  static constexpr int STATUS_RELEASED = -1;
  static constexpr int STATUS_NEW = 0;

  // The tables; set by the scene set-up (the loaded tables of the run).
  const TutorialData* tutorialData = nullptr;
  const EndingData* endingData = nullptr;
  const ExplainData* explainData = nullptr;
  const WumbleData* wumbleData = nullptr;
  const PointData* pointData = nullptr;
  int32_t NewestWumbleNo = 0;
  int32_t level = 0;
  int32_t nowPoint = 0;
  int32_t instantPoint = 0;
  // Status of wumble n at index n (1 to 40); index 0 is never used.
  std::array<int32_t, WUMBLE_COUNT + 1> wumbleFoundCount{};
  int32_t today = 0;
  static inline bool created = false;

  // The key of wumble n: "KEY_WUMBLE_" and n in plain decimal.
  [[nodiscard]] static std::string WumbleKey(int n) { return std::string(KEY_WUMBLE_) + std::to_string(n); }
  // Points needed to leave level lv (the point table, parsed at each use);
  // 0 (logged) for a level outside the table or a cell that is not a number.
  [[nodiscard]] int32_t Threshold(int lv) const;
  // Hearts of wumble no from the wumble table; 0 (logged) when unreadable.
  [[nodiscard]] int32_t HeartValue(int no) const;
  // The wumbles released on reaching lv, in table order.
  [[nodiscard]] static std::vector<int> ReleasedAt(int lv);
  // Whether reaching lv allows one more wumble in the room.
  [[nodiscard]] static bool RaisesMaxWumble(int lv);
  // The most wumbles the room ever allows (from level 31 on).
  static constexpr int MAX_WUMBLE_LIMIT = 7;

  // Brings every saved value that the game counts with back into the range
  // play can reach (a save edited by hand, or damaged on the disk): a level
  // of 1 to 40, a balance and counts that are not negative, an allowed
  // number of 1 to 7, a newest wumble of 1 to 40, statuses the game knows,
  // volumes of 0 to 10. Values out of range are replaced in the store's
  // working copy (written at the next save); keys that are missing stay so.
  static void ClampSavedValues(platform::SettingsStore& store);
  // a + b, held at the ends of the 32-bit range instead of wrapping.
  [[nodiscard]] static int32_t AddSaturated(int32_t a, int32_t b);

  void AddPoint();
  void AddPoint_invoke();
  void AddPointDirect(int32_t value);
  void RemovePoint(int32_t value);
  void AddLevel();
  void RenewPointInfo();
  void RenewLevelInfo();
  void AddMaxWumbleValue();
  void ReleaseSelectableWumble();
  void SelectNewWumble();
  [[nodiscard]] int32_t RandamWumbleNo();
  void CheckDay();
  void SaveCountUp();
  void GetCountUp();
  void Add_Morning_Message_Count();
  void Add_Night_Message_Count();
  void Add_Compass_UseCount();
  void Add_Wand_UseCount();
  [[nodiscard]] std::string GenerateCode();
  void CheckLackOfText();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  static void RegisterMethods(platform::MethodTable<DataManager>& t);

 private:
  void LoadSavedState();
  // A duplicate that is on its way out does nothing at all.
  bool isDuplicate = false;
};
