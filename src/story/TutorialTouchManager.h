#pragma once
// Taps in the tutorial. Only the tutorial's wumble answers: its "BODY"
// takes the taps, and each tap plays the next step of a fixed script of
// nine (noticing, sweating, running off and being found again, the spray,
// the pop into hearts) that drives the tutorial forward. The god ignores
// taps. A press over the interface, or one that moves more than 5 pixels,
// is no tap. Disabled until the tutorial hands the taps to the player.

#include "platform/Camera.h"
#include "platform/physics/Physics.h"
#include "state/SceneSingleton.h"

#include <cstdint>

class TutorialTouchManager : public SceneSingleton<TutorialTouchManager> {
  WUMBLES_COMPONENT(TutorialTouchManager)

 public:
  // How far a tap's ray reaches, and how far a touch may move and stay a tap.
  static constexpr float TOUCH_RAY_DISTANCE = 100.0f;
  static constexpr float TAP_SLOP_PIXELS = 5.0f;
  // Where the wumble runs off to after its fifth tap (local position).
  static constexpr platform::vec3 HIDING_PLACE{6.94f, 3.0f, 2.06f};

  bool canSwipe = false;                  // a finger went down on a heart (set by the hearts)
  platform::ObjectHandle selectedObject;  // the object the last tap hit, or none
  platform::vec3 touchDownPos{0.0f};      // where the finger went down (pixels)
  bool moving = false;                    // the finger moved more than 5 pixels since
  bool pressOnInterface = false;          // the press began on the interface
  // Particle templates.
  platform::ObjectHandle Particle_shock;
  platform::ObjectHandle Particle_sweat;
  platform::ObjectHandle Particle_smoke;
  platform::ObjectHandle Particle_spray;
  platform::ObjectHandle Heart_template;  // one heart (carries HeartScript); a template
  platform::ObjectHandle HeartBox;        // the overlay parent of the hearts

  void Update() override;

  // A copy of particle_obj 0.1 above parent_obj, restarted and limited to
  // value particles. Returns the copy (null for a missing template).
  platform::GameObject* createParticle(const platform::ObjectHandle& particle_obj,
                                       platform::GameObject& parent_obj, int32_t value);
  // value hearts fly to random points of a box in the middle of the screen;
  // nothing for 0 or less.
  void createHeart(int32_t value);
  // Half the width and half the height, in overlay units, of the box the
  // hearts land in on a screen of the given size in pixels.
  [[nodiscard]] static platform::vec2 HeartHalfExtent(float screenWidth, float screenHeight);

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<TutorialTouchManager>& t);

 private:
  void GetClickObj();
  void TouchWumble();
  void LookAtCam();
};
