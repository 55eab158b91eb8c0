#pragma once
// One box of the picture book's list: the number "No.007", and for a wumble
// found at least once its name and its small dressed model, turned to face
// the viewer; the "New" mark only for a wumble found exactly once. A box of
// a wumble not yet found shows only its number and cannot be opened.
//
// The box fills its texts on its first frame. Its model is dressed when the
// book's controller gets to it (one model a frame, the boxes on screen
// first), so opening the book never waits for forty dressings at once.

#include "platform/Object.h"

#include <cstdint>
#include <string>

class ZukanBoxInfo : public platform::Behaviour<ZukanBoxInfo> {
  WUMBLES_COMPONENT(ZukanBoxInfo)

 public:
  int32_t WumbleNo = 0;             // 1 to 40; set by the scene
  platform::ObjectHandle myWumble;  // the box's model in the book's studio

  void Start() override;
  // Bound to the box's button: opens the detail view of a found wumble.
  void DisplayDetail();
  // Gives the model its looks and has its picture drawn.
  void DressModel();
  [[nodiscard]] bool Dressed() const { return dressed; }

  // The wumble's name in the language in use ("" past the table's end).
  [[nodiscard]] static std::string WumbleName(int32_t no);

  // "No.007" for 7.
  [[nodiscard]] static std::string NumberText(int32_t no);
  // The found count of a wumble (0 when the game state is missing).
  [[nodiscard]] static int32_t FoundCount(int32_t no);

  static void RegisterMethods(platform::MethodTable<ZukanBoxInfo>& t);
  void RemapReferences(const platform::ReferenceMap& map) override { map.Remap(myWumble); }

 private:
  bool dressed = false;
};
