/*
 * Runs the picture book's scene: three tabbed views of which one is shown at a time, and a detail
 * view that covers them. The show methods switch the views and slide the tabs; DisplayWumble opens
 * the detail view and DeleteWumble returns to the wumble list. The handle wumbleNow is the shared
 * state: while it holds a model the detail view counts as open, for the back key as for the dump.
 * Boxes queue themselves through RequestDress, and Update serves one of them a frame.
 */
#include "book/ZukanScript.h"

#include "book/ScrollSnap.h"
#include "book/SlideRotateWumble.h"
#include "book/ZukanBoxInfo.h"
#include "creatures/ChangeTex.h"
#include "online/AdManager.h"
#include "platform/Log.h"
#include "presentation/SoundManager.h"
#include "presentation/SystemManager.h"
#include "state/DataManager.h"
#include "state/DataTables.h"
#include "state/DumpSection.h"
#include "state/FoundRecords.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace platform;

namespace {

// Wumbles 1 to 36 make the book complete; the four of the cleared game do not count.
constexpr int32_t COUNTED_WUMBLES = 36;

constexpr vec4 TAB_FRONT{1.0f, 1.0f, 1.0f, 1.0f};
// The tabs behind keep their colour and lose only opacity: 200 / 255 is about 78%.
constexpr vec4 TAB_BEHIND{1.0f, 1.0f, 1.0f, 200.0f / 255.0f};
// The album's tab, under the other two; chosen, it stands out as they do.
constexpr vec2 ALBUM_TAB_FRONT{-25.0f, -300.0f}, ALBUM_TAB_BEHIND{-15.0f, -300.0f};

void Show(const ObjectHandle& h, bool on) {
  if (GameObject* o = h.get()) o->SetActive(on);
}

// Does nothing for a null object or one without a Text, so callers can pass on what FindChild
// gives them unchecked.
void SetText(GameObject* o, const std::string& text) {
  if (auto* t = o ? o->GetComponent<ui::Text>() : nullptr) t->text = text;
}

void PlaySwitch() {
  if (SoundManager* s = SoundManager::Instance()) s->PlaySE(s->SE_switch);
}

// Colours a tab and slides it to its place (local units of the tab frame).
void PlaceTab(const ObjectHandle& h, vec4 color, vec2 position) {
  GameObject* tab = h.get();
  if (!tab) return;
  if (auto* image = tab->GetComponent<ui::Image>()) image->color = color;
  TweenOptions opt;
  opt.time = 0.4f;
  opt.ease = Ease::EaseOutQuint;
  opt.isLocal = true;
  // Only x and y change; the tab keeps its own z.
  Engine::Get().tweens.MoveTo(*tab, vec3(position, tab->transform.LocalPosition().z), opt);
}

// Row num of one of the wumble table's columns ("" when it has no such row).
std::string Cell(const std::vector<std::string> WumbleData::*column, int32_t num) {
  const DataManager* data = DataManager::Instance();
  if (!data || !data->wumbleData) return {};
  const std::vector<std::string>& cells = data->wumbleData->*column;
  // The sign is tested first, because a negative number cast to size_t would become a huge one.
  if (num < 0 || static_cast<size_t>(num) >= cells.size()) return {};
  return cells[static_cast<size_t>(num)];
}

}  // namespace

void ZukanScript::Awake() {
  Engine::Get().time.targetFrameRate = 60;
  AddDumpSection<ZukanScript>(*this, "book", [](const ZukanScript& z) {
    nlohmann::json j;
    const auto* snap = z.WumbleScrollView ? z.WumbleScrollView->GetComponent<ScrollSnap>() : nullptr;
    j["page"] = snap ? snap->index : 0;
    j["pages"] = snap ? snap->page : 0;
    const auto* complete = z.CompleteLevel ? z.CompleteLevel->FindChild("Text") : nullptr;
    const auto* completeText = complete ? complete->GetComponent<ui::Text>() : nullptr;
    j["completion"] = completeText ? completeText->text : std::string();
    j["FoundValue"] = z.FoundValue;
    // ossanNo and wumbleName keep their last values after the detail view closes, so the model
    // decides whether they are reported.
    const GameObject* model = z.wumbleNow.get();
    j["detail"] = model ? nlohmann::json(z.ossanNo) : nlohmann::json(nullptr);
    j["wumbleName"] = model ? z.wumbleName : std::string();
    j["firstFound"] = model && z.firstFoundText ? z.firstFoundText->text : std::string();
    j["heading"] =
        model ? nlohmann::json(WrapDegrees(model->transform.LocalEulerAngles().y)) : nlohmann::json(nullptr);
    j["tab"] = DumpShown(z.FoodScrollView) ? "food" : DumpShown(z.AlbumPanel) ? "album" : "wumble";
    j["dressesWaiting"] = z.dressQueue.size();
    return j;
  });
}

// The section reads this object's fields, so it must not outlive it. The name has to match the one
// given in Awake.
void ZukanScript::OnDestroy() { Engine::Get().RemoveDumpSection("book"); }

void ZukanScript::Start() {
  Log::Info("ZukanScript Start");
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(sound->BGM_zukan);
  // Sets the views and tabs to a known state without the switch sound, as no tab was pressed.
  ShowWumbleScrollView(false);
  Show(DetailPanel, false);
  Show(PictureLogo, false);
  // Counts wumbles, not finds: one found five times adds 1.
  FoundValue = 0;
  for (int32_t no = 1; no <= COUNTED_WUMBLES; ++no)
    if (ZukanBoxInfo::FoundCount(no) >= 1) ++FoundValue;
  // The text may sit on the object itself or on its child "Text".
  if (GameObject* complete = CompleteLevel.get())
    SetText(complete->GetComponent<ui::Text>() ? complete : complete->FindChild("Text"),
            CompletionText(FoundValue));
  if (AdManager* ads = AdManager::Instance()) ads->ShowBanner();
}

// Whole-number division drops the fraction, so 100% appears only with all 36: 35 gives 3500 / 36 =
// 97, and 1 gives 2.
std::string ZukanScript::CompletionText(int32_t foundValue) {
  return fmt::format("{}%", foundValue * 100 / COUNTED_WUMBLES);
}

// One press of the back key closes one thing, the innermost first, and only with the wumble list
// showing does it leave for "Main". A press while the finger turns the model is used up without
// effect, since DeleteWumble then refuses. The album is asked first whether it closed something of
// its own; without an albumBack, or when that returns false, the wumble list comes back.
void ZukanScript::Update() {
  if (Engine::Get().input.BackPressed()) {
    if (wumbleNow) {
      DeleteWumble();
    } else if (DumpShown(FoodScrollView)) {
      ShowWumbleScrollView(true);
    } else if (DumpShown(AlbumPanel)) {
      if (!albumBack || !albumBack()) ShowWumbleScrollView(true);
    } else if (SystemManager* system = SystemManager::Instance()) {
      system->ChangeScean("Main");
    }
  }
  DressNextBox();
}

// Unlike the back key, this changes the scene in one press, whatever is open and even when
// DeleteWumble refuses.
void ZukanScript::BackScene() {
  DeleteWumble();
  if (SystemManager* system = SystemManager::Instance()) system->ChangeScean("Main");
}

// Showing one view hides the other two here, and all three tabs are placed again, so the result
// does not depend on which view was open before. The chosen tab stands 10 units further left (x
// -25) than the others (x -15).
void ZukanScript::ShowWumbleScrollView(bool _sound) {
  if (_sound) PlaySwitch();
  Show(WumbleScrollView, true);
  Show(FoodScrollView, false);
  Show(AlbumPanel, false);
  PlaceTab(AlbumTab, TAB_BEHIND, ALBUM_TAB_BEHIND);
  PlaceTab(WumbleTab, TAB_FRONT, {-25.0f, 20.0f});
  PlaceTab(FoodTab, TAB_BEHIND, {-15.0f, -140.0f});
  // The food tab goes to the front of the sibling order, so the wumble tab comes after it;
  // ShowFoodScrollView does the reverse.
  if (GameObject* tab = FoodTab.get()) tab->SetAsFirstSibling();
}

void ZukanScript::ShowFoodScrollView(bool _sound) {
  if (_sound) PlaySwitch();
  Show(FoodScrollView, true);
  Show(WumbleScrollView, false);
  Show(AlbumPanel, false);
  PlaceTab(AlbumTab, TAB_BEHIND, ALBUM_TAB_BEHIND);
  PlaceTab(FoodTab, TAB_FRONT, {-25.0f, -140.0f});
  PlaceTab(WumbleTab, TAB_BEHIND, {-15.0f, 20.0f});
  if (GameObject* tab = WumbleTab.get()) tab->SetAsFirstSibling();
}

// Follows the same pattern as the other two, but leaves the sibling order of the tabs alone.
void ZukanScript::ShowAlbumView(bool _sound) {
  if (_sound) PlaySwitch();
  Show(AlbumPanel, true);
  Show(WumbleScrollView, false);
  Show(FoodScrollView, false);
  PlaceTab(AlbumTab, TAB_FRONT, ALBUM_TAB_FRONT);
  PlaceTab(WumbleTab, TAB_BEHIND, {-15.0f, 20.0f});
  PlaceTab(FoodTab, TAB_BEHIND, {-15.0f, -140.0f});
}

// Swaps the list for the detail view and fills it for wumble No. The old model is destroyed and
// its handle emptied before the new copy is made, so wumbleNow never points at a model on its way
// out. No check of the found count is made here: ZukanBoxInfo::DisplayDetail does that before it
// calls.
void ZukanScript::DisplayWumble(int32_t No) {
  ossanNo = No;
  Log::Infof("ossanNo = {}を表示", No);
  Show(DetailPanel, true);
  Show(WumbleScrollView, false);
  // A second opening replaces the model shown.
  if (GameObject* old = wumbleNow.get()) Destroy(*old);
  wumbleNow = {};
  if (const GameObject* original = wumbleModelData.get()) {
    GameObject& model = gameObject().GetWorld().Instantiate(*original, detailStand.get());
    if (ChangeTex* looks = ChangeTex::Instance()) looks->SelectTextureFor2DCamera(model, No);
    // Faces the viewer at 180 degrees, the heading to which the turntable also returns a released
    // model.
    model.transform.SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    wumbleNow = model.Handle();
  }
  // Not padded as in the list: wumble 7 reads "No.7" here and "No.007" on its box.
  wumbleName = fmt::format("No.{} {}", No, GetWumbleName(No));
  GameObject* panel = DetailPanel.get();
  if (panel) {
    SetText(panel->FindChild("BackFrame/WumbleName/NameText"), wumbleName);
    SetText(panel->FindChild("BackFrame/BaseCaption/WumbleCaptionText"), GetWumbleCaption(No));
  }
  // A heart value that is not a whole number is a fault of the table, caught when it loads.
  const std::string heart = Cell(&WumbleData::heart, No);
  // A heart value of 7 shows as "70 pt", an empty cell as "0 pt".
  const int hearts = heart.empty() ? 0 : std::atoi(heart.c_str());
  if (ui::Text* t = heartPointText.get()) t->text = fmt::format("{} pt", hearts * 10);
  if (ui::Text* t = findCountText.get()) t->text = fmt::format("{}", ZukanBoxInfo::FoundCount(No));
  if (ui::Text* t = firstFoundText.get()) {
    const SettingsStore& store = Engine::Get().store();
    t->text = FirstFoundLine(FirstFoundDay(store, No), store.GetInt(DataManager::KEY_LANGUAGE));
  }
  // With the tabs hidden no other view can be chosen by tab over the detail view. DeleteWumble
  // brings them back.
  Show(WumbleTab, false);
  Show(FoodTab, false);
  Show(AlbumTab, false);
}

// Refuses while the turntable is in use, so a press on the model cannot also close the view, and
// does nothing when no model is shown, so BackScene can call it at any time. It leads back to the
// wumble list, the view from which boxes are opened.
void ZukanScript::DeleteWumble() {
  const SlideRotateWumble* turntable = slideRotateWumble.get();
  if ((turntable && turntable->isSlide) || !wumbleNow) return;
  Show(DetailPanel, false);
  Show(WumbleScrollView, true);
  if (GameObject* model = wumbleNow.get()) Destroy(*model);
  wumbleNow = {};
  Log::Info("削除");
  Show(WumbleTab, true);
  Show(FoodTab, true);
  Show(AlbumTab, true);
}

std::string ZukanScript::GetWumbleName(int32_t num) { return ZukanBoxInfo::WumbleName(num); }

std::string ZukanScript::GetWumbleCaption(int32_t num) {
  return ConvertLineFeedText(SystemManager::StringTranslationText(
      Cell(&WumbleData::captionJa, num), Cell(&WumbleData::captionEn, num), Cell(&WumbleData::captionTw, num),
      Cell(&WumbleData::captionCn, num)));
}

// There is no escape for a slash that is meant as one: "1/2" comes out on two lines.
std::string ZukanScript::ConvertLineFeedText(const std::string& _text) {
  std::string out = _text;
  std::replace(out.begin(), out.end(), '/', '\n');
  return out;
}

// Called from the box's Start. The box is held by reference only, and DressNextBox skips it if it
// has gone by its turn.
void ZukanScript::RequestDress(ZukanBoxInfo& box) { dressQueue.emplace_back(&box); }

void ZukanScript::DressNextBox() {
  // The page shown comes first, then its neighbours, as a flick would bring
  // them; within a page, from the top left.
  const auto* snap = WumbleScrollView ? WumbleScrollView->GetComponent<ScrollSnap>() : nullptr;
  const int shown = snap ? snap->index : 0;
  size_t best = dressQueue.size();
  int bestDistance = std::numeric_limits<int>::max();
  for (size_t i = 0; i < dressQueue.size(); ++i) {
    const ZukanBoxInfo* box = dressQueue[i].get();
    if (!box) continue;
    const GameObject* page = box->gameObject().Parent();
    const int pageNo = page ? page->SiblingIndex() : 0;
    // The page outweighs the place within it as long as a page has fewer than 1000 boxes. With
    // page 1 shown, box 12 of page 1 scores 12 and box 0 of page 2 scores 1000, so the shown page
    // is finished first.
    const int distance = std::abs(pageNo - shown) * 1000 + box->gameObject().SiblingIndex();
    // The strict comparison lets the earlier request win a tie, such as the same place on the
    // pages left and right of the one shown.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  // No entry has a living box any more, so what is left are dead references and all of them can
  // go.
  if (best == dressQueue.size()) {
    dressQueue.clear();
    return;
  }
  ZukanBoxInfo* box = dressQueue[best].get();
  // Taken out before the dressing, so a request is served once. The erase drops the reference, not
  // the box.
  dressQueue.erase(dressQueue.begin() + static_cast<std::ptrdiff_t>(best));
  box->DressModel();
}

void ZukanScript::RegisterMethods(MethodTable<ZukanScript>& t) {
  t.Add("BackScene", &ZukanScript::BackScene);
  t.Add("ShowWumbleScrollView", &ZukanScript::ShowWumbleScrollView);
  t.Add("ShowFoodScrollView", &ZukanScript::ShowFoodScrollView);
  t.Add("ShowAlbumView", &ZukanScript::ShowAlbumView);
  t.Add("DisplayWumble", &ZukanScript::DisplayWumble);
  t.Add("DeleteWumble", &ZukanScript::DeleteWumble);
}

void ZukanScript::RemapReferences(const ReferenceMap& map) {
  map.Remap(heartPointText);
  map.Remap(findCountText);
  map.Remap(firstFoundText);
  map.Remap(slideRotateWumble);
  // A handle added to the header needs a place in this list as well.
  for (ObjectHandle* h :
       {&wumbleNow, &wumbleModelData, &DetailPanel, &PictureLogo, &WumbleScrollView, &FoodScrollView,
        &WumbleTab, &FoodTab, &CompleteLevel, &WumbleClearGroup, &detailStand, &AlbumPanel, &AlbumTab})
    map.Remap(*h);
}
