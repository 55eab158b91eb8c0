#pragma once
// What several scenes build alike: the managers kept across scenes, the
// scene's sound manager with every clip, the furnished room with its lights
// and sky, and the language the pictures with words are built in.

#include "platform/Camera.h"
#include "platform/World.h"
#include "platform/ads/AdOverlay.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"

#include <memory>

namespace scenes {

// The managers that survive scene changes (DataManager with the tables,
// AdManager with its provider, DebugManager). A scene builds them every
// time; the first instance of each keeps itself and later copies go.
void BuildPersistentManagers(platform::World& world);

// The advertising overlay's words in a language (a "KEY_LANGUAGE" value),
// and the face that draws that language.
[[nodiscard]] platform::ads::AdTexts AdWords(int languageNo);
[[nodiscard]] std::shared_ptr<platform::text::Font> LanguageFont(int languageNo);

// "SoundManager" with its music and effect sources and every slot's clip.
void BuildSoundManager(platform::World& world);

// The room model and what lights it.
struct Room {
  platform::GameObject* root = nullptr;
  platform::GameObject* sun = nullptr;
  platform::GameObject* roomLight = nullptr;
  platform::GameObject* tvLight = nullptr;
  platform::GameObject* entranceLight = nullptr;
  platform::GameObject* curtains[4] = {};
};
[[nodiscard]] Room BuildRoom(platform::World& world);

// The room's cameras: a rig (named rigName) with the main camera as its
// child, the camera-target body the gestures push about (it bumps into
// walls and furniture but passes through wumbles) at the rig's place, and
// the orthographic overlay camera "Camera2D" that draws the marks and
// hearts over the room (one world unit per interface unit, the screen's
// centre at the origin).
struct CameraRig {
  platform::GameObject* rig = nullptr;
  platform::Camera* main = nullptr;
  platform::GameObject* target = nullptr;
  platform::Rigidbody* targetBody = nullptr;
  platform::Camera* overlay = nullptr;
};
[[nodiscard]] CameraRig BuildCameraRig(platform::World& world, const char* rigName, platform::vec3 position,
                                       platform::vec3 eulerAngles);

// A sky material from textures/Sky/<name>.png ("Morning", "Noon", "Sunset", "Night").
[[nodiscard]] std::shared_ptr<platform::Material> SkyMaterial(const char* name);

// The saved language number, or the device's for a first start (1 Japanese,
// 2 English and any other language, 3 Traditional, 4 Simplified Chinese).
[[nodiscard]] int PictureLanguageNo();

}  // namespace scenes
