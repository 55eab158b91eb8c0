#pragma once
// The seams of the room's set-up. BuildMain builds the room, the cameras,
// the templates, the interface and the managers' object, then hands what it
// built to one wiring function per area of the game; each adds its
// components and fills their fields from these parts. Keeping each area's
// wiring in a file of its own keeps BuildMain short.

#include "platform/Camera.h"
#include "platform/World.h"
#include "platform/render/Renderers.h"
#include "scenes/MainLayout.h"

#include <vector>

namespace scenes {

struct MainParts {
  platform::World& world;
  const MainLayout& ui;

  // The room model and its lights.
  platform::GameObject* roomRoot = nullptr;
  platform::GameObject* sun = nullptr;
  platform::GameObject* roomLight = nullptr;
  platform::GameObject* tvLight = nullptr;

  // Cameras: the rig (parent of the main camera), the camera-target body,
  // the overlay camera that draws the marks and hearts.
  platform::GameObject* rig = nullptr;
  platform::Camera* mainCamera = nullptr;
  platform::BlurEffect* blur = nullptr;
  platform::GameObject* camTarget = nullptr;
  platform::Camera* overlayCamera = nullptr;

  // Templates (hidden) and scene objects made from models.
  platform::GameObject* wumbleTemplate = nullptr;
  platform::GameObject* kingHouseTemplate = nullptr;
  std::vector<platform::ObjectHandle> foodTemplates;  // kinds 0 to 5
  platform::GameObject* sleepBubbleTemplate = nullptr;
  platform::GameObject* coinTemplate = nullptr;
  platform::GameObject* compassObject = nullptr;  // "CompassObj", hidden

  // Manager objects: "Common" carries MainScript, TextManager, ItemManager,
  // TimeManager and WeatherManager (and the touch manager); "WumbleManager"
  // carries WumbleManager and ChangeTex; "SystemManager" the screen flow;
  // "AdManager" the adverts (kept across scenes).
  platform::GameObject* managers = nullptr;
  platform::GameObject* wumbleObject = nullptr;
  platform::GameObject* system = nullptr;
  platform::GameObject* ads = nullptr;
};

// Called by BuildMain in this order, after every part above exists.
void WireSystem(MainParts& parts);      // MainSystemWiring.cpp: SystemManager, volume, language
void WireMainScript(MainParts& parts);  // MainScriptWiring.cpp: the screen controller
void WireItems(MainParts& parts);       // MainItemWiring.cpp: compass, wands, magic
void WireTouch(MainParts& parts);       // MainTouchWiring.cpp: taps, hearts, food
void WireCamera(MainParts& parts);      // MainCameraWiring.cpp: rig, target, overlay marks
void WireCreatures(MainParts& parts);   // MainCreatureWiring.cpp: the wumbles' behaviour
void WireOnline(MainParts& parts);      // MainOnlineWiring.cpp: television advert, version, web pages
void WireWelcome(MainParts& parts);     // MainWelcomeWiring.cpp: the welcome-back card
void WirePhoto(MainParts& parts);       // MainPhotoWiring.cpp: photo mode

}  // namespace scenes
