#pragma once
// The tutorial scene's director. This part holds the points text that the
// progression writes while the tutorial runs.

#include "platform/ui/Graphics.h"
#include "state/SceneSingleton.h"

class TutorialScript : public SceneSingleton<TutorialScript> {
  WUMBLES_COMPONENT(TutorialScript)

 public:
  platform::Ref<platform::ui::Text> pointText;

  void RemapReferences(const platform::ReferenceMap& map) override { map.Remap(pointText); }
};
