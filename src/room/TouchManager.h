#pragma once
// Taps on the room and the hearts they bring. The touch manager follows the
// single pointer: a press over the interface is left alone, a press that
// moves more than 5 pixels is a camera gesture, anything else is a tap on
// release. A tap casts a ray from the main camera through the pointer and
// acts on what it hits: food, money, the television, the light switch, a
// wumble's "BODY" (notice, spray, pop) or the god's "GOD_BODY". Popped
// wumbles and collected food burst into hearts inside the heart area of the
// overlay, where the player swipes them for points (see HeartScript).

#include "creatures/Ports.h"
#include "platform/Camera.h"
#include "platform/physics/Physics.h"
#include "presentation/Ports.h"
#include "state/SceneSingleton.h"
#include "world/Ports.h"

#include <cstdint>
#include <optional>
#include <string>

class TouchManager : public SceneSingleton<TouchManager>,
                     public RoomHearts,
                     public WumbleParticles,
                     public RoomHeartBox {
  WUMBLES_COMPONENT(TouchManager)

 public:
  // A heart was pressed during this touch: hearts the pointer enters are collected.
  bool canSwipe = false;
  // The object under the pointer when the touch began, and when the tap ended.
  platform::ObjectHandle touchObj;
  platform::ObjectHandle selectedObject;
  // Where the touch began, in screen pixels (z is 0).
  platform::vec3 touchDownPos{0.0f};
  // The touch has moved more than 5 pixels from touchDownPos.
  bool isMoved = false;
  // Particle templates: notice, spray, pop, sweat at the top of a wall.
  platform::ObjectHandle Particle_shock;
  platform::ObjectHandle Particle_spray;
  platform::ObjectHandle Particle_smoke;
  platform::ObjectHandle Particle_sweat;
  [[nodiscard]] platform::ObjectHandle SweatTemplate() const override { return Particle_sweat; }
  // One heart of the overlay (carries HeartScript); a template.
  platform::ObjectHandle Heart_template;
  // Shown when the tapped wumble is the new (not yet found) one.
  platform::ObjectHandle AimingNew;
  // The parent of every heart on screen.
  platform::ObjectHandle HeartBox;
  [[nodiscard]] platform::GameObject* HeartBoxObject() const override { return HeartBox.get(); }
  // The overlay rectangle in which new hearts land (has a RectTransform).
  platform::ObjectHandle heartArea;
  // The ray cast when the touch began, and what it hit.
  std::optional<platform::RaycastHit> hit;
  platform::Ray ray;
  // The god has been tapped once in its ending form; never cleared.
  bool isBackGodPower = false;

  // How far a tap's ray reaches, and how far a touch may move and stay a tap.
  static constexpr float TOUCH_RAY_DISTANCE = 100.0f;
  static constexpr float TAP_SLOP_PIXELS = 5.0f;

  void Update() override;

  // A copy of particle_obj at parent_obj's position raised 0.1 up, restarted
  // and limited to value particles. Returns the copy (null for a missing template).
  platform::GameObject* createParticle(const platform::ObjectHandle& particle_obj,
                                       platform::GameObject& parent_obj, int value);
  // value hearts fly from the template's place (kept under HeartBox) to
  // random points of the heart area; nothing for 0 or less.
  void createHeart(int value) override;

  // Whether an interface element that takes touches lies under the pointer.
  [[nodiscard]] static bool IsHitUI();
  // The first hit of a ray cast through a screen point of the main camera,
  // triggers included (food is a trigger), within TOUCH_RAY_DISTANCE.
  [[nodiscard]] static std::optional<platform::RaycastHit> CastFromScreen(platform::vec2 screenPoint,
                                                                          platform::Ray* rayOut = nullptr);

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<TouchManager>& t);

 private:
  void GetClickObj();
  void TouchWumble();
  void TouchGod(platform::GameObject& selectedObjectParent);
  void LookAtCam();
  static void SetTvColor(platform::GameObject& tv, platform::vec4 color);
  // The address the television's advert picture links to; empty for none.
  [[nodiscard]] static std::string TvLink(const platform::GameObject& tv);

  // The press was over the room (not over the interface): this touch is ours.
  bool tracking = false;
};

// Destroys a particle effect's object once its particle system has run out
// (after the frame's updates). Carried by every particle template.
class DeleteParticle : public platform::Behaviour<DeleteParticle> {
  WUMBLES_COMPONENT(DeleteParticle)

 public:
  void LateUpdate() override;
};
