#pragma once
// The title screen: the title music, a tap anywhere to start (the tutorial
// while the play count is 0, else the room, counting the play), and the
// language chooser. The title runs at 30 frames per second.

#include "platform/Object.h"

#include <cstdint>

class TitleScript : public platform::Behaviour<TitleScript> {
  WUMBLES_COMPONENT(TitleScript)

 public:
  int32_t playCount = 0;
  platform::ObjectHandle languagePanel;

  void Awake() override;
  void Start() override;

  // The tap on the title: SE_duck3, the closing cover, and 1 s later the
  // tutorial (play count 0, left as it is) or the room (play count + 1).
  void TransitionScean();
  void TransitionTutorial2();
  void TransitionMain2();
  void OpenLanguagePanel(bool isOpen);

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<TitleScript>& t);
};
