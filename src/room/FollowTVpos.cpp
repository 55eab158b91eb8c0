/*
 * Takes the target's world position to the main camera's viewport and from there into the overlay
 * camera's world, so the two cameras need not share a place or projection.
 */
#include "room/FollowTVpos.h"

#include "platform/Engine.h"

using namespace platform;

void FollowTVpos::Update() {
  if (!touchTvTarget || !Camera2D) return;
  Engine& engine = Engine::Get();
  const Camera* main = Camera::Main(engine.world);
  if (!main) return;
  const vec3 viewport = main->WorldToViewportPoint(touchTvTarget->transform.Position(), engine.screen);
  vec3 p = Camera2D->ViewportToWorldPoint(vec3(viewport.x, viewport.y, 0.0f), engine.screen);
  p.z = 0.0f;
  transform().SetPosition(p);
}

void FollowTVpos::RemapReferences(const ReferenceMap& map) {
  map.Remap(touchTvTarget);
  map.Remap(Camera2D);
}
