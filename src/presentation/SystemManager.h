#pragma once
// Moving between the game's scenes and the small screen effects that several
// screens share: the normal scene change with its cover and its one-second
// rhythm, the test for a touch on the interface, the pop-up scale effect,
// the fades of images and canvas groups, the quit panel of the room and the
// choice of language. One instance per scene, on the object
// "SystemManager"; the static helpers work from any scene.
//
// Every fade and the delayed load are timed sequences measured in game time
// (the frame's duration scaled by the game-speed magic): the caller starts
// them on a component of its own, the engine advances them once per frame.

#include "platform/Coroutine.h"
#include "platform/ui/Canvas.h"
#include "state/SceneSingleton.h"

#include <string>

class SystemManager : public SceneSingleton<SystemManager> {
  WUMBLES_COMPONENT(SystemManager)

 public:
  // The scene change: from "Main" saves the wumble clock and the time of
  // leaving; plays SE_sendMessage; refuses a change to the scene already
  // shown (except from "Title"); from "Main" hides the banner and credits
  // every heart still on screen; releases unused assets; then closes the
  // cover and loads _nextScean after 1 s of game time.
  void ChangeScean(const std::string& _nextScean);
  // Waits 1 s of game time, then loads _scean in place of the current scene.
  [[nodiscard]] platform::Task LoadNextLevel(std::string _scean);

  // Stores language no (1 Japanese, 2 English, 3 Traditional, 4 Simplified)
  // and rebuilds the game from the title; the language in use does nothing.
  void ChangeLanguage(int no);
  // One of four texts for the language in use: 1 jp, 3 tw, 4 cn, any other en.
  [[nodiscard]] static std::string StringTranslationText(const std::string& jp, const std::string& en,
                                                         const std::string& tw, const std::string& cn);

  // Asks the platform to end the application.
  void QuitApp();
  // Shows the room's quit panel and hides the banner, or hides the panel
  // and shows the banner.
  void OpenQuitAppPanel();

  // Whether an interface element that takes touches lies under the pointer.
  [[nodiscard]] static bool IsHitUI();
  // Off when _isOpen is false; on and scaled up from 0.8 to its own scale
  // over 0.4 s (easeOutBack) when true.
  static void PopUpPanel(platform::GameObject& panel, bool _isOpen);
  // Dims with the black image of imageObject up to the alpha _clearValue
  // over fadeTime (display true), or clears the dimming and switches the
  // object off (display false).
  [[nodiscard]] static platform::Task FadeBlack(platform::ObjectHandle imageObject, float fadeTime,
                                                float _clearValue, bool display);
  // After waitTime, fades the image of imageObject in (display true) or out
  // and off (display false) over fadeTime, keeping its colour.
  [[nodiscard]] static platform::Task FadeImage(platform::ObjectHandle imageObject, float fadeTime,
                                                float waitTime, bool display);
  // After waitTime, fades a canvas group's alpha from 0 in, or from 1 out,
  // over fadeTime. No object is switched on or off.
  [[nodiscard]] static platform::Task FadeCanvasGroup(platform::Ref<platform::ui::CanvasGroup> canvasGroup,
                                                      float fadeTime, float waitTime, bool display);

  static void RegisterMethods(platform::MethodTable<SystemManager>& t);

 private:
  // The change itself; allowSame lets a scene reload itself (the new
  // language rebuilds the room when no title scene exists).
  void Change(const std::string& next, bool allowSame);
  // Every heart still waiting on screen is credited (10 points each, 0.8 s
  // later) before the room goes away.
  static void CreditHeartsOnScreen();
};
