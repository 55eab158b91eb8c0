#pragma once
// The picture book's controller ("Zukan"): the list of boxes of every
// wumble with the completion percentage, the food list behind the second
// tab, and the detail view of one found wumble with its large model on a
// turntable, its name, caption, heart points and found count. The back
// button and the back key lead back to the room; the back key first closes
// what is open (the detail view, then the food list).

#include "book/Ports.h"
#include "platform/ui/Graphics.h"
#include "state/SceneSingleton.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SlideRotateWumble;
class ZukanBoxInfo;

class ZukanScript : public SceneSingleton<ZukanScript>, public BookDirector {
  WUMBLES_COMPONENT(ZukanScript)

 public:
  // ---- fields, in the order the book knows them; all but the state are
  // scene objects filled by the scene set-up.
  platform::ObjectHandle wumbleNow;        // state: the detail view's model, empty when closed
  platform::ObjectHandle wumbleModelData;  // template copied for the detail view
  platform::ObjectHandle DetailPanel;
  platform::Ref<platform::ui::Text> heartPointText;
  platform::Ref<platform::ui::Text> findCountText;
  // Under the found count: the day the wumble was first found.
  platform::Ref<platform::ui::Text> firstFoundText;
  int32_t ossanNo = 0;     // state: the wumble of the detail view
  std::string wumbleName;  // state: "No.7 name"
  platform::ObjectHandle PictureLogo;
  platform::ObjectHandle WumbleScrollView;
  platform::ObjectHandle FoodScrollView;
  platform::ObjectHandle WumbleTab, FoodTab;
  std::string ScreenShotImagePath;
  int32_t FoundValue = 0;  // state: wumbles 1 to 36 found
  platform::ObjectHandle CompleteLevel;
  platform::ObjectHandle WumbleClearGroup;
  platform::Ref<SlideRotateWumble> slideRotateWumble;

  // ---- settings of the book beyond the list above.
  // Where the detail view's model stands (the detail camera looks at it).
  platform::ObjectHandle detailStand;
  // The album behind the third tab (AlbumView), and the album's own answer
  // to the back key (true when it closed something of its own).
  platform::ObjectHandle AlbumPanel, AlbumTab;
  std::function<bool()> albumBack;

  void Awake() override;   // 60 frames per second
  void Start() override;   // music, list, completion, banner
  void Update() override;  // the back key; one box model dressed a frame
  void OnDestroy() override;

  // Bound to the back button: closes the detail view, then back to the room.
  void BackScene();
  // The tab switches; _sound plays the switch sound.
  void ShowWumbleScrollView(bool _sound);
  void ShowFoodScrollView(bool _sound);
  void ShowAlbumView(bool _sound);
  // Opens the detail view of wumble No; closes it again (not while the
  // model is being turned by the finger).
  void DisplayWumble(int32_t No) override;
  void DeleteWumble();

  // The wumble's name and caption in the language in use.
  [[nodiscard]] static std::string GetWumbleName(int32_t num);
  [[nodiscard]] static std::string GetWumbleCaption(int32_t num);
  // Every "/" becomes a line break.
  [[nodiscard]] static std::string ConvertLineFeedText(const std::string& _text);
  // The completion text for a found number out of 36: "2%" for one.
  [[nodiscard]] static std::string CompletionText(int32_t foundValue);

  // A box whose model is still to be dressed; the boxes nearest the middle
  // of the screen are dressed first, one a frame.
  void RequestDress(ZukanBoxInfo& box) override;
  [[nodiscard]] const platform::ObjectHandle& ClearGroupField() const override { return WumbleClearGroup; }
  [[nodiscard]] const platform::ObjectHandle& ModelNowField() const override { return wumbleNow; }
  [[nodiscard]] size_t DressesWaiting() const { return dressQueue.size(); }

  static void RegisterMethods(platform::MethodTable<ZukanScript>& t);
  void RemapReferences(const platform::ReferenceMap& map) override;

 private:
  void DressNextBox();
  std::vector<platform::Ref<ZukanBoxInfo>> dressQueue;
};
