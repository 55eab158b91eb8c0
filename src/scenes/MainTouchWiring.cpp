// The room's taps, hearts and food: the touch manager on "Common", the
// particle templates it bursts, the heart template's behaviour, the area
// the hearts land in, and the food templates' hearts.

#include "platform/Engine.h"
#include "platform/anim/ModelData.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "room/HeartScript.h"
#include "room/TouchManager.h"
#include "scenes/MainWiring.h"
#include "scenes/RoomParticles.h"
#include "world/Food.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>

namespace scenes {
namespace {

using namespace platform;

// Hearts of food kinds 0 to 5 when a model does not say.
constexpr std::array<int, 6> DEFAULT_FOOD_HEARTS{1, 2, 3, 4, 6, 8};

// The area the hearts land in (interface units): a strip across the
// middle of the screen between the tabs on the left (135 units from the
// edge) and the side menu on the right (96), under the level-up button
// (whose lower edge is 92 units above the middle, below the banner and the
// counters) and above the new-wumble notice, kept half a heart (18) clear of
// each, so that no control lies over a heart whatever the screen's width:
// a heart under the level-up button would level up the player who meant to
// take it.
constexpr float HEART_AREA_LEFT_INSET = 135.0f + 18.0f;
constexpr float HEART_AREA_RIGHT_INSET = 96.0f + 18.0f;
constexpr float HEART_AREA_TOP = 92.0f - 18.0f;
constexpr float HEART_AREA_BOTTOM = -110.0f;
constexpr float HEART_AREA_HEIGHT = HEART_AREA_TOP - HEART_AREA_BOTTOM;
constexpr float HEART_AREA_Y = (HEART_AREA_TOP + HEART_AREA_BOTTOM) / 2.0f;

// The hearts a food kind gives, as its model's root extras say.
int FoodHearts(int kind) {
  const int fallback = DEFAULT_FOOD_HEARTS[static_cast<size_t>(kind)];
  auto model = Engine::Get().resources.Load<ModelData>(fmt::format("Food{}", kind));
  if (!model) return fallback;
  for (const NodeData& node : model->nodes) {
    if (node.parent != -1 || node.extras.empty()) continue;
    const auto extras = nlohmann::json::parse(node.extras, nullptr, false);
    if (extras.is_object() && extras.contains("thisFoodPoint") && extras["thisFoodPoint"].is_number_integer())
      return extras["thisFoodPoint"].get<int>();
  }
  return fallback;
}

}  // namespace

void WireTouch(MainParts& parts) {
  World& world = parts.world;
  const MainLayout& ui = parts.ui;

  auto& touch = parts.managers->AddComponent<TouchManager>();
  const RoomParticles particles = MakeRoomParticles(world);
  touch.Particle_shock = particles.shock;
  touch.Particle_spray = particles.spray;
  touch.Particle_smoke = particles.smoke;
  touch.Particle_sweat = particles.sweat;
  touch.AimingNew = ui.AimingNew;
  touch.HeartBox = ui.HeartBox;
  touch.heartArea = ui.heartArea;
  if (ui.heartArea)
    if (auto* rt = ui.heartArea->GetComponent<ui::RectTransform>()) {
      rt->anchorMin = vec2(0.0f, 0.5f);
      rt->anchorMax = vec2(1.0f, 0.5f);
      rt->pivot = vec2(0.5f);
      rt->sizeDelta = vec2(-(HEART_AREA_LEFT_INSET + HEART_AREA_RIGHT_INSET), HEART_AREA_HEIGHT);
      rt->SetAnchoredPosition(vec2((HEART_AREA_LEFT_INSET - HEART_AREA_RIGHT_INSET) / 2.0f, HEART_AREA_Y));
    }
  if (ui.Heart_template) {
    ui.Heart_template->AddComponent<HeartScript>();
    touch.Heart_template = ui.Heart_template;
    // The hearts rise from the middle of the screen, where the camera holds
    // the wumble that was tapped (a heart's place counts from the top left).
    if (auto* rt = ui.Heart_template->GetComponent<ui::RectTransform>()) {
      const Screen& screen = Engine::Get().screen;
      const float units = ui::Canvas::DisplayRatio(screen);
      rt->SetAnchoredPosition(vec2(static_cast<float>(screen.width) * units / 2.0f,
                                   -static_cast<float>(screen.height) * units / 2.0f));
    }
  }

  for (size_t kind = 0; kind < parts.foodTemplates.size() && kind < DEFAULT_FOOD_HEARTS.size(); ++kind)
    if (GameObject* food = parts.foodTemplates[kind].get()) {
      food->tag = "Food";
      food->AddComponent<Food>().thisFoodPoint = FoodHearts(static_cast<int>(kind));
    }
}

}  // namespace scenes
