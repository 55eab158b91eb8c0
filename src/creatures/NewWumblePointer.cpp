/*
 * Turns a notice's arrow toward the first wumble still marked new, by projecting that wumble onto
 * the screen and taking the angle from the arrow's centre. The search runs again each frame, so no
 * target is stored.
 */
#include "creatures/NewWumblePointer.h"

#include "creatures/CharacterMotion.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/ui/RectTransform.h"
#include "state/DataManager.h"

#include <cmath>

using namespace platform;

namespace {

// The wumble of the room that the player has not found yet.
GameObject* NewWumble(World& world) {
  const DataManager* data = DataManager::Instance();
  if (!data) return nullptr;
  for (CharacterMotion* motion : world.FindObjectsOfType<CharacterMotion>()) {
    const int no = motion->myWumbleNo;
    // The range test comes first because the number indexes the array; a motion's default of 0 is
    // passed over.
    if (no >= 1 && no <= DataManager::WUMBLE_COUNT &&
        data->wumbleFoundCount[static_cast<size_t>(no)] == DataManager::STATUS_NEW)
      return &motion->gameObject();
  }
  return nullptr;
}

}  // namespace

void NewWumblePointer::LateUpdate() {
  GameObject* pointer = arrow.get();
  Engine& engine = Engine::Get();
  GameObject* wumble = NewWumble(engine.world);
  const Camera* camera = Camera::Main(engine.world);
  if (!pointer || !wumble || !camera) {
    angle.reset();
    return;
  }
  const auto* rect = pointer->GetComponent<ui::RectTransform>();
  if (!rect) return;
  const Rect r = rect->ScreenRect(engine.screen);
  const vec2 from(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  const vec3 seen = camera->WorldToScreenPoint(wumble->transform.Position(), engine.screen);
  vec2 way = vec2(seen) - from;
  // Behind the camera the projection comes out mirrored.
  if (seen.z < 0.0f) way = -way;
  // Too short a way has no direction, so the last angle stays.
  if (glm::length(way) < 1e-3f) return;
  // A way of (30, -30) to a wumble behind the camera has become (-30, 30), which gives 135
  // degrees.
  angle = glm::degrees(std::atan2(way.y, way.x));
  pointer->transform.SetLocalEulerAngles(vec3(0.0f, 0.0f, *angle));
}
