#pragma once
// One offer of the exchange shop: an item rank for a price. Its own button
// selects it (the god describes it); when the scene starts it shows itself
// sold out if the saved rank of its item already reaches its rank. Every
// offer has a child "BackGround" (its picture, whose colour marks the
// state) and a child "SoldOut".

#include "platform/Object.h"

#include <cstdint>
#include <string>

class SelectItem : public platform::Behaviour<SelectItem> {
  WUMBLES_COMPONENT(SelectItem)

 public:
  std::string thisName;  // shown to the player; also the offer's identity
  int32_t thisPrice = 0;
  int32_t thisNovelNo = 0;              // first row of its description in the explanation table
  int32_t thisCategory = 0;             // 1 compass, 2 wand
  int32_t thisRank = 0;                 // 1 to 3
  platform::ObjectHandle item1, item2;  // the two other offers of the same box

  void Start() override;
  // The offer's own button.
  void OnSelectThisItem();

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<SelectItem>& t);
};
