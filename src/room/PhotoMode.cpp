/*
 * Photo mode is a small state machine around two fields: framing, and shot, the photo still being
 * waited for. TakePhoto dresses the screen for the picture and asks for a frame; the grab's
 * callback saves it and marks the shot answered; a later Update passes it to Finish, which
 * restores the panel and reports. The two fields are independent, so leaving photo mode does not
 * cancel a shot. Update also ends the mode on the back key or an interrupting window, and times
 * the message and the flash.
 */
#include "room/PhotoMode.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "presentation/SoundManager.h"
#include "room/PhotoAlbum.h"
#include "room/PhotoTexts.h"
#include "state/DumpSection.h"
#include "state/Ports.h"

#include <fmt/format.h>

using namespace platform;

namespace {

// The instance that woke last, kept so that the static OwnsBackKey can reach it.
Ref<PhotoMode> live;

void Show(const ObjectHandle& h, bool on) {
  if (GameObject* o = h.get()) o->SetActive(on);
}

}  // namespace

// A frame asked of the renderer: filled in when the frame has been drawn
// and the photo written, read by the next Update.
struct PhotoMode::Shot {
  bool answered = false;
  PhotoSaved saved;
};

void PhotoMode::Awake() {
  live = Ref<PhotoMode>(this);
  AddDumpSection<PhotoMode>(*this, "photo", [](const PhotoMode& p) {
    nlohmann::json j;
    j["framing"] = p.framing;
    j["shotWaiting"] = p.shot != nullptr;
    bool shown = false;
    for (const Ref<ui::CanvasGroup>& r : p.hiddenInterface)
      if (const ui::CanvasGroup* g = r.get(); g && (g->alpha > 0.0f || g->blocksRaycasts)) shown = true;
    j["interfaceShown"] = shown;
    j["lastPhoto"] = p.lastPhoto;
    j["lastError"] = p.lastError;
    const ui::Text* message = p.messageText.get();
    // The text stays in the component after the plate is hidden, so it is reported only while the
    // plate shows.
    j["message"] = message && p.messagePlate && p.messagePlate->ActiveInHierarchy() ? message->text : "";
    j["folder"] = PhotoAlbum::Of(Engine::Get()).Folder().string();
    return j;
  });
}

void PhotoMode::OnDestroy() { Engine::Get().RemoveDumpSection("photo"); }

bool PhotoMode::OwnsBackKey() {
  const PhotoMode* p = live.get();
  // Update clears framing as it handles the key. The stored frame number keeps the answer true for
  // whoever asks later in that same frame.
  return p && (p->framing || p->backKeyFrame == Engine::Get().time.frameCount);
}

void PhotoMode::ShowInterface(bool shown) {
  for (const Ref<ui::CanvasGroup>& r : hiddenInterface)
    if (ui::CanvasGroup* group = r.get()) {
      // Only the groups change; the objects stay active, so their components keep running while
      // unseen.
      group->alpha = shown ? 1.0f : 0.0f;
      group->blocksRaycasts = shown;
    }
}

void PhotoMode::EnterPhotoMode() {
  if (framing) return;
  framing = true;
  ShowInterface(false);
  Show(photoPanel, true);
  // A shot still waiting from before may have left the group at alpha 0.
  if (ui::CanvasGroup* group = photoPanelGroup.get()) group->alpha = 1.0f;
  Show(stamp, false);
  if (Banner* banner = Banner::Find()) banner->HideBanner();
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(sound->SE_switch);
  Log::Info("photo mode");
}

// Leaves shot alone: a photo already asked for is still written, and Update still finishes it.
void PhotoMode::ExitPhotoMode() {
  if (!framing) return;
  framing = false;
  ShowInterface(true);
  Show(photoPanel, false);
  Show(stamp, false);
  if (Banner* banner = Banner::Find(); banner && (!bannerWanted || bannerWanted())) banner->ShowBanner();
}

void PhotoMode::TakePhoto() {
  // One shot at a time: further presses do nothing until Update has taken up the answer.
  if (!framing || shot) return;
  // Shared between this component and the callback. The callback captures only this and the time,
  // not the component, so it can answer whatever has become of photo mode by then.
  auto waiting = std::make_shared<Shot>();
  const DateTime now = Engine::Get().clock().LocalNow();
  // The buttons and the last message leave the frame taken; the stamp comes into it.
  Show(messagePlate, false);
  messageUntil = -1.0;
  if (ui::CanvasGroup* group = photoPanelGroup.get()) group->alpha = 0.0f;
  if (ui::Text* date = stampDate.get())
    date->text = fmt::format("{:04}.{:02}.{:02}", now.year, now.month, now.day);
  Show(stamp, true);
  const auto grab =
      grabFrame ? grabFrame : [](FrameGrabbed done) { return GrabFrame(Engine::Get(), std::move(done)); };
  // The time was read once, before the stamp was filled in, so the date in the picture and the one
  // in the file name agree even if the frame is answered after midnight.
  const bool asked = grab([waiting, now](const FramePixels& frame) {
    waiting->answered = true;
    if (frame.rgba.empty()) {
      waiting->saved.error = "the frame could not be read";
      return;
    }
    waiting->saved = PhotoAlbum::Of(Engine::Get()).Save(frame, now);
  });
  // No answer will come, so the screen is put back here. shot is still null, which leaves the
  // shutter usable.
  if (!asked) {
    Show(stamp, false);
    if (ui::CanvasGroup* group = photoPanelGroup.get()) group->alpha = 1.0f;
    lastError = "this run draws no frames";
    ShowMessage(PhotoString(PhotoText::NoFrames, languageNo));
    return;
  }
  shot = std::move(waiting);
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(sound->SE_camera);
}

void PhotoMode::Finish(const Shot& done) {
  Show(stamp, false);
  if (ui::CanvasGroup* group = photoPanelGroup.get()) group->alpha = 1.0f;
  if (done.saved.error.empty()) {
    lastPhoto = done.saved.name;
    lastError.clear();
    Log::Infof("photo saved: {}", done.saved.name);
    ShowMessage(PhotoString(PhotoText::Saved, languageNo));
    // The flash starts only now, with the frame already taken, so it cannot whiten its own photo.
    // At 3 per second, 0.8 fades in about 0.27 seconds.
    flashAlpha = 0.8f;
  } else {
    lastError = done.saved.error;
    Log::Warningf("photo not saved: {}", done.saved.error);
    ShowMessage(PhotoString(PhotoText::SaveFailed, languageNo));
  }
}

void PhotoMode::ShowMessage(const std::string& text) {
  if (ui::Text* t = messageText.get()) t->text = text;
  Show(messagePlate, true);
  // Unscaled time, so the message stays equally long whatever the game's time scale. A new message
  // starts the wait again.
  messageUntil = Engine::Get().time.unscaledTime + messageSeconds;
}

void PhotoMode::Update() {
  Engine& engine = Engine::Get();
  if (shot && shot->answered) {
    // Moving the pointer out empties shot before Finish runs, which frees the shutter for the next
    // photo.
    const std::shared_ptr<Shot> done = std::move(shot);
    Finish(*done);
  }
  if (framing && engine.input.BackPressed()) {
    // Noted before the exit clears framing, since OwnsBackKey needs one of the two to hold
    // throughout this frame.
    backKeyFrame = engine.time.frameCount;
    ExitPhotoMode();
  }
  // A window that opens over the room (a story row, the level-up panel, the
  // quit panel) ends photo mode: it must be seen and answered.
  if (framing)
    for (const ObjectHandle& h : interruptions)
      if (const GameObject* o = h.get(); o && o->ActiveInHierarchy()) {
        ExitPhotoMode();
        break;
      }
  // A negative messageUntil means that no message is being timed.
  if (messageUntil >= 0.0 && engine.time.unscaledTime >= messageUntil) {
    messageUntil = -1.0;
    Show(messagePlate, false);
  }
  if (ui::Image* f = flash.get()) {
    flashAlpha = std::max(0.0f, flashAlpha - engine.time.unscaledDeltaTime * 3.0f);
    f->color.a = flashAlpha;
    // Inactive at zero, so a fully faded flash is not left lying over the screen.
    f->gameObject().SetActive(flashAlpha > 0.0f);
  }
}

void PhotoMode::RegisterMethods(MethodTable<PhotoMode>& t) {
  t.Add("EnterPhotoMode", &PhotoMode::EnterPhotoMode);
  t.Add("ExitPhotoMode", &PhotoMode::ExitPhotoMode);
  t.Add("TakePhoto", &PhotoMode::TakePhoto);
}

void PhotoMode::RemapReferences(const ReferenceMap& map) {
  for (Ref<ui::CanvasGroup>& r : hiddenInterface) map.Remap(r);
  map.Remap(photoPanelGroup);
  map.Remap(stampDate);
  map.Remap(messageText);
  map.Remap(flash);
  for (ObjectHandle* h : {&photoPanel, &stamp, &messagePlate}) map.Remap(*h);
  for (ObjectHandle& h : interruptions) map.Remap(h);
}
