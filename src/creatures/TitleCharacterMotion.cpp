/*
 * Wanders by sampling whole game seconds every 60th frame and feeding the held speed and direction
 * to the walk driver every frame.
 */
#include "creatures/TitleCharacterMotion.h"

#include "creatures/ChangeTex.h"
#include "creatures/CharacterMotion.h"

using namespace platform;

void TitleCharacterMotion::Start() {
  CharacterMotion::KeepWumbleBodiesApart();
  animator = GetComponent<Animator>();
  if (Animator* a = animator.get()) locomotion.emplace(*a);
  if (ChangeTex* looks = ChangeTex::Instance()) looks->SelectTexture(gameObject(), myWumbleNo);
  totalTime = Engine::Get().random.Range(3, 9);
}

void TitleCharacterMotion::Update() {
  Engine& engine = Engine::Get();
  if (engine.time.frameCount % 60 == 0) {
    totalTime = WholeGameSeconds(engine.time.time);
    // At second 10 both values are drawn; at a sample reading 11 only the turn is cleared, so the
    // wumble walks straight on at the drawn speed.
    if (totalTime % 10 == 0) {
      speed = static_cast<float>(engine.random.Range(0, 7));
      direction = static_cast<float>(engine.random.Range(-180, 180));
    } else {
      direction = 0.0f;
    }
  }
  // Empty when Start found no animator.
  if (locomotion) locomotion->Do(speed, direction);
}

void TitleCharacterMotion::OnTriggerEnter(GameObject& other) {
  // Fallen through the floor: back on the stage.
  if (other.name == "FLOOR") transform().SetLocalPosition(vec3(0.0f, 1.0f, 0.0f));
}

void TitleCharacterMotion::RemapReferences(const ReferenceMap& map) { map.Remap(animator); }
