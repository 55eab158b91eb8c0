#pragma once
// One heart of the overlay. It cannot be collected for its first 0.5 s, then
// bobs up and down until the player presses it or slides onto it after
// pressing another heart. Collecting it vibrates, adds 10 points (0.8 s
// later), and sends the heart to the points counter, where it vanishes.

#include "platform/ui/EventSystem.h"
#include "presentation/Ports.h"

class HeartScript : public platform::Behaviour<HeartScript>,
                    public platform::ui::PointerDownHandler,
                    public platform::ui::PointerEnterHandler,
                    public SwipeableHeart {
  WUMBLES_COMPONENT(HeartScript)

 public:
  // Collected already (a heart is collected at most once).
  bool isSwiped = false;
  [[nodiscard]] bool Swiped() const override { return isSwiped; }
  void MarkSwiped() override { isSwiped = true; }

  // How long a new heart stays out of reach.
  static constexpr float ALLOW_TOUCH_DELAY = 0.5f;

  void Start() override;
  // The heart's image starts to take pointer events.
  void AllowTouch();
  // Bobs up and down by 0.1 for good.
  void FloatHeart();
  // Collects the heart (once).
  void DeleteHeart();
  // Where a collected heart flies, as its local position: 20 units left of
  // and above the points counter ("PointBase" in the level badge "TopLeft").
  [[nodiscard]] static platform::vec2 CounterPosition(const platform::GameObject& heart);
  void OnPointerDown(platform::ui::PointerEventData& eventData) override;
  void OnPointerEnter(platform::ui::PointerEventData& eventData) override;

  static void RegisterMethods(platform::MethodTable<HeartScript>& t);

 private:
  // The swipe flag of the scene's touch manager (null without one).
  [[nodiscard]] static bool* SwipeFlag();
  [[nodiscard]] static bool CanSwipe();
  static void SetCanSwipe();
};
