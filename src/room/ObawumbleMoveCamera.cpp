/*
 * Update turns the pointer's offset from the start of the touch into a walking speed and a turn,
 * and hands both to the walk driver. LateUpdate then settles the figure on the ground and places
 * the rig from her settled position. Until Follow has given a figure, LateUpdate leaves the rig
 * alone.
 */
#include "room/ObawumbleMoveCamera.h"

#include "creatures/WumbleManager.h"
#include "platform/Engine.h"

using namespace platform;

void ObawumbleMoveCamera::Follow(GameObject& figure) {
  targetWumble = &figure;
  if (auto* a = figure.GetComponent<Animator>()) {
    animator = a;
    locomotion = WalkDriver(*a);
  }
}

void ObawumbleMoveCamera::Update() {
  const Input& input = Engine::Get().input;
  const vec2 pointer = input.PointerPosition();
  if (input.PointerDown()) touchDownPos = vec3(pointer, 0.0f);
  if (input.PointerHeld()) {
    swipeDistanceX = pointer.x - touchDownPos.x;
    swipeDistanceY = pointer.y - touchDownPos.y;
    // Not clamped: 100 pixels up give speed 2, and 100 pixels down give -2.
    speed = swipeDistanceY / SWIPE_PER_UNIT;
    direction = swipeDistanceX / SWIPE_PER_UNIT;
  }
  if (input.PointerUp()) {
    swipeDistanceX = swipeDistanceY = 0.0f;
    speed = direction = 0.0f;
  }
  locomotion.Do(speed, direction);
}

void ObawumbleMoveCamera::LateUpdate() {
  GameObject* figure = targetWumble.get();
  if (!figure) return;
  const vec3 at = figure->transform.Position();
  // The walk moves her over the floor by its root motion; she keeps to the
  // ground under her rather than to the height she was placed at.
  const vec3 ground = WumbleManager::GroundBelow(at.x, at.z);
  // She is only ever lowered; ground higher than she stands is ignored.
  if (ground.y < at.y) figure->transform.SetPosition(vec3(at.x, ground.y, at.z));
  const vec3 look = figure->transform.Position() + vec3(0.0f, 0.2f, 0.0f);
  // Scaling by 0.9 draws the rig toward the world's origin: a figure at x 5 puts it at x 4.5.
  transform().SetPosition(figure->transform.Position() * 0.9f + vec3(0.0f, 0.2f, 0.0f));
  transform().LookAt(look);
}

void ObawumbleMoveCamera::RemapReferences(const ReferenceMap& map) {
  map.Remap(animator);
  map.Remap(targetWumble);
}
