#pragma once
// What the tutorial's camera and taps tell the director: a component on the
// director's object that answers the director's step names and writes each
// call down, so that tests see the reports without the director's own
// reactions (text rows, lights, sounds).

#include "platform/Object.h"
#include "story/TutorialScript.h"

#include <string>
#include <vector>

class DirectorCalls : public platform::Behaviour<DirectorCalls> {
  WUMBLES_COMPONENT(DirectorCalls)

 public:
  std::vector<std::string> calls;

  void HandMarkMove(int no) { calls.push_back("HandMarkMove(" + std::to_string(no) + ")"); }
  void StopCameraForTap() { calls.emplace_back("StopCameraForTap"); }
  void FoundWumble() { calls.emplace_back("FoundWumble"); }
  void PickWumble_1() { calls.emplace_back("PickWumble_1"); }
  void PickWumble_2() { calls.emplace_back("PickWumble_2"); }
  void PickWumble_3() { calls.emplace_back("PickWumble_3"); }
  void Found2ndWumble() { calls.emplace_back("Found2ndWumble"); }
  void CompleteMission() { calls.emplace_back("CompleteMission"); }

  static void RegisterMethods(platform::MethodTable<DirectorCalls>& t) {
    t.Add("HandMarkMove", &DirectorCalls::HandMarkMove);
    t.Add("StopCameraForTap", &DirectorCalls::StopCameraForTap);
    t.Add("FoundWumble", &DirectorCalls::FoundWumble);
    t.Add("PickWumble_1", &DirectorCalls::PickWumble_1);
    t.Add("PickWumble_2", &DirectorCalls::PickWumble_2);
    t.Add("PickWumble_3", &DirectorCalls::PickWumble_3);
    t.Add("Found2ndWumble", &DirectorCalls::Found2ndWumble);
    t.Add("CompleteMission", &DirectorCalls::CompleteMission);
  }
};

// The director's object: the director and the recorder of its calls.
inline DirectorCalls& AddDirector(platform::World& w) {
  auto& director = w.CreateObject("Tutorial");
  director.AddComponent<TutorialScript>();
  return director.AddComponent<DirectorCalls>();
}
