/*
 * Keeps a grid of thumbnails in step with a photo folder and opens or deletes one photo at a time.
 * Refresh compares the folder's list with names and calls Rebuild only when they differ; Rebuild
 * queues blank cells in waiting, and Update fills them from the files. openName carries the open
 * photo from OpenPhoto to ConfirmDelete, and is empty while none is open. Both timers run on
 * unscaled time, so the time scale does not affect them.
 */
#include "book/AlbumView.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/PictureFile.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "presentation/SoundManager.h"
#include "room/PhotoAlbum.h"
#include "room/PhotoTexts.h"
#include "state/DumpSection.h"

#include <fmt/format.h>

#include <algorithm>

using namespace platform;

namespace {

constexpr int kThumbSide = 320;  // pixels of a thumbnail's longer side, at most
constexpr int kFullSide = 2400;  // and of the full view's

void Show(const ObjectHandle& h, bool on) {
  if (GameObject* o = h.get()) o->SetActive(on);
}

bool IsShown(const ObjectHandle& h) {
  const GameObject* o = h.get();
  return o && o->ActiveInHierarchy();
}

// Takes a pointer to the member, not the clip itself, so that the clip is looked up only once the
// manager is known to exist.
void PlaySE(SoundClip SoundManager::*clip) {
  if (SoundManager* s = SoundManager::Instance()) s->PlaySE(s->*clip);
}

std::string DateOf(const PhotoEntry& photo) {
  const DateTime& t = photo.taken;
  return fmt::format("{:04}.{:02}.{:02} {:02}:{:02}", t.year, t.month, t.day, t.hour, t.minute);
}

}  // namespace

void AlbumView::Awake() {
  AddDumpSection<AlbumView>(*this, "album", [](const AlbumView& a) {
    nlohmann::json j;
    j["shown"] = a.gameObject().ActiveInHierarchy();
    j["photos"] = a.names;
    j["open"] = a.openName;
    j["confirm"] = IsShown(a.confirmPanel);
    const ui::Text* message = a.messageText.get();
    // The text stays in messageText after the plate is hidden, so it is reported only while the
    // plate shows.
    j["message"] = message && IsShown(a.messagePlate) ? message->text : "";
    j["thumbnailsWaiting"] = a.waiting.size();
    return j;
  });
}

void AlbumView::OnDestroy() { Engine::Get().RemoveDumpSection("album"); }

void AlbumView::OnEnable() { Refresh(); }

void AlbumView::OnApplicationPause(bool paused) {
  if (!paused) Refresh();
}

// Scales by the smaller of the two ratios, which keeps the proportions and fits both sides. A 320
// x 240 picture in a 76 x 142 box has ratios 0.2375 and about 0.59, and becomes 76 x 57. An empty
// size returns the box itself and avoids a division by zero.
vec2 AlbumView::Fit(int width, int height, vec2 box) {
  if (width <= 0 || height <= 0) return box;
  const float scale = std::min(box.x / static_cast<float>(width), box.y / static_cast<float>(height));
  return {static_cast<float>(width) * scale, static_cast<float>(height) * scale};
}

void AlbumView::Refresh() {
  if (!grid) return;  // not wired yet
  // Counted from this reading whatever caused it, so a refresh on enabling or resuming also puts
  // off the timed one.
  nextRefresh = Engine::Get().time.unscaledTime + refreshSeconds;
  const PhotoAlbum& album = PhotoAlbum::Of(Engine::Get());
  if (ui::Text* t = folderText.get())
    t->text = fmt::format("{}: {}", PhotoString(PhotoText::SavedIn, languageNo), album.Folder().string());
  const std::vector<PhotoEntry> photos = album.List();
  std::vector<std::string> now;
  now.reserve(photos.size());
  for (const PhotoEntry& p : photos) {
    now.push_back(p.name);
    dates[p.name] = DateOf(p);
  }
  // The comparison covers order as well as names. An equal list leaves the cells, their loaded
  // pictures and the waiting queue untouched.
  if (now != names) {
    names = std::move(now);
    Rebuild();
  }
  // A photo shown in full that is gone closes.
  if (!openName.empty() && std::find(names.begin(), names.end(), openName) == names.end()) ClosePhoto();
  Show(emptyNote, names.empty());
}

void AlbumView::Rebuild() {
  GameObject* content = grid.get();
  if (!content) return;
  for (GameObject* child : content->Children()) Destroy(*child);
  // The queued images belong to the cells just destroyed.
  waiting.clear();
  World& world = gameObject().GetWorld();
  // The click listeners hold this reference and their own copy of the name: the view may be gone
  // by the time of a click, and names is replaced by later refreshes.
  const Ref<AlbumView> self(this);
  for (const std::string& name : names) {
    GameObject& cell = ui::CreateUiObject(world, "Photo", content, thumbSize);
    auto& back = cell.AddComponent<ui::Image>();
    back.sprite = ui::Sprite::Load("ui/common/panel_paper.png", {30, 30, 30, 30});
    back.type = ui::ImageType::Sliced;
    cell.AddComponent<ui::Button>().onClick.AddListener([self, name] {
      if (AlbumView* a = self.get()) a->OpenPhoto(name);
    });
    GameObject& picture = ui::CreateUiObject(world, "Thumbnail", &cell, thumbSize - vec2(8.0f));
    auto& raw = picture.AddComponent<ui::RawImage>();
    raw.raycastTarget = false;
    // Fully transparent, so the cell's paper shows through; it also stays so if the file cannot be
    // read.
    raw.color = vec4(1.0f, 1.0f, 1.0f, 0.0f);  // until it is read
    waiting.emplace_back(Ref<ui::RawImage>(&raw), name);
  }
}

void AlbumView::Update() {
  Engine& engine = Engine::Get();
  if (engine.time.unscaledTime >= nextRefresh) Refresh();
  // One thumbnail read a frame, from the top of the grid.
  while (!waiting.empty()) {
    // Copied out, not bound by reference, because the erase below removes the element.
    const auto [next, name] = waiting.front();
    waiting.erase(waiting.begin());
    ui::RawImage* raw = next.get();
    // A vanished image costs no file read, so the next one gets its turn in the same frame. A
    // failed read does use up the frame, and is not queued again until the next Rebuild.
    if (!raw) continue;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const std::filesystem::path file = PhotoAlbum::Of(engine).Folder() / name;
    if (std::string why = ReadPictureShrunk(file, kThumbSide, w, h, rgba); !why.empty()) {
      Log::Warningf("album: {} {}", file.string(), why);
      break;
    }
    raw->texture = Texture::FromImage(w, h, 4, rgba, true);
    raw->color = vec4(1.0f);
    if (auto* rt = raw->GetComponent<ui::RectTransform>()) rt->sizeDelta = Fit(w, h, thumbSize - vec2(8.0f));
    break;
  }
  // A negative messageUntil means that no message is waiting to be hidden.
  if (messageUntil >= 0.0 && engine.time.unscaledTime >= messageUntil) {
    messageUntil = -1.0;
    Show(messagePlate, false);
  }
}

void AlbumView::OpenPhoto(const std::string& name) {
  const std::filesystem::path file = PhotoAlbum::Of(Engine::Get()).Folder() / name;
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  // The file is read before any state changes, so a failure leaves openName and the full view as
  // they were for Refresh to judge.
  if (std::string why = ReadPictureShrunk(file, kFullSide, w, h, rgba); !why.empty()) {
    Log::Warningf("album: {} {}", file.string(), why);
    Refresh();  // gone, or not a picture after all
    return;
  }
  PlaySE(&SoundManager::SE_switch);
  openName = name;
  if (ui::RawImage* raw = fullImage.get()) {
    raw->texture = Texture::FromImage(w, h, 4, rgba, true);
    if (auto* rt = raw->GetComponent<ui::RectTransform>()) rt->sizeDelta = Fit(w, h, fullBox);
  }
  // The count test keeps dates[name] from inserting an empty entry; a photo without a date shows
  // its file name.
  if (ui::Text* t = fullDate.get()) t->text = dates.count(name) ? dates[name] : name;
  // A confirmation still up from an earlier photo must not apply to this one.
  Show(confirmPanel, false);
  Show(fullView, true);
}

void AlbumView::ClosePhoto() {
  openName.clear();
  if (ui::RawImage* raw = fullImage.get()) raw->texture.reset();
  Show(confirmPanel, false);
  Show(fullView, false);
}

void AlbumView::AskDelete() {
  if (openName.empty()) return;
  PlaySE(&SoundManager::SE_switch);
  Show(confirmPanel, true);
}

void AlbumView::CancelDelete() { Show(confirmPanel, false); }

void AlbumView::ConfirmDelete() {
  if (openName.empty()) return;
  const std::string name = openName;
  // On failure the photo stays open and only the confirmation closes, so the deletion can be tried
  // again.
  if (std::string why = PhotoAlbum::Of(Engine::Get()).Delete(name); !why.empty()) {
    Log::Warningf("album: {}", why);
    Show(confirmPanel, false);
    ShowMessage(PhotoString(PhotoText::DeleteFailed, languageNo));
    return;
  }
  Log::Infof("album: {} deleted", name);
  PlaySE(&SoundManager::SE_delete1);
  ClosePhoto();
  // Takes the cell out of the grid at once instead of at the next timed reading.
  Refresh();
}

// Closes one layer a call. The confirmation is tested first because ClosePhoto hides both, which
// would skip the step back to the photo.
bool AlbumView::Back() {
  if (IsShown(confirmPanel)) {
    CancelDelete();
    return true;
  }
  if (IsShown(fullView)) {
    ClosePhoto();
    return true;
  }
  return false;
}

void AlbumView::ShowMessage(const std::string& text) {
  if (ui::Text* t = messageText.get()) t->text = text;
  Show(messagePlate, true);
  // Shown for 2.5 seconds; a newer message replaces the text and starts the time again.
  messageUntil = Engine::Get().time.unscaledTime + 2.5;
}

void AlbumView::RegisterMethods(MethodTable<AlbumView>& t) {
  t.Add("ClosePhoto", &AlbumView::ClosePhoto);
  t.Add("AskDelete", &AlbumView::AskDelete);
  t.Add("ConfirmDelete", &AlbumView::ConfirmDelete);
  t.Add("CancelDelete", &AlbumView::CancelDelete);
}

void AlbumView::RemapReferences(const ReferenceMap& map) {
  map.Remap(folderText);
  map.Remap(fullImage);
  map.Remap(fullDate);
  map.Remap(messageText);
  for (ObjectHandle* h : {&grid, &emptyNote, &fullView, &confirmPanel, &messagePlate}) map.Remap(*h);
  for (auto& [r, name] : waiting) map.Remap(r);
}
