#pragma once
// The main room's screen controller. This part holds the texts and the
// level-up button that the progression writes, and the level-up panel.

#include "platform/ui/Graphics.h"
#include "state/SceneSingleton.h"

#include <string>

class MainScript : public SceneSingleton<MainScript> {
  WUMBLES_COMPONENT(MainScript)

 public:
  platform::Ref<platform::ui::Text> pointText;
  platform::Ref<platform::ui::Text> levelText;
  platform::Ref<platform::ui::Text> nextPointText;
  platform::Ref<platform::ui::Text> levelUpText;
  platform::ObjectHandle levelUpBtn;
  platform::ObjectHandle LevelUpPanel;
  platform::ObjectHandle LevelUp1, LevelUp2, LevelUp3, LevelUp4;
  platform::Ref<platform::ui::Text> LevelUp4Text;
  platform::ObjectHandle IntersAdPanel;  // the notice before an interstitial

  void Awake() override;
  void OnDestroy() override;

  // Opens the level-up panel for the new level, with the notes that level
  // brings (one more wumble, food, a learned action).
  void ShowLevelUpPanel(int32_t level);
  // The learned-action message of a level in the language of languageNo
  // (2 English, 3 Traditional, 4 Simplified, anything else Japanese); empty
  // for a level that teaches nothing.
  [[nodiscard]] static std::string LearnedActionMessage(int32_t level, int languageNo);

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<MainScript>& t);
};
