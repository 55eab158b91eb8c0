/*
 * Keeps the player's progress (points, level, the status of the wumbles, the daily counters) and
 * mirrors it into the settings store. Awake repairs and loads the saved values; after that, points
 * are added to nowPoint while Update lets the shown instantPoint catch up. AddLevel spends points,
 * then widens the room's allowance, releases wumbles and draws a new one. Most changes are only
 * set in the store and reach a save when the object is disabled, the app pauses or it quits. A
 * second instance marks itself as a duplicate in Awake, and its later life-cycle calls do nothing.
 */
#include "state/DataManager.h"

#include "platform/Log.h"
#include "state/DumpSection.h"
#include "state/FoundRecords.h"
#include "state/Ports.h"
#include "state/ScenePersistence.h"

#include <fmt/format.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

using namespace platform;

namespace {

SettingsStore& Store() { return Engine::Get().store(); }

// A decimal integer cell; empty when it is not one.
std::optional<int32_t> ParseCell(const std::vector<std::string>& column, int index) {
  // The index is checked before the cast, as a negative one would turn into a huge size_t.
  if (index < 0 || static_cast<size_t>(index) >= column.size()) return std::nullopt;
  const std::string& text = column[static_cast<size_t>(index)];
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole cell must be the number: "12a" stops before the end, " 12" fails on the space, and a
  // value too large for int32_t sets an error code.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Gives the number stored under KEY_LANGUAGE; a device language without a case of its own gets
// English, 2.
int LanguageIndex(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Japanese:
      return 1;
    case SystemLanguage::English:
      return 2;
    case SystemLanguage::ChineseTraditional:
      return 3;
    case SystemLanguage::ChineseSimplified:
      return 4;
    default:
      return 2;
  }
}

}  // namespace

// The level is used directly as the row index, with no shift by one. A missing table or an
// unreadable cell is logged and gives 0.
int32_t DataManager::Threshold(int lv) const {
  const std::optional<int32_t> value = pointData ? ParseCell(pointData->point, lv) : std::nullopt;
  if (!value) {
    Log::Errorf("PointData {} が読めません", lv);
    return 0;
  }
  return *value;
}

int32_t DataManager::HeartValue(int no) const {
  const std::optional<int32_t> value = wumbleData ? ParseCell(wumbleData->heart, no) : std::nullopt;
  if (!value) {
    Log::Errorf("WumbleData {} が読めません", no);
    return 0;
  }
  return *value;
}

// Wumbles 2 to 40 each appear at exactly one level, and ReleaseSelectableWumble relies on that: a
// second entry would set a found wumble back to released. The 39 level-ups to level 40 also match
// these 39 wumbles, one draw for each. Releases run ahead at first (level 10 adds seven), levels
// such as 5 or 13 to 18 add none and use up the surplus, and after level 29 nothing is left over,
// so from level 30 on the draw finds that level's own wumble.
std::vector<int> DataManager::ReleasedAt(int lv) {
  switch (lv) {
    case 2:
      return {2, 3};
    case 3:
      return {4, 5, 6};
    case 4:
      return {7};
    case 7:
      return {13};
    case 8:
      return {8, 14};
    case 9:
      return {9, 15};
    case 10:
      return {10, 16, 25, 26, 27, 28, 29};
    case 11:
      return {11, 17};
    case 12:
      return {12, 18};
    default:
      break;
  }
  if ((lv >= 19 && lv <= 24) || (lv >= 30 && lv <= 40)) return {lv};
  return {};
}

// Six levels add one place each, so an allowance that starts at 1 comes to 7 after level 31, if
// MAX_WUMBLE_LIMIT permits it.
bool DataManager::RaisesMaxWumble(int lv) {
  return lv == 3 || lv == 7 || lv == 12 || lv == 18 || lv == 25 || lv == 31;
}

// The sum is formed in 64 bits because signed 32-bit overflow is undefined: 2147483647 + 10 stays
// at 2147483647 instead of turning negative.
int32_t DataManager::AddSaturated(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + int64_t{b};
  return static_cast<int32_t>(
      std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void DataManager::ClampSavedValues(SettingsStore& store) {
  auto clampInt = [&store](const std::string& key, int32_t lo, int32_t hi) {
    // Missing keys must stay missing, since LoadSavedState recognises a first start by their
    // absence and fills in the defaults itself.
    if (!store.HasKey(key)) return;
    const int32_t v = store.GetInt(key);
    const int32_t kept = std::clamp(v, lo, hi);
    if (kept == v) return;
    Log::Warningf("{} は範囲外の値 {} でした: {} にします", key, v, kept);
    store.SetInt(key, kept);
  };
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  clampInt(KEY_LEVEL, 1, MAX_LEVEL);
  clampInt(KEY_POINT, 0, kMax);
  clampInt(KEY_MAX_WUMBLE, 1, MAX_WUMBLE_LIMIT);
  clampInt(KEY_PLAY_COUNT, 0, kMax);
  clampInt(KEY_COMPASS_USECOUNT, 0, kMax);
  clampInt(KEY_WAND_USECOUNT, 0, kMax);
  clampInt(KEY_LAST_CHOICE, 0, kMax);
  clampInt(KEY_COMPASS_RANK, 0, 3);
  clampInt(KEY_WAND_RANK, 0, 3);
  // 0 is read as 1, so it may stay.
  clampInt(KEY_NEWEST_WUMBLE, 0, WUMBLE_COUNT);
  for (int n = 1; n <= WUMBLE_COUNT; ++n) {
    // Only locked, released, new and found (1 or more) mean something; any
    // other negative number is taken as locked.
    const std::string key = WumbleKey(n);
    if (!store.HasKey(key)) continue;
    const int32_t v = store.GetInt(key);
    if (v >= STATUS_RELEASED || v == STATUS_LOCKED) continue;
    Log::Warningf("{} は範囲外の値 {} でした: {} にします", key, v, STATUS_LOCKED);
    store.SetInt(key, STATUS_LOCKED);
  }
  for (const char* key : {SETTING_BGM_VOLUME, SETTING_SE_VOLUME}) {
    if (!store.HasKey(key)) continue;
    const float v = store.GetFloat(key);
    // NaN would pass through std::clamp unchanged, as comparisons with it are false, so it is
    // replaced by 10, the same volume a missing key receives.
    const float kept = std::isnan(v) ? 10.0f : std::clamp(v, 0.0f, 10.0f);
    if (kept != v || std::isnan(v)) store.SetFloat(key, kept);
  }
}

void DataManager::Awake() {
  // A duplicate leaves before touching the store. The flag also keeps its Update and its save
  // hooks from acting on values it never loaded.
  if (!KeepFirstInstance(*this, created, "DataManager")) {
    isDuplicate = true;
    return;
  }
  // The loaded tables of the run, unless the scene set-up gave others.
  if (const auto* tables = Engine::Get().Service<DataTables>()) {
    if (!tutorialData) tutorialData = &tables->tutorialData;
    if (!endingData) endingData = &tables->endingData;
    if (!explainData) explainData = &tables->explainData;
    if (!wumbleData) wumbleData = &tables->wumbleData;
    if (!pointData) pointData = &tables->pointData;
  }
  LoadSavedState();
  AddDumpSection<DataManager>(*this, "data", [](const DataManager& d) {
    nlohmann::json j;
    j["level"] = d.level;
    j["nowPoint"] = d.nowPoint;
    j["instantPoint"] = d.instantPoint;
    j["NewestWumbleNo"] = d.NewestWumbleNo;
    j["today"] = d.today;
    // Slot 0 of wumbleFoundCount is skipped because wumbles are numbered from 1; the first entry
    // of the dumped list is therefore wumble 1.
    j["wumbleFoundCount"] = std::vector<int32_t>(d.wumbleFoundCount.begin() + 1, d.wumbleFoundCount.end());
    return j;
  });
}

// The order matters: saved values are clamped first, then missing keys get their defaults, and
// only then are level and points read back, so the members match what the store holds.
void DataManager::LoadSavedState() {
  SettingsStore& store = Store();
  ClampSavedValues(store);
  NewestWumbleNo = store.GetInt(KEY_NEWEST_WUMBLE);
  if (NewestWumbleNo == 0) NewestWumbleNo = 1;
  for (int n = 1; n <= WUMBLE_COUNT; ++n) {
    const std::string key = WumbleKey(n);
    if (store.HasKey(key)) {
      wumbleFoundCount[n] = store.GetInt(key);
    } else {
      wumbleFoundCount[n] = n == 1 ? 1 : STATUS_LOCKED;
      store.SetInt(key, wumbleFoundCount[n]);
      // The first wumble is found from the first day on.
      if (n == 1) (void)RecordFirstFound(store, Engine::Get().clock(), n);
    }
  }
  if (!store.HasKey(KEY_LEVEL)) {
    level = 1;
    store.SetInt(KEY_LEVEL, 1);
  }
  if (!store.HasKey(KEY_MAX_WUMBLE)) store.SetInt(KEY_MAX_WUMBLE, 1);
  if (!store.HasKey(MY_CODE)) store.SetString(MY_CODE, GenerateCode());
  // The device language is asked only while no choice is stored; later starts keep the stored one.
  if (!store.HasKey(KEY_LANGUAGE))
    store.SetInt(KEY_LANGUAGE, LanguageIndex(Engine::Get().device().Language()));
  level = store.GetInt(KEY_LEVEL);
  nowPoint = store.GetInt(KEY_POINT);
  // The shown points start level with the real ones, otherwise the display would count up from its
  // old value after loading.
  instantPoint = nowPoint;
  if (!store.HasKey(SETTING_BGM_VOLUME)) store.SetFloat(SETTING_BGM_VOLUME, 10.0f);
  if (!store.HasKey(SETTING_SE_VOLUME)) store.SetFloat(SETTING_SE_VOLUME, 10.0f);
}

// Builds eight characters, choosing digit or letter with even odds before picking one from that
// set. Range leaves out its upper bound, so Range(1, 3) gives 1 or 2 and the size of a set can be
// passed as it is. Nothing here checks whether a code is already in use.
std::string DataManager::GenerateCode() {
  static constexpr std::string_view DIGITS = "0123456789";
  static constexpr std::string_view LETTERS = "abcdefghijklnmopqrstuvwxyz";
  Random& random = Engine::Get().random;
  std::string code;
  for (int i = 0; i < 8; ++i) {
    if (random.Range(1, 3) == 1) {
      code += DIGITS[static_cast<size_t>(random.Range(0, static_cast<int>(DIGITS.size())))];
    } else {
      code += LETTERS[static_cast<size_t>(random.Range(0, static_cast<int>(LETTERS.size())))];
    }
  }
  return code;
}

void DataManager::Start() {
  if (isDuplicate) return;
  const DebugSwitch* debug = DebugSwitch::Find();
  if (debug && debug->DebugMode()) CheckLackOfText();
}

void DataManager::Update() {
  if (isDuplicate || instantPoint >= nowPoint) return;
  const int64_t d = int64_t{nowPoint} - int64_t{instantPoint};
  // The step shrinks with the gap and never exceeds it, so the count lands exactly on nowPoint.
  // From 1250 behind it takes 3 steps of 100 down to 950, 85 steps of 10 down to 100, then 100
  // single steps.
  instantPoint += d >= 1001 ? 100 : d >= 101 ? 10 : 1;
  RenewPointInfo();
}

// The points arrive 0.8 s later through the name "AddPoint_invoke", which must match the entry in
// RegisterMethods.
void DataManager::AddPoint() { Invoke("AddPoint_invoke", 0.8f); }

void DataManager::AddPoint_invoke() {
  // Only nowPoint changes; Update then counts the display up to it. The store is set but not saved
  // here, unlike in AddPointDirect.
  nowPoint = AddSaturated(nowPoint, 10);
  Store().SetInt(KEY_POINT, nowPoint);
}

void DataManager::AddPointDirect(int32_t value) {
  nowPoint = AddSaturated(nowPoint, value);
  Store().SetInt(KEY_POINT, nowPoint);
  Store().Save();
}

void DataManager::RemovePoint(int32_t value) {
  // A balance below nothing would be cleared at the next start anyway; a call
  // by name, or any order of taps, must not show or save one meanwhile.
  nowPoint = static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{nowPoint} - value, 0, std::numeric_limits<int32_t>::max()));
  // Update only counts upwards, so a lowered balance has to be shown by setting instantPoint
  // directly. This also ends a count that was still running.
  instantPoint = nowPoint;
  Store().SetInt(KEY_POINT, nowPoint);
}

void DataManager::AddLevel() {
  // The button is never shown at the top level; a press that still arrives
  // (a stale tap, a call by name) must not read past the table.
  if (level >= MAX_LEVEL) return;
  // The price belongs to the level being left, so it is read and paid before level goes up.
  const int32_t t = Threshold(level);
  if (nowPoint < t) return;
  if (Banner* ads = Banner::Find()) ads->HideBanner();
  RemovePoint(t);
  if (ProgressSounds* sound = ProgressSounds::Find()) sound->PlayLevelUp();
  level += 1;
  Store().SetInt(KEY_LEVEL, level);
  // From here on the calls read the new level. ReleaseSelectableWumble must come before
  // SelectNewWumble, which can only draw wumbles already released; at level 2, for instance,
  // wumbles 2 and 3 must be released first.
  RenewLevelInfo();
  RenewPointInfo();
  AddMaxWumbleValue();
  ReleaseSelectableWumble();
  SelectNewWumble();
  if (RoomScreen* main = RoomScreen::Find()) main->ShowLevelUpPanel(level);
  if (RoomClock* time = RoomClock::Find()) time->UpdateLevelUpTime(level);
}

void DataManager::RenewPointInfo() {
  const std::string& scene = Engine::Get().scenes.ActiveScene();
  // The running count is shown, not the real balance, and the level-up button below waits for the
  // same count to reach the threshold.
  const std::string shown = std::to_string(instantPoint) + "pt";
  if (scene == "Tutorial") {
    if (TutorialScreen* tutorial = TutorialScreen::Find()) tutorial->ShowPoints(shown);
  } else if (scene == "Main") {
    RoomScreen* main = RoomScreen::Find();
    if (!main) return;
    main->ShowPoints(shown);
    const RoomClock* time = RoomClock::Find();
    // Without a RoomClock the magical time counts as not running, so the button is not held back.
    const bool noMagic = !time || time->MagicalTimeNo() == 0;
    const bool show = level < MAX_LEVEL && noMagic && instantPoint >= Threshold(level);
    main->ShowLevelUpButton(show);
  }
}

void DataManager::RenewLevelInfo() {
  RoomScreen* main = RoomScreen::Find();
  if (!main) return;
  const int32_t t = Threshold(level);
  // Level 7 is shown as "07". At the top level the second text changes to "Level Max", while the
  // third still carries the table's number.
  main->ShowLevel(fmt::format("{:02}", level),
                  level < MAX_LEVEL ? "Next " + std::to_string(t) + "pt" : "Level Max",
                  std::to_string(t) + "pt");
}

void DataManager::AddMaxWumbleValue() {
  if (!RaisesMaxWumble(level)) return;
  RoomWumbles* wumbles = RoomWumbles::Find();
  if (!wumbles) {
    // The room is not loaded: the allowance still grows in the store.
    Store().SetInt(KEY_MAX_WUMBLE, std::min(Store().GetInt(KEY_MAX_WUMBLE) + 1, MAX_WUMBLE_LIMIT));
    return;
  }
  // With the room loaded, its own number is the one raised, and the store then copies it, so the
  // two cannot drift apart here.
  wumbles->SetMaxWumble(std::clamp(wumbles->MaxWumble() + 1, 1, MAX_WUMBLE_LIMIT));
  Store().SetInt(KEY_MAX_WUMBLE, wumbles->MaxWumble());
  wumbles->RenewWumbleInfo();
}

void DataManager::ReleaseSelectableWumble() {
  for (int n : ReleasedAt(level)) {
    wumbleFoundCount[n] = STATUS_RELEASED;
    Store().SetInt(WumbleKey(n), STATUS_RELEASED);
  }
}

// Draws numbers at random until one is a released wumble, then marks it as new so that it cannot
// be drawn again. The 1001 tries bound the loop when nothing is released; in that case no status
// changes and the store keeps its earlier newest wumble.
void DataManager::SelectNewWumble() {
  Random& random = Engine::Get().random;
  int n = 0;
  for (int draw = 1; draw <= 1001; ++draw) {
    n = random.Range(1, WUMBLE_COUNT + 1);
    NewestWumbleNo = n;
    if (wumbleFoundCount[n] == STATUS_RELEASED) break;
    if (draw == 1001) Log::Error("無限ループ突入したので回避");
  }
  // The loop may also end without a hit, so the status is tested again before anything is written.
  if (wumbleFoundCount[n] != STATUS_RELEASED) {
    Log::Warning("SelectNewWumble関数を強制終了");
    return;
  }
  Log::Warning(std::to_string(n) + "番わんぶるを選出");
  wumbleFoundCount[n] = STATUS_NEW;
  Store().SetInt(WumbleKey(n), STATUS_NEW);
  Store().SetInt(KEY_NEWEST_WUMBLE, n);
}

int32_t DataManager::RandamWumbleNo() {
  // Wumble 1 is found from the first start; only statuses changed by hand
  // can leave none found, and then wumble 1 is the answer rather than a
  // loop without end.
  bool anyFound = false;
  for (int n = 1; n <= WUMBLE_COUNT; ++n) anyFound = anyFound || wumbleFoundCount[n] >= 1;
  if (!anyFound) {
    Log::Error("発見済みのわんぶるがありません");
    return 1;
  }
  Random& random = Engine::Get().random;
  // Numbers that are not found are thrown away and drawn again, which gives the found wumbles
  // equal chances however often each was found. The check above guarantees that the loop can end.
  for (;;) {
    const int n = random.Range(1, WUMBLE_COUNT + 1);
    if (wumbleFoundCount[n] >= 1) return n;
  }
}

void DataManager::CheckDay() {
  SettingsStore& store = Store();
  today = store.GetInt(KEY_DAY);
  const int day = Engine::Get().clock().LocalNow().day;
  // Any difference counts as a new day, also when the clock was set back. The stored day and the
  // four daily counters are then renewed together.
  if (today == day) return;
  today = day;
  store.SetInt(KEY_DAY, today);
  store.SetInt(KEY_COMPASS_USECOUNT, 0);
  store.SetInt(KEY_WAND_USECOUNT, 0);
  store.SetInt(KEY_MORNING_MESSAGE_COUNT, 0);
  store.SetInt(KEY_NIGHT_MESSAGE_COUNT, 0);
}

// The two message counts act as flags: they are set to 1, not increased, and CheckDay puts them
// back to 0.
void DataManager::Add_Morning_Message_Count() { Store().SetInt(KEY_MORNING_MESSAGE_COUNT, 1); }
void DataManager::Add_Night_Message_Count() { Store().SetInt(KEY_NIGHT_MESSAGE_COUNT, 1); }
// The use counts live only in the store, so each use reads, adds and writes back.
void DataManager::Add_Compass_UseCount() {
  Store().SetInt(KEY_COMPASS_USECOUNT, AddSaturated(Store().GetInt(KEY_COMPASS_USECOUNT), 1));
}
void DataManager::Add_Wand_UseCount() {
  Store().SetInt(KEY_WAND_USECOUNT, AddSaturated(Store().GetInt(KEY_WAND_USECOUNT), 1));
}

// Stores the room's elapsed time and has the clock update its own, the two parts GetCountUp later
// joins. Without a loaded room the earlier stored count stays.
void DataManager::SaveCountUp() {
  Log::Info("<color=aqua>SaveCountUp</color> 経過時間を保存する DataManager");
  if (RoomWumbles* wumbles = RoomWumbles::Find()) Store().SetFloat(KEY_COUNTUP, wumbles->CountUp());
  if (RoomClock* time = RoomClock::Find()) time->UpdateTime();
}

void DataManager::GetCountUp() {
  Log::Info("<color=orange>GetCountUp</color> 経過時間を取得する DataManager");
  RoomWumbles* wumbles = RoomWumbles::Find();
  RoomClock* time = RoomClock::Find();
  if (!wumbles || !time) return;
  // The time spent away is added to the saved count: 120 stored and a wait count of 300 resume at
  // 420. If either the room or the clock is absent, nothing is changed.
  wumbles->SetCountUp(Store().GetFloat(KEY_COUNTUP) + static_cast<float>(time->WaitCount()));
}

void DataManager::CheckLackOfText() {
  Log::Warning("CheckLackOfText開始");
  const struct {
    const char* label;
    const TextData* table;
  } tables[] = {{"tutorialData", tutorialData}, {"explainData", explainData}, {"endingData", endingData}};
  for (const auto& [label, table] : tables) {
    Log::Warning(label);
    if (!table) continue;
    for (size_t k = 0; k < table->textJa.size(); ++k) {
      // Japanese is the reference: a row empty there needs no translation. For other rows, a
      // column that is too short counts as missing text just like an empty cell.
      if (table->textJa[k].empty()) continue;
      const struct {
        const char* suffix;
        const std::vector<std::string>* column;
      } others[] = {{" EN", &table->textEn}, {" TW", &table->textTw}, {" CN", &table->textCn}};
      for (const auto& [suffix, column] : others)
        if (k >= column->size() || (*column)[k].empty())
          Log::Error(std::string(label) + suffix + std::to_string(k) + "がありません");
    }
  }
  Log::Warning("CheckLackOfText終了");
}

void DataManager::OnDisable() {
  if (isDuplicate) return;
  Store().Save();
  Log::Info("データを保存");
}

void DataManager::OnApplicationPause(bool paused) {
  // Only the move to the background saves; coming back needs nothing here.
  if (isDuplicate || !paused) return;
  Store().Save();
  Log::Info("バックグラウンド移行");
  Log::Info("データを保存");
}

void DataManager::OnApplicationQuit() {
  if (isDuplicate) return;
  Log::Info("<color=aqua>経過時間を保存</color> at OnApplicationQuit DataManager");
  // The elapsed time must be put into the store before Save, or it would miss this last write.
  if (DataManager* self = Instance()) self->SaveCountUp();
  Store().Save();
  Log::Info("アプリを終了");
  Log::Info("データを保存");
}

// These strings are what calls by name look up, so renaming a method must leave its string alone
// or change the callers too.
void DataManager::RegisterMethods(MethodTable<DataManager>& t) {
  t.Add("AddPoint", &DataManager::AddPoint);
  t.Add("AddPoint_invoke", &DataManager::AddPoint_invoke);
  t.Add("AddPointDirect", &DataManager::AddPointDirect);
  t.Add("RemovePoint", &DataManager::RemovePoint);
  t.Add("AddLevel", &DataManager::AddLevel);
  t.Add("RenewPointInfo", &DataManager::RenewPointInfo);
  t.Add("RenewLevelInfo", &DataManager::RenewLevelInfo);
  t.Add("CheckDay", &DataManager::CheckDay);
  t.Add("SaveCountUp", &DataManager::SaveCountUp);
  t.Add("GetCountUp", &DataManager::GetCountUp);
  t.Add("Add_Morning_Message_Count", &DataManager::Add_Morning_Message_Count);
  t.Add("Add_Night_Message_Count", &DataManager::Add_Night_Message_Count);
  t.Add("Add_Compass_UseCount", &DataManager::Add_Compass_UseCount);
  t.Add("Add_Wand_UseCount", &DataManager::Add_Wand_UseCount);
  t.Add("CheckLackOfText", &DataManager::CheckLackOfText);
}
