#pragma once
// One offer of the exchange shop: an item rank for a price. Its own button
// selects it (the god describes it); when the scene starts it shows itself
// sold out if the saved rank of its item already reaches its rank. Every
// offer has a child "BackGround" (its picture, whose colour marks the
// state) and a child "SoldOut".

#include "platform/Fields.h"
#include "platform/Object.h"
#include "platform/ui/Graphics.h"
#include "state/Ports.h"

#include <cstdint>
#include <memory>
#include <string>

// What an offer needs of the shop it stands in (ShopScript implements it).
class ShopCounter : public Port<ShopCounter> {
 public:
  static constexpr const char* kPortOwner = "ShopScript";
  // The name of the offer selected now; empty when none is.
  [[nodiscard]] virtual const std::string& SelectedItemName() const = 0;
  // Called by an offer when it is selected.
  virtual void SpeakAboutItem(const std::string& name, int32_t price, int32_t novelNo,
                              std::shared_ptr<platform::ui::Sprite> image, int32_t category,
                              int32_t rank) = 0;

 protected:
  ~ShopCounter() = default;
};

class SelectItem : public platform::Behaviour<SelectItem> {
  WUMBLES_COMPONENT(SelectItem)

 public:
  // Item categories.
  static constexpr int32_t CATEGORY_COMPASS = 1;
  static constexpr int32_t CATEGORY_WAND = 2;
  // Colours of an offer's picture: grey when sold out or not selected.
  static constexpr platform::vec4 GREY{124.0f / 255.0f, 124.0f / 255.0f, 124.0f / 255.0f, 1.0f};
  static constexpr platform::vec4 WHITE{1.0f};

  std::string thisName;  // shown to the player; also the offer's identity
  int32_t thisPrice = 0;
  int32_t thisNovelNo = 0;              // first row of its description in the explanation table
  int32_t thisCategory = 0;             // 1 compass, 2 wand
  int32_t thisRank = 0;                 // 1 to 3
  platform::ObjectHandle item1, item2;  // the two other offers of the same box

  void Start() override;
  // The offer's own button.
  void OnSelectThisItem();

  // The saved rank of a category (0 for any other category).
  [[nodiscard]] static int32_t SavedRank(int32_t category);

  static void RegisterMethods(platform::MethodTable<SelectItem>& t);

  WUMBLES_FIELDS(item1, item2)
};
