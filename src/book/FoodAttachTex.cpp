/*
 * Shows a food of the book once the player's level reaches foodLevel, and keeps it turning. Start
 * reads the level once, picks a random speed for each axis, switches on the model and the picture,
 * and writes the name. Update tests the same stored level, so a level gained after Start changes
 * nothing here.
 */
#include "book/FoodAttachTex.h"

#include "platform/Engine.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Graphics.h"
#include "state/DataManager.h"

using namespace platform;

namespace {
constexpr float MAX_TURN_SPEED = 60.0f;  // degrees per second, as on the floor
}  // namespace

std::string FoodAttachTex::NameFor(int32_t languageNo) const {
  switch (languageNo) {
    case 1:
      return foodName;
    case 3:
      return foodName_tw;
    case 4:
      return foodName_cn;
    default:
      return foodName_en;
  }
}

void FoodAttachTex::Start() {
  Engine& engine = Engine::Get();
  const DataManager* data = DataManager::Instance();
  // Without game data the level counts as 0, so only foods with a foodLevel of 0 or below appear.
  level = data ? data->level : 0;
  if (level < foodLevel) return;
  rotX = engine.random.Range(0.0f, MAX_TURN_SPEED);
  rotY = engine.random.Range(0.0f, MAX_TURN_SPEED);
  rotZ = engine.random.Range(0.0f, MAX_TURN_SPEED);
  GameObject& food = model ? *model.get() : gameObject();
  food.SetActive(true);
  if (foodMat) {
    std::vector<MeshRenderer*> renderers;
    food.GetComponentsInChildren<MeshRenderer>(renderers, true);
    for (MeshRenderer* r : renderers) r->sharedMaterial = foodMat;
  }
  if (auto* picture = GetComponent<ui::RawImage>()) picture->SetEnabled(true);
  GameObject* parent = gameObject().Parent();
  GameObject* label = parent ? parent->FindChild("Name/Text") : nullptr;
  if (auto* text = label ? label->GetComponent<ui::Text>() : nullptr)
    text->text = NameFor(engine.store().GetInt(DataManager::KEY_LANGUAGE));
}

void FoodAttachTex::Update() {
  if (!Shown()) return;
  GameObject* food = model ? model.get() : &gameObject();
  // Scaled by the frame time: 30 degrees per second over a 0.02 second frame turns 0.6 degrees.
  food->transform.Rotate(vec3(rotX, rotY, rotZ) * Engine::Get().time.deltaTime, Space::Self);
}
