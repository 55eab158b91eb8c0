// The wumbles' behaviour in the room: the sleep bubble that dozing wumbles
// blow (with its pulse) handed to the template's motion, and the physics
// between wumbles.

#include "creatures/BalloonSize.h"
#include "creatures/CharacterMotion.h"
#include "scenes/MainWiring.h"

namespace scenes {

using namespace platform;

void WireCreatures(MainParts& parts) {
  // Before any wumble moves (each motion also makes sure on its first frame).
  CharacterMotion::KeepWumbleBodiesApart();
  GameObject* bubble = parts.sleepBubbleTemplate;
  if (bubble && !bubble->GetComponent<BalloonSize>()) bubble->AddComponent<BalloonSize>();
  GameObject* wumble = parts.wumbleTemplate;
  if (!wumble) return;
  auto* motion = wumble->GetComponent<CharacterMotion>();
  if (!motion) motion = &wumble->AddComponent<CharacterMotion>();
  motion->balloonModel = bubble;
}

}  // namespace scenes
