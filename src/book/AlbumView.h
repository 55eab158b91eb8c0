#pragma once
// The picture book's album: the photos of the album's folder as a grid of
// thumbnails (newest first), a full view of one, and its deletion after a
// confirmation. The grid shows what is in the folder now: it is read again
// when the album opens, when the app comes back, and every second while it
// shows, so that photos removed outside the game go from it.

#include "platform/ui/Graphics.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class Texture;
}

class AlbumView : public platform::Behaviour<AlbumView> {
  WUMBLES_COMPONENT(AlbumView)

 public:
  // ---- scene settings
  platform::ObjectHandle grid;  // the scroll view's content; a thumbnail button per photo
  platform::vec2 thumbSize{84.0f, 150.0f};
  platform::ObjectHandle emptyNote;              // shown while the album has no photo
  platform::Ref<platform::ui::Text> folderText;  // where the photos are
  platform::ObjectHandle fullView;
  platform::Ref<platform::ui::RawImage> fullImage;
  platform::vec2 fullBox{300.0f, 380.0f};  // the full picture fits in it
  platform::Ref<platform::ui::Text> fullDate;
  platform::ObjectHandle confirmPanel;
  platform::ObjectHandle messagePlate;
  platform::Ref<platform::ui::Text> messageText;
  int languageNo = 1;
  float refreshSeconds = 1.0f;

  // ---- state
  [[nodiscard]] const std::vector<std::string>& Shown() const { return names; }
  [[nodiscard]] const std::string& Open() const { return openName; }

  // Reads the folder again; the grid changes when the photos did.
  void Refresh();
  void OpenPhoto(const std::string& name);
  // Bound to the full view's close button, delete button and the confirmation's buttons.
  void ClosePhoto();
  void AskDelete();
  void ConfirmDelete();
  void CancelDelete();
  // The back key inside the album: closes the confirmation, else the full
  // view; false when neither was open.
  bool Back();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;
  static void RegisterMethods(platform::MethodTable<AlbumView>& t);
  void RemapReferences(const platform::ReferenceMap& map) override;

 private:
  void Rebuild();
  void ShowMessage(const std::string& text);
  [[nodiscard]] static platform::vec2 Fit(int width, int height, platform::vec2 box);

  std::vector<std::string> names;  // as the grid shows them
  std::map<std::string, std::string> dates;
  // Thumbnails still to read, one a frame, with their photos' names.
  std::vector<std::pair<platform::Ref<platform::ui::RawImage>, std::string>> waiting;
  std::string openName;
  double nextRefresh = 0.0;
  double messageUntil = -1.0;
};
