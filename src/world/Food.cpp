/*
 * Spins a food object at speeds drawn once in Start and runs its collection. GetFood, also
 * registered by name, switches the food off, asks for its delayed destruction and has the
 * RoomHearts port make the hearts.
 */
#include "world/Food.h"

#include "platform/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderers.h"
#include "presentation/SoundManager.h"
#include "world/Ports.h"

using namespace platform;

namespace {
constexpr float MAX_TURN_SPEED = 60.0f;  // degrees per second
constexpr float COLLECTED_LIFETIME = 1.0f;
}  // namespace

void Food::Start() {
  Random& random = Engine::Get().random;
  rotX = random.Range(0.0f, MAX_TURN_SPEED);
  rotY = random.Range(0.0f, MAX_TURN_SPEED);
  rotZ = random.Range(0.0f, MAX_TURN_SPEED);
}

void Food::Update() {
  transform().Rotate(vec3(rotX, rotY, rotZ) * Engine::Get().time.deltaTime, Space::Self);
}

void Food::GetFood() {
  // The object outlives its collection by COLLECTED_LIFETIME, so a call by name could still reach
  // it; the flag keeps the hearts from being given twice.
  if (collected) return;
  collected = true;
  if (SoundManager* sound = SoundManager::Instance()) {
    sound->PlaySE(sound->SE_get);
    sound->VibrateShort();
  }
  // Gone at once: no second tap and no camera contact can collect it again.
  GameObject& food = gameObject();
  for (Collider* collider : food.GetComponents<Collider>()) collider->SetEnabled(false);
  std::vector<MeshRenderer*> renderers;
  food.GetComponentsInChildren<MeshRenderer>(renderers, true);
  for (MeshRenderer* renderer : renderers) renderer->SetEnabled(false);
  Destroy(food, COLLECTED_LIFETIME);
  // The destruction above is delayed, so thisFoodPoint can still be read here. Without a
  // RoomHearts the food vanishes and gives no hearts.
  if (RoomHearts* touch = RoomHearts::Find()) touch->createHeart(thisFoodPoint);
}

void Food::RegisterMethods(MethodTable<Food>& t) { t.Add("GetFood", &Food::GetFood); }
