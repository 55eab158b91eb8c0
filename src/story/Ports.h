#pragma once
// The ports of the story's own pieces: what the tutorial's camera and touch
// lessons need of the director above them, found by type like the state's
// ports (state/Ports.h); each names the component that implements it.

#include "platform/Object.h"
#include "state/Ports.h"

#include <string_view>

// The tutorial's director as its lessons see it.
class TutorialDirector : public Port<TutorialDirector> {
 public:
  static constexpr const char* kPortOwner = "TutorialScript";
  // The director answers by name the steps the lessons report.
  virtual void Tell(std::string_view step, const platform::CallArg& arg) = 0;
  // The hold-and-slide lesson is over once the wumble is found again.
  virtual void EndHandLesson() = 0;

 protected:
  ~TutorialDirector() = default;
};
