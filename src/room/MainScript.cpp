#include "room/MainScript.h"

#include "presentation/SoundManager.h"
#include "state/DataManager.h"
#include "state/DumpSection.h"

using namespace platform;

namespace {

void SetShown(const ObjectHandle& h, bool on) {
  if (GameObject* o = h.get()) o->SetActive(on);
}

struct LearnedAction {
  int level;
  const char* ja;
  const char* en;
  const char* tw;
  const char* cn;
};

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

}  // namespace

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

void MainScript::Awake() {
  AddDumpSection<MainScript>(*this, "main", [](const MainScript& m) {
    nlohmann::json j;
    j["levelUpBtn"] = DumpShown(m.levelUpBtn);
    j["LevelUpPanel"] = DumpShown(m.LevelUpPanel);
    j["pointText"] = m.pointText ? m.pointText->text : std::string();
    j["levelText"] = m.levelText ? m.levelText->text : std::string();
    return j;
  });
}

void MainScript::OnDestroy() { Engine::Get().RemoveDumpSection("main"); }

void MainScript::ShowLevelUpPanel(int32_t level) {
  SetShown(LevelUp1, true);
  SetShown(LevelUp2, false);
  SetShown(LevelUp3, false);
  SetShown(LevelUp4, false);
  if (SoundManager* sound = SoundManager::Instance()) sound->PauseBGM();
  SetShown(LevelUpPanel, true);
  if (OneOf(level, {3, 7, 12, 18, 25, 31})) {
    SetShown(LevelUp2, true);
  } else if (OneOf(level, {4, 10, 16, 22, 28, 34})) {
    SetShown(LevelUp3, true);
  } else if (OneOf(level, {6, 9, 14, 17, 20, 24})) {
    if (ui::Text* text = LevelUp4Text.get())
      text->text = LearnedActionMessage(level, Engine::Get().store().GetInt(DataManager::KEY_LANGUAGE));
    SetShown(LevelUp4, true);
  }
}

void MainScript::RemapReferences(const ReferenceMap& map) {
  map.Remap(pointText);
  map.Remap(levelText);
  map.Remap(nextPointText);
  map.Remap(levelUpText);
  map.Remap(LevelUp4Text);
  for (ObjectHandle* h :
       {&levelUpBtn, &LevelUpPanel, &LevelUp1, &LevelUp2, &LevelUp3, &LevelUp4, &IntersAdPanel})
    map.Remap(*h);
}

void MainScript::RegisterMethods(MethodTable<MainScript>& t) {
  t.Add("ShowLevelUpPanel", &MainScript::ShowLevelUpPanel);
}
