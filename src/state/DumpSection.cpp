/*
 * Turns vectors and placed objects into JSON values for a dump, and tells whether a handle leads
 * to an active object.
 */
#include "state/DumpSection.h"

nlohmann::json DumpVec(platform::vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }

nlohmann::json DumpPlacement(const platform::GameObject& object) {
  nlohmann::json j;
  j["name"] = object.name;
  j["id"] = object.Handle().Id();  // the same object in every dump of the run
  j["position"] = DumpVec(object.transform.Position());
  if (auto screen = platform::Engine::Get().ScreenPointOf(object)) {
    j["screen"] = nlohmann::json::array({screen->x, screen->y});
  } else {
    // Null keeps the key present when no screen point is available.
    j["screen"] = nullptr;
  }
  return j;
}

bool DumpShown(const platform::ObjectHandle& h) {
  const platform::GameObject* o = h.get();
  return o && o->ActiveInHierarchy();
}
