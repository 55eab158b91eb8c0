#pragma once
// The exchange shop's director. The god floats behind the counter; two
// boxes of three offers (compass and wand ranks) are switched by their
// tabs; selecting an offer makes the god describe it in the text box, and
// the description's last row asks CheckPrice, whose "can pay" rows open the
// confirmation dialog. Exchanging takes the points and saves the rank in
// one save of the store. The back key closes the dialog, or returns to the
// room.

#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphics.h"
#include "room/SelectItem.h"
#include "state/SceneSingleton.h"

#include <cstdint>
#include <memory>
#include <string>

class ShopScript : public SceneSingleton<ShopScript>, public ShopCounter {
  WUMBLES_COMPONENT(ShopScript)

 public:
  // Item categories.
  static constexpr int32_t CATEGORY_COMPASS = SelectItem::CATEGORY_COMPASS;
  static constexpr int32_t CATEGORY_WAND = SelectItem::CATEGORY_WAND;
  static constexpr int32_t MAX_RANK = 3;

  // Rows of the explanation table.
  static constexpr int32_t ROW_WELCOME = 117;
  static constexpr int32_t ROW_AFTER_DIALOG_END = 118;
  static constexpr int32_t ROW_SHORT = 143;
  static constexpr int32_t ROW_SHORT_END = 145;
  static constexpr int32_t ROW_CAN_PAY = 146;
  static constexpr int32_t ROW_CAN_PAY_END = 147;
  static constexpr int32_t ROW_OWNED = 148;
  static constexpr int32_t ROW_OWNED_END = 149;
  // A description is its first row and the ten after it.
  static constexpr int32_t DESCRIPTION_ROWS = 10;

  // Colours of an offer's picture and of the tabs.
  static constexpr platform::vec4 GREY = SelectItem::GREY;
  static constexpr platform::vec4 WHITE = SelectItem::WHITE;
  static constexpr platform::vec4 TAB_HIDDEN{1.0f, 1.0f, 1.0f, 200.0f / 255.0f};

  platform::Ref<platform::ui::Text> pointText, levelText;
  platform::ObjectHandle CompassBox, WandBox;
  platform::ObjectHandle compass1, compass2, compass3;
  platform::ObjectHandle wand1, wand2, wand3;
  platform::ObjectHandle CompassTab, WandTab;
  platform::ObjectHandle ConfirmExchnage;  // children "Item/Text" and "Item/Image"
  std::string itemName;                    // empty: nothing selected
  int32_t itemPrice = 0;
  std::shared_ptr<platform::ui::Sprite> itemImage;
  int32_t itemCategory = 0;
  int32_t itemRank = 0;
  platform::ObjectHandle godModel;  // template with a child "BODY" and the bones
  std::shared_ptr<platform::Texture> godTex;
  platform::ObjectHandle godHead, godFace, godBody, godHand;  // templates
  std::shared_ptr<platform::Material> gold;

  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

  // The tabs' actions; _sound plays the switch sound.
  void ShowCompass(bool _sound);
  void ShowWand(bool _sound);
  [[nodiscard]] const std::string& SelectedItemName() const override { return itemName; }
  void SpeakAboutItem(const std::string& name, int32_t price, int32_t novelNo,
                      std::shared_ptr<platform::ui::Sprite> image, int32_t category, int32_t rank) override;
  // Named by a description's last row: owned, short of points, or can pay.
  void CheckPrice();
  // Named by the "can pay" rows: opens the dialog for the selection.
  void ShowConfirmExchnage();
  // The dialog's two buttons.
  void ExchangeItem();
  void HideConfirmExchnage();
  // The return control and the back key outside the dialog: to the room, once.
  void BackToRoom();
  void ResetItemInfo();
  void ItemGrayOut();

  // The saved rank of a category (0 for any other category).
  [[nodiscard]] static int32_t SavedRank(int32_t category) { return SelectItem::SavedRank(category); }
  // The offer object of a category and rank, or null.
  [[nodiscard]] platform::GameObject* Offer(int32_t category, int32_t rank) const;
  // The dialog's line for a price in the language in use.
  [[nodiscard]] static std::string ConfirmLine(int32_t price);

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<ShopScript>& t);

 private:
  void ShowBox(bool compass, bool sound);
  // What may be bought now: a selection of a real item and rank above the
  // saved one, that the true balance pays for.
  [[nodiscard]] bool SelectionBuyable(std::string& why) const;
  void BuildGod();
  void ShowPoints();
  int32_t pointsShown = -1;
  bool leaving = false;
};
