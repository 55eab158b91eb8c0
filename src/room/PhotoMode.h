#pragma once
// Photo mode of the room: the interface hides, the player frames the view
// with the camera's usual slides and holds, and the shutter takes the frame
// as drawn, at the screen's full size, with a small frame and the date in a
// corner, as a PNG file of the album (PhotoAlbum). The back button, the
// back key, or any window that opens over the room (a text row, a panel)
// ends it. Nothing of the room's play stops meanwhile.

#include "platform/render/FrameGrab.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class PhotoMode : public platform::Behaviour<PhotoMode> {
  WUMBLES_COMPONENT(PhotoMode)

 public:
  // ---- scene settings
  // The interface that hides while framing (the main screen, the overlay's marks).
  std::vector<platform::Ref<platform::ui::CanvasGroup>> hiddenInterface;
  // The shutter, the back button and the hint: shown while framing, hidden
  // in the photo itself.
  platform::ObjectHandle photoPanel;
  platform::Ref<platform::ui::CanvasGroup> photoPanelGroup;
  // The corner frame with the date: shown only in the frame taken.
  platform::ObjectHandle stamp;
  platform::Ref<platform::ui::Text> stampDate;
  // The line that says a photo was saved, or why not.
  platform::ObjectHandle messagePlate;
  platform::Ref<platform::ui::Text> messageText;
  // A white flash after the shutter.
  platform::Ref<platform::ui::Image> flash;
  // Windows that end photo mode when they show.
  std::vector<platform::ObjectHandle> interruptions;
  int languageNo = 1;
  // Whether the banner advert belongs on the screen when photo mode ends
  // (the side menu is in); none: it does.
  std::function<bool()> bannerWanted;
  // How the frame is taken; GrabFrame unless a test replaces it.
  std::function<bool(platform::FrameGrabbed)> grabFrame;
  // Seconds the message stays.
  float messageSeconds = 2.5f;

  // ---- state
  [[nodiscard]] bool Framing() const { return framing; }
  [[nodiscard]] bool ShotWaiting() const { return shot != nullptr; }
  [[nodiscard]] const std::string& LastPhoto() const { return lastPhoto; }
  [[nodiscard]] const std::string& LastError() const { return lastError; }

  // Bound to the room's photo button, the back button and the shutter.
  void EnterPhotoMode();
  void ExitPhotoMode();
  void TakePhoto();

  // Whether this frame's back key is photo mode's (so the room opens
  // nothing for it): while framing, and in the frame the key ended it.
  [[nodiscard]] static bool OwnsBackKey();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  static void RegisterMethods(platform::MethodTable<PhotoMode>& t);
  void RemapReferences(const platform::ReferenceMap& map) override;

 private:
  struct Shot;
  void ShowInterface(bool shown);
  void ShowMessage(const std::string& text);
  void Finish(const Shot& done);

  bool framing = false;
  std::shared_ptr<Shot> shot;  // the frame asked for, answered at the frame's end
  std::string lastPhoto, lastError;
  double messageUntil = -1.0;
  float flashAlpha = 0.0f;
  long long backKeyFrame = -1;
};
