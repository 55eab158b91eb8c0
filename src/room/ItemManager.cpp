/*
 * Runs the room's item window and the waits of its normal items. The flags canUseCompass and
 * canUseWand are cleared by the reset methods and set again by CheckItemState, which compares the
 * stamps kept in TimeManager with the clock. The Use methods read those flags: a compass is aimed
 * at once through PointCompass, while a wand only starts a video or text rows. The cast itself
 * comes later and by name, RainbowMagic first and then RandamMaigic, which draws a magic and hands
 * it to CastMagic. The other managers are looked up at each use and may be null.
 */
#include "room/ItemManager.h"

#include "creatures/CharacterMotion.h"
#include "creatures/GodFloatSky.h"
#include "creatures/WumbleManager.h"
#include "online/AdManager.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "presentation/SoundManager.h"
#include "presentation/SystemManager.h"
#include "room/MoveCamera.h"
#include "state/ComfortSettings.h"
#include "state/DataManager.h"
#include "state/DumpSection.h"
#include "story/TextManager.h"
#include "world/TimeManager.h"

#include <fmt/format.h>

#include <algorithm>

using namespace platform;

namespace {

constexpr vec4 WHITE{1.0f};
constexpr vec4 GREY{0.5f, 0.5f, 0.5f, 1.0f};

// UTC clock time, not game time, so MagicTimeSpeed cannot stretch or shorten a wait. The clock can
// still be set back, which CheckItemState handles.
int64_t NowTicks() { return Engine::Get().clock().UtcNowTicks(); }

// Whole seconds from a stamp to now.
int64_t SecondsSince(int64_t ticks) { return (NowTicks() - ticks) / TICKS_PER_SECOND; }

// Read from the store at each call, so a change of language shows in the next label written.
int LanguageNo() { return Engine::Get().store().GetInt(DataManager::KEY_LANGUAGE); }

// Takes a pointer to member, so a caller can name a sound without first fetching the manager and
// testing it for null.
void PlaySE(SoundClip SoundManager::*slot) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(sound->*slot);
}

void ShowRows(int32_t first, int32_t last) {
  if (TextManager* texts = TextManager::Instance()) texts->DisplayText(first, last);
}

// Leaves the window alone: UseCompass and UseWand return right after it, before their own closing
// call, so the player stays in the item window.
void ShowNotReady() {
  if (TextManager* texts = TextManager::Instance()) texts->DirectDeisplayText(ItemManager::NOT_READY_TEXT);
  PlaySE(&SoundManager::SE_duck0);
}

void Tint(const Ref<ui::Image>& image, vec4 color) {
  if (ui::Image* i = image.get()) i->color = color;
}

}  // namespace

// ------------------------------------------------------------ the pointer

void PointToWumble::Update() {
  // Without a target the pointer keeps its last rotation and its renderer is left as it was;
  // nothing in this method switches the renderer off again.
  GameObject* target = targetWumble.get();
  if (!target) return;
  if (MeshRenderer* r = pointerRenderer.get())
    if (!r->Enabled()) r->SetEnabled(true);
  gameObject().transform.LookAt(target->transform.Position());
}

void PointToWumble::RemapReferences(const ReferenceMap& map) {
  map.Remap(targetWumble);
  map.Remap(pointerRenderer);
}

// ------------------------------------------------------------ life

void ItemManager::Awake() {
  AddDumpSection<ItemManager>(*this, "items", [](const ItemManager& m) {
    nlohmann::json j;
    j["canUseCompass"] = m.canUseCompass;
    j["canUseWand"] = m.canUseWand;
    j["isUseAdCompass"] = m.isUseAdCompass;
    j["itemWindowShown"] = DumpShown(m.ItemWindow);
    j["compassShown"] = DumpShown(m.CompassObj);
    const GameObject* compass = m.CompassObj.get();
    const auto* pointer = compass ? compass->GetComponent<PointToWumble>() : nullptr;
    const GameObject* target = pointer ? pointer->targetWumble.get() : nullptr;
    // JSON null marks a compass without a target, which an empty string could not tell from a
    // target with an empty name.
    j["compassTarget"] = target ? nlohmann::json(target->name) : nlohmann::json();
    j["compassLabel"] = m.compassTimerText ? m.compassTimerText->text : std::string();
    j["wandLabel"] = m.wandTimerText ? m.wandTimerText->text : std::string();
    j["compassReady"] = m.compassBtn && m.compassBtn->Interactable();
    j["wandReady"] = m.wandBtn && m.wandBtn->Interactable();
    j["wandVideoIcon"] = DumpShown(m.wandVideoIcon);
    j["compassBadge"] = DumpShown(m.btnCompassBudge);
    j["wandBadge"] = DumpShown(m.wandBadge);
    j["rainbowShown"] = DumpShown(m.RainbowScreen);
    return j;
  });
  // The gold items never wait.
  if (ui::Button* b = goldCompassBtn.get()) b->SetInteractable(true);
  if (ui::Button* b = goldWandBtn.get()) b->SetInteractable(true);
}

// The section registered in Awake works on this very object, so it has to go before the object
// does.
void ItemManager::OnDestroy() { Engine::Get().RemoveDumpSection("items"); }

void ItemManager::Update() {
  timer += Engine::Get().time.unscaledDeltaTime;
  // Subtracting 1 instead of setting 0 keeps the remainder, so the checks do not drift. There is
  // one check a frame at most: after a frame of 3.5 s the timer goes to 2.5, and the next two
  // frames make up the other checks.
  if (timer > 1.0f) {
    timer -= 1.0f;
    CheckItemState();
  }
}

// ------------------------------------------------------------ helpers

bool ItemManager::ShownNow(const ObjectHandle& o) {
  // A handle that leads to no object counts as hidden, so CompassShown() is also false when there
  // is no compass.
  const GameObject* g = o.get();
  return g && g->ActiveSelf();
}

// Touches the object only on a real change, so the check that runs every second does not activate
// it over and over.
void ItemManager::SetShown(const ObjectHandle& o, bool shown) {
  if (GameObject* g = o.get())
    if (g->ActiveSelf() != shown) g->SetActive(shown);
}

bool ItemManager::CompassShown() const { return ShownNow(CompassObj); }

WeightTable<ItemManager::MagicType, int> ItemManager::MagicWeights() {
  // The weights add up to 120, so they are not percentages: Snacks has 30 of 120, a quarter, and
  // Slow 5 of 120, about 4%.
  return {{MagicType::Snacks, 30}, {MagicType::Slow, 5}, {MagicType::Quick, 20},
          {MagicType::Small, 5},   {MagicType::Big, 30}, {MagicType::ManySnacks, 20},
          {MagicType::Biggest, 10}};
}

const char* ItemManager::MagicName(MagicType type) {
  switch (type) {
    case MagicType::Snacks:
      return "Snacks";
    case MagicType::Slow:
      return "Slow";
    case MagicType::Quick:
      return "Quick";
    case MagicType::Small:
      return "Small";
    case MagicType::Big:
      return "Big";
    case MagicType::ManySnacks:
      return "ManySnacks";
    case MagicType::Biggest:
      return "Biggest";
  }
  // Reached only by a number outside the enum. With no default above, the compiler can warn when a
  // new magic has no name.
  return "?";
}

std::string ItemManager::CompassLabelText(CompassLabel label, int languageNo) {
  struct Words {
    const char *ja, *en, *tw, *cn;
  };
  // The rows must stay in the order of CompassLabel, whose number is the index: Ready is 2 and
  // picks the third row, which gives "Use" in English.
  static constexpr Words kWords[] = {
      {"未出現", "Not yet", "沒出現", "没出现"},
      {"使用中", "In use", "在使用中", "在使用中"},
      {"つかう", "Use", "使用", "使用"},
  };
  const Words& w = kWords[static_cast<int>(label)];
  switch (languageNo) {
    case 1:
      return w.ja;
    case 3:
      return w.tw;
    case 4:
      return w.cn;
    default:
      return w.en;
  }
}

std::string ItemManager::CountdownText(int seconds) {
  // Minutes are not folded into hours: 125 gives "02:05", 900 gives "15:00" and 3600 would give
  // "60:00".
  return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
}

// ------------------------------------------------------------ the state check

void ItemManager::CheckItemState() {
  WumbleManager* wumbles = WumbleManager::Instance();
  TimeManager* time = TimeManager::Instance();
  const int lang = LanguageNo();
  auto setCompassLabel = [&](const std::string& s) {
    if (ui::Text* t = compassTimerText.get()) t->text = s;
  };

  // 1. Is the normal compass ready?
  bool compassReady = false;
  // Once set, the flag holds until ResetCompassTimer, so a ready compass stays ready even if the
  // room empties meanwhile.
  if (canUseCompass) {
    compassReady = true;
  } else if (!wumbles || wumbles->countUp < 60.0f) {
    // Also taken without a WumbleManager, which is why the next branch may use wumbles without a
    // null test.
    setCompassLabel(CompassLabelText(CompassLabel::NotYet, lang));
  } else {
    // Without a TimeManager the elapsed time stays 0 and the compass does not become ready; the
    // wand below takes the opposite default.
    int64_t e = time ? SecondsSince(time->lastCompassTimeLong) : 0;
    // A clock set back puts the wait's start ahead of now: it starts again
    // from now rather than lasting as long as the clock went back.
    if (e < 0) {
      ResetCompassTimer();
      e = 0;
    }
    const bool roomHasWumbles = ShownNow(wumbles->apperMark);
    // The countdown shows only while the compass is hidden and the mark is up: 5 s into the wait
    // it reads "00:15". Otherwise the label says "In use", whatever time is left.
    if (e < COMPASS_USE_INTERVAL) {
      if (!CompassShown() && roomHasWumbles)
        setCompassLabel(CountdownText(COMPASS_USE_INTERVAL - static_cast<int>(e)));
      else
        setCompassLabel(CompassLabelText(CompassLabel::InUse, lang));
    } else if (!CompassShown() && roomHasWumbles) {
      // Time alone is not enough. If 20 s have passed but the compass still shows or the mark is
      // down, neither branch runs: the label keeps its last text and the next check tries again.
      canUseCompass = true;
      compassReady = true;
    }
  }

  // 2. Its button follows.
  if (ui::Button* b = compassBtn.get()) {
    // The button's own state serves as the memory of the last check, so colours, text and badge
    // are set only when readiness changes.
    if (compassReady && !b->Interactable()) {
      b->SetInteractable(true);
      if (ui::Text* t = compassTimerText.get()) {
        t->color = brownColor;
        t->text = CompassLabelText(CompassLabel::Ready, lang);
      }
      Tint(compassImage, WHITE);
      SetShown(btnCompassBudge, true);
    } else if (!compassReady && b->Interactable()) {
      // The picture is not greyed here; OpenCloseItemWindow tints it by canUseCompass at each
      // opening.
      b->SetInteractable(false);
      if (ui::Text* t = compassTimerText.get()) t->color = WHITE;
      SetShown(btnCompassBudge, false);
    }
  }

  // 3. The normal wand, while it waits.
  if (!canUseWand) {
    // Without a TimeManager the whole wait counts as over, so the wand becomes ready at once.
    int64_t e = time ? SecondsSince(time->lastWandTimeLong) : WAND_USE_INTERVAL;
    if (e < 0) {  // the clock was set back, as for the compass
      ResetWandTimer();
      e = 0;
    }
    if (e < WAND_USE_INTERVAL) {
      if (ui::Text* t = wandTimerText.get()) t->text = CountdownText(WAND_USE_INTERVAL - static_cast<int>(e));
      // The video icon is shown only while the wand is ready, so finding it here means a new wait
      // has just begun: the button, colour and badge are turned back once, while the countdown
      // above is written at every check.
      if (ShownNow(wandVideoIcon)) {
        SetShown(wandVideoIcon, false);
        if (ui::Button* b = wandBtn.get()) b->SetInteractable(false);
        if (ui::Text* t = wandTimerText.get()) t->color = WHITE;
        SetShown(wandBadge, false);
      }
    } else {
      // From here on the whole block is skipped until ResetWandTimer clears the flag. The
      // countdown text is emptied because the video icon now marks the wand as ready.
      canUseWand = true;
      SetShown(wandVideoIcon, true);
      if (ui::Button* b = wandBtn.get()) b->SetInteractable(true);
      if (ui::Text* t = wandTimerText.get()) {
        t->color = brownColor;
        t->text.clear();
      }
      Tint(wandImage, WHITE);
      SetShown(wandBadge, true);
    }
  }
}

// ------------------------------------------------------------ the window

void ItemManager::OpenCloseItemWindow(bool isOpen) {
  GameObject* window = ItemWindow.get();
  if (!window) {
    Log::Error("ItemWindowがありません");
    return;
  }
  window->SetActive(isOpen);
  RoomMainPanel* main = RoomMainPanel::Find();
  AdManager* ads = AdManager::Instance();
  Camera* camera = Camera::Main(gameObject().GetWorld());
  BlurEffect* blur = camera ? camera->GetComponent<BlurEffect>() : nullptr;
  if (isOpen) {
    // The window's own dimming, or that of its "Dim" backdrop.
    GameObject* dim = window->GetComponent<ui::Image>() ? window : window->FindChild("Dim");
    if (dim) StartCoroutine(SystemManager::FadeBlack(dim->Handle(), 0.3f, 0.8f, true));
    if (ui::ScrollRect* list = itemScrollView.get()) {
      SystemManager::PopUpPanel(list->gameObject(), true);
      // Any scrolling left from the last visit is stopped first, or it could carry the list away
      // from the top, which is position 1.
      list->StopMovement();
      list->SetVerticalNormalizedPosition(1.0f);
    }
    PlaySE(&SoundManager::SE_sendMessage);
    Tint(compassImage, canUseCompass ? WHITE : GREY);
    Tint(wandImage, canUseWand ? WHITE : GREY);
    Tint(goldCompassImage, WHITE);
    Tint(goldWandImage, WHITE);
    if (main && ShownNow(main->MovieWindowField()) && ads) ads->ShowMovieWindow();
    if (main) SetShown(main->MainPanelField(), false);
    if (blur) blur->SetEnabled(true);
    if (ads) ads->HideBanner();
  } else {
    // Closing restores the main panel, the blur and the banner without asking whether the window
    // was open, so a repeated close asks for the same state again.
    if (main) SetShown(main->MainPanelField(), true);
    if (blur) blur->SetEnabled(false);
    if (ads) ads->ShowBanner();
  }
}

void ItemManager::HideItemWindow() { OpenCloseItemWindow(false); }

// ------------------------------------------------------------ the compass

void ItemManager::PointCompass(const std::shared_ptr<Material>& material) {
  WumbleManager* wumbles = WumbleManager::Instance();
  GameObject* compass = CompassObj.get();
  if (!wumbles || !compass || wumbles->activeWumbleList.empty()) return;
  auto* pointer = compass->GetComponent<PointToWumble>();
  if (!pointer) {
    Log::Error("CompassObjにPointToWumbleがありません");
    return;
  }
  // The target is set before the compass is activated, so the pointer has something to look at
  // from its first update. A null material leaves the present one in place.
  pointer->targetWumble = wumbles->activeWumbleList.front();
  compass->SetActive(true);
  if (MeshRenderer* r = pointer->pointerRenderer.get())
    if (material) r->sharedMaterial = material;
}

void ItemManager::UseCompass() {
  // The order of the tests matters: a compass that is not ready leaves the window open, and the
  // later returns close it but do not restart the wait, so a press that finds no wumble costs the
  // player nothing.
  if (!canUseCompass) {
    ShowNotReady();
    return;
  }
  OpenCloseItemWindow(false);
  if (CompassShown()) return;
  WumbleManager* wumbles = WumbleManager::Instance();
  if (!wumbles || wumbles->activeWumbleList.empty()) {
    ShowRows(78, 78);
    return;
  }
  PointCompass(compass_mat_normal);
  isUseAdCompass = true;
  ResetCompassTimer();
  PlaySE(&SoundManager::SE_level_up);
}

// Asks for no flag, and neither restarts the normal compass's wait nor sets isUseAdCompass. While
// a compass already shows, whichever item started it, only the window closes.
void ItemManager::UseGoldCompass() {
  OpenCloseItemWindow(false);
  if (CompassShown()) return;
  WumbleManager* wumbles = WumbleManager::Instance();
  if (!wumbles || wumbles->wumbleValueNow == 0 || wumbles->activeWumbleList.empty()) {
    ShowRows(78, 78);
    return;
  }
  PointCompass(compass_mat_gold);
  PlaySE(&SoundManager::SE_level_up);
}

// ------------------------------------------------------------ the wands

namespace {
bool TimedMagicRunning() {
  const TimeManager* time = TimeManager::Instance();
  // 0 stands for no timed magic; without a TimeManager none counts as running.
  return time && time->magicalTimeNo != 0;
}
}  // namespace

void ItemManager::UseWand() {
  // Tested before readiness, so during a timed magic the player gets row 76 rather than the "not
  // ready" message.
  if (TimedMagicRunning()) {
    ShowRows(76, 76);
    OpenCloseItemWindow(false);
    return;
  }
  if (!canUseWand) {
    ShowNotReady();
    return;
  }
  if (AdManager* ads = AdManager::Instance()) {
    // Set before the video starts, so that the reward is known to be the wand's. Nothing is cast
    // here and canUseWand stays true; the wait restarts only in RandamMaigic.
    ads->rewardType = RewardType::Wand;
    ads->ShowVideo();
  }
  OpenCloseItemWindow(false);
}

void ItemManager::UseGoldWand() {
  if (TimedMagicRunning()) {
    ShowRows(76, 76);
    OpenCloseItemWindow(false);
    return;
  }
  OpenCloseItemWindow(false);
  // Only starts the rows and casts nothing itself; canUseWand is neither read nor changed.
  ShowRows(80, 83);
}

void ItemManager::RainbowMagic() {
  if (GameObject* rainbow = RainbowScreen.get()) ComfortSettings::RevealOverlay(*rainbow);
  if (SoundManager* sound = SoundManager::Instance()) {
    sound->PlaySE(sound->SE_god);
    sound->PauseBGM();
  }
}

void ItemManager::RandamMaigic() {
  SetShown(RainbowScreen, false);
  if (SoundManager* sound = SoundManager::Instance()) sound->PauseBGM();
  // The wait counts from the draw, not from the press of the button. This method does not know
  // which wand led to it, so it restarts the normal wand's wait in either case.
  ResetWandTimer();
  const MagicType type = ProbabilityCalclator::DetermineFromDict(MagicWeights());
  Log::Info(MagicName(type));
  CastMagic(type);
}

void ItemManager::CastMagic(MagicType type) {
  TimeManager* time = TimeManager::Instance();
  // The codes are not the enum's values and cannot be replaced by a cast: Biggest is 6 in the enum
  // but has code 5. The two food magics act at once and pass no code.
  auto timed = [time](int32_t code) {
    if (time) time->UpdateMagicalTime(code);
  };
  switch (type) {
    case MagicType::Snacks:
      ShowRows(84, 86);
      MagicFood(50);
      break;
    case MagicType::ManySnacks:
      ShowRows(87, 89);
      MagicFood(100);
      break;
    case MagicType::Slow:
      timed(1);
      ShowRows(90, 93);
      MagicTimeSpeed(0.5f);
      break;
    case MagicType::Quick:
      timed(2);
      ShowRows(94, 97);
      MagicTimeSpeed(3.0f);
      break;
    case MagicType::Small:
      timed(3);
      ShowRows(98, 101);
      MagicScale(0.4f);
      break;
    case MagicType::Big:
      timed(4);
      ShowRows(102, 106);
      MagicScale(5.0f);
      break;
    case MagicType::Biggest:
      timed(5);
      ShowRows(107, 111);
      MagicScale(20.0f);
      break;
  }
}

// ------------------------------------------------------------ timers

void ItemManager::ResetCompassTimer() {
  // The flag is cleared even without a TimeManager; only the stamp is then left out.
  canUseCompass = false;
  if (TimeManager* time = TimeManager::Instance()) time->lastCompassTimeLong = NowTicks();
}

void ItemManager::ResetWandTimer() {
  canUseWand = false;
  // One reading serves both the running game and the store, so the two stamps agree. Saving at
  // once lets the wait survive if the app ends soon after.
  const int64_t now = NowTicks();
  if (TimeManager* time = TimeManager::Instance()) time->lastWandTimeLong = now;
  SettingsStore& store = Engine::Get().store();
  store.SetString(DataManager::lastWandTimeData, FormatTicks(now));
  store.Save();
}

// ------------------------------------------------------------ effects

void ItemManager::MagicTimeSpeed(float value) {
  // The camera keeps its real-time pace: it divides its speeds by this.
  if (Camera* camera = Camera::Main(gameObject().GetWorld()))
    for (GameObject* o = &camera->gameObject(); o; o = o->Parent())
      if (auto* move = o->GetComponent<MoveCamera>()) {
        // The search climbs from the camera through its parents, since the MoveCamera may sit on
        // an object above it, and stops at the first one found. As the camera divides by this
        // value, it must not be 0: at 0.5 its speeds double to balance the halved time scale.
        move->timeSpeed = value;
        break;
      }
  Engine::Get().time.timeScale = value;
  if (SoundManager* sound = SoundManager::Instance())
    if (AudioSource* bgm = sound->audioBGM.get()) bgm->pitch = value;
}

void ItemManager::MagicScale(float value) {
  WumbleManager* wumbles = WumbleManager::Instance();
  if (!wumbles) return;
  wumbles->wumbleScale = value;
  for (const ObjectHandle& h : wumbles->activeWumbleList) {
    GameObject* w = h.get();
    if (!w) continue;
    vec3 p = w->transform.Position();
    // Pulls the wumble inside the room's bounds before it is resized: one at x 9.2 moves to 7. The
    // old height is dropped, as GroundBelow supplies a new position for this x and z.
    p.x = std::clamp(p.x, -7.0f, 7.0f);
    p.z = std::clamp(p.z, -8.5f, 7.5f);
    w->transform.SetPosition(WumbleManager::GroundBelow(p.x, p.z));
    // The god in its god form keeps its own size whatever the magic.
    const bool god = w->GetComponent<GodFloatSky>() != nullptr;
    w->transform.SetLocalScale(vec3(god ? WumbleManager::GOD_FORM_SCALE : value));
    // Has to follow the new scale, since the fit depends on the size the wumble now has.
    WumbleManager::FitUnderCeiling(*w);
    if (auto* motion = w->GetComponent<CharacterMotion>()) {
      // Exact comparison works because CastMagic passes these same literals; a value such as 4.9
      // leaves the hearts alone. Each call multiplies anew, so two calls with 5 turn 10 hearts
      // into 40, and a later return to 1 does not take them back.
      if (value == 5.0f) motion->myWumbleHeart *= 2;
      if (value == 20.0f) motion->myWumbleHeart *= 3;
    }
  }
}

void ItemManager::MagicFood(int32_t value) {
  if (TimeManager* time = TimeManager::Instance()) time->CreateFood(value);
}

// ------------------------------------------------------------ engine glue

void ItemManager::RemapReferences(const ReferenceMap& map) {
  // Lists every handle and Ref member of the class, so a new one belongs here too. The two compass
  // materials are shared pointers, not scene references, and are left out.
  map.Remap(CompassObj);
  map.Remap(ItemWindow);
  map.Remap(compassImage);
  map.Remap(wandImage);
  map.Remap(goldCompassImage);
  map.Remap(goldWandImage);
  map.Remap(RainbowScreen);
  map.Remap(compassBtn);
  map.Remap(wandBtn);
  map.Remap(goldCompassBtn);
  map.Remap(goldWandBtn);
  map.Remap(compassTimerText);
  map.Remap(wandTimerText);
  map.Remap(wandVideoIcon);
  map.Remap(btnCompassBudge);
  map.Remap(wandBadge);
  map.Remap(itemScrollView);
}

void ItemManager::RegisterMethods(MethodTable<ItemManager>& t) {
  // The strings are what callers by name use, RainbowMagic and RandamMaigic among them from the
  // text rows, so a spelling changed here must change there as well. RandamMaigic is private yet
  // can be reached this way.
  t.Add("OpenCloseItemWindow", &ItemManager::OpenCloseItemWindow);
  t.Add("HideItemWindow", &ItemManager::HideItemWindow);
  t.Add("UseCompass", &ItemManager::UseCompass);
  t.Add("UseGoldCompass", &ItemManager::UseGoldCompass);
  t.Add("UseWand", &ItemManager::UseWand);
  t.Add("UseGoldWand", &ItemManager::UseGoldWand);
  t.Add("ResetCompassTimer", &ItemManager::ResetCompassTimer);
  t.Add("ResetWandTimer", &ItemManager::ResetWandTimer);
  t.Add("RainbowMagic", &ItemManager::RainbowMagic);
  t.Add("RandamMaigic", &ItemManager::RandamMaigic);
  t.Add("MagicTimeSpeed", &ItemManager::MagicTimeSpeed);
  t.Add("MagicScale", &ItemManager::MagicScale);
  t.Add("MagicFood", &ItemManager::MagicFood);
}
