#pragma once
// The welcome-back card of the room: after the game was closed or in the
// background for at least ten minutes, once the room's start-up rows and
// windows have closed, a small card says how long the player was away and
// what the measurement of that time did (the food it scattered and the
// hearts in it, the wumbles it let in, the timed magic that ran out). A tap
// anywhere closes it. It never shows during the first-run guidance or the
// ending, and never twice for one absence.
//
// Once for one absence: when the card appears, the moment its absence was
// measured up to is stored under "KEY_WELCOME_BACK" and flushed. A later
// measurement that starts before that moment (the game was killed with the
// card up, so the stamp of leaving was never rewritten) shows a card only
// when the time since the stored moment is itself ten minutes or more. A
// card that has not appeared yet is kept while the room is open (a resume
// with a new absence of ten minutes replaces it), and one lost to a kill
// before it appeared comes back at the next start, which measures the same
// absence again.

#include "platform/Object.h"
#include "platform/ui/Graphics.h"
#include "world/TimeManager.h"

#include <cstdint>
#include <string>

class WelcomeBack : public platform::Behaviour<WelcomeBack> {
  WUMBLES_COMPONENT(WelcomeBack)

 public:
  static constexpr int32_t MIN_SECONDS = 600;
  static constexpr const char* KEY_WELCOME_BACK = "KEY_WELCOME_BACK";

  // Set by the scene set-up: the full-screen layer that takes the closing
  // tap (hidden until the card shows) and the card's texts.
  platform::ObjectHandle WelcomeBackPanel;
  platform::Ref<platform::ui::Text> titleText;
  platform::Ref<platform::ui::Text> bodyText;
  platform::Ref<platform::ui::Text> closeText;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Bound to the layer and the card: closes the card.
  void CloseWelcomeBack();

  // Whether a measurement is an absence to tell of, given the moment the
  // last card shown was measured up to (0 for none).
  [[nodiscard]] static bool Reportable(const AwaySummary& away, int64_t shownUpTo);
  // The card's texts in a language (the "KEY_LANGUAGE" number, read as the
  // table texts read it).
  [[nodiscard]] static std::string Title(int languageNo);
  [[nodiscard]] static std::string Body(const AwaySummary& away, int languageNo);
  [[nodiscard]] static std::string CloseHint(int languageNo);
  // "1 hour 5 minutes": the two largest of days, hours and minutes.
  [[nodiscard]] static std::string AwayTime(int32_t seconds, int languageNo);

  [[nodiscard]] bool Pending() const { return pending; }
  [[nodiscard]] bool Showing() const;

  static void RegisterMethods(platform::MethodTable<WelcomeBack>& t);
  void RemapReferences(const platform::ReferenceMap& map) override;

 private:
  // The room shows nothing else that the card would cover or interrupt.
  [[nodiscard]] bool RoomIsFree() const;
  // The ending runs or is coming back: the card is dropped.
  [[nodiscard]] static bool EndingRuns();
  void Show();

  uint32_t handledSerial = 0;
  bool pending = false;
  AwaySummary toTell;
};
