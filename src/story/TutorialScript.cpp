/*
 * Runs the tutorial as a set of short steps, started by name, by timers, by tween endings or by
 * one another. A step typically puts up a range of text rows, moves the view and shows or hides
 * objects, then leaves the next move to whatever it started. The view is steered through the
 * TutorialMoveCamera on the camera rig: steps choose its aim, pin it or lift its blocks. Order
 * matters, because CreateHaramaki makes the object later steps find as "WUMBLE", and CreateGod
 * fills the GOD handle that LookBackWumble and DeleteGod use. Finishing and skipping share one
 * ending, which loads the main scene.
 */
#include "story/TutorialScript.h"

#include "creatures/CharacterMotion.h"
#include "creatures/GodFigure.h"
#include "creatures/GodFloatSky.h"
#include "creatures/TutorialCharacterMotion.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/ModelRendering.h"
#include "platform/render/Renderers.h"
#include "presentation/Ports.h"
#include "presentation/SoundManager.h"
#include "presentation/TransitionManager.h"
#include "state/DataManager.h"
#include "state/DumpSection.h"
#include "story/TextManager.h"
#include "story/TutorialMoveCamera.h"
#include "story/TutorialTouchManager.h"
#include "world/RoomView.h"

using namespace platform;

namespace {

// The hand's slide demonstration: where it rests and how far it slides (a
// third of the screen's width), and its tween.
constexpr vec3 HAND_REST{60.0f, -100.0f, 0.0f};
// Each slide goes out by this amount and back by the same, so the hand ends where it rested: x
// runs from 60 to -140 and back to 60.
constexpr float HAND_SLIDE = 200.0f;

// An empty handle is passed over, so a step still does the rest of its work when one of its
// objects is not there.
void Show(const ObjectHandle& h, bool on) {
  if (GameObject* o = h.get()) o->SetActive(on);
}

SoundManager* Sound() { return SoundManager::Instance(); }

// Takes the clip's slot in the manager instead of the clip itself, so that the clip is read only
// once the manager is known to exist.
void PlaySE(SoundClip SoundManager::*slot) {
  if (SoundManager* s = Sound()) s->PlaySE(s->*slot);
}

void PlayBGM(SoundClip SoundManager::*slot) {
  if (SoundManager* s = Sound()) s->PlayBGM(s->*slot);
}

TextManager* Text() { return TextManager::Instance(); }

// A step that shows a single row passes its number twice, as in Display(32, 32). Without a text
// manager nothing happens.
void Display(int32_t first, int32_t last) {
  if (TextManager* t = Text()) t->DisplayText(first, last);
}

// The text box's backdrop takes the taps that advance the text; while the
// player must touch the room it lets them through.
void TextTakesTouches(bool on) {
  TextManager* t = Text();
  GameObject* panel = t ? t->NovelPanel.get() : nullptr;
  if (auto* image = panel ? panel->GetComponent<ui::Image>() : nullptr) image->raycastTarget = on;
}

void SetAmbient(float r, float g, float b) {
  if (RenderSettings* settings = RenderSettings::Find(Engine::Get().world))
    settings->ambientLight = vec4(r, g, b, 1.0f);
}

// Looks the object up afresh on each call, so the steps depend on exact names; "WUMBLE" is the
// name CreateHaramaki gives its copy.
GameObject* Named(const char* name) { return Engine::Get().world.Find(name); }

}  // namespace

// ------------------------------------------------------------ lifecycle

void TutorialScript::Awake() {
  // The section reads this object's fields, so OnDestroy has to remove it under the same name,
  // "tutorial".
  AddDumpSection<TutorialScript>(*this, "tutorial", [](const TutorialScript& t) {
    nlohmann::json j;
    j["playCount"] = t.playCount;
    j["GetHeartCount"] = t.GetHeartCount;
    j["isHandTutorial"] = t.isHandTutorial;
    j["isSearchingRoom"] = t.isSearchingRoom;
    j["camPosNo"] = t.camPosNo;
    j["prologue"] = DumpShown(t.ProloguePanel);
    j["skipPanel"] = DumpShown(t.SkipPanel);
    // Without a rig the key "camera" is left out altogether, while "bodyScreen" below is written
    // as null when there is no point to give.
    if (const GameObject* rig = t.MainCameraParent.get()) j["camera"] = DumpVec(rig->transform.Position());
    if (const GameObject* wumble = Engine::Get().world.Find("WUMBLE")) {
      nlohmann::json w = DumpPlacement(*wumble);
      if (const auto* motion = wumble->GetComponent<TutorialCharacterMotion>())
        w["touchCount"] = motion->touchCount;
      // The body is where a tap finds it.
      const GameObject* body = Engine::Get().world.Find("WUMBLE/BODY");
      const auto at = body ? Engine::Get().ScreenPointOf(*body) : std::nullopt;
      w["bodyScreen"] = at ? nlohmann::json::array({at->x, at->y}) : nlohmann::json(nullptr);
      j["wumble"] = std::move(w);
    }
    j["god"] = DumpShown(t.GOD);
    j["holdShown"] = DumpShown(t.Hold);
    j["slideShown"] = DumpShown(t.Slide);
    // Reports only the cantMove block. A camera component that is switched off, as Start leaves
    // it, does not show up here.
    if (const GameObject* rig = t.MainCameraParent.get())
      if (const auto* camera = rig->GetComponent<TutorialMoveCamera>()) j["cameraStopped"] = camera->cantMove;
    // The hearts on screen that are still there to be taken.
    nlohmann::json hearts = nlohmann::json::array();
    if (const TutorialTouchManager* touch = TutorialTouchManager::Instance())
      if (const GameObject* box = touch->HeartBox.get())
        for (const GameObject* h : box->Children()) {
          // A heart already swiped or waiting to be destroyed may still be a child of the box, so
          // both are tested as well as its visibility.
          const auto* life = h->GetComponent<SwipeableHeart>();
          if (h->ActiveInHierarchy() && !h->IsDestroyRequested() && life && !life->Swiped())
            hearts.push_back(DumpPlacement(*h));
        }
    j["hearts"] = std::move(hearts);
    return j;
  });
  Engine& engine = Engine::Get();
  // Read once. TutorialFin tests this copy, so it writes the count only if the stored value was 0
  // at this point.
  playCount = engine.store().GetInt(DataManager::KEY_PLAY_COUNT);
  engine.time.targetFrameRate = 60;
}

// Sets the opening state: prologue shown, room dark, camera and touch components off. FocusWumble
// or StartSearch turns the camera on, EnableTouch the touches; the timer at the end leads to
// StartTutorial.
void TutorialScript::Start() {
  Show(ProloguePanel, true);
  Show(handMark, false);
  SetCameraDefPos();
  if (GameObject* rig = MainCameraParent.get())
    if (auto* camera = rig->GetComponent<TutorialMoveCamera>()) camera->SetEnabled(false);
  if (TutorialTouchManager* touch = TutorialTouchManager::Instance()) touch->SetEnabled(false);
  Show(roomLight, false);
  wlightR = 0.1f;
  wlightG = 0.08f;
  wlightB = 0.05f;
  SetAmbient(wlightR, wlightG, wlightB);
  // This sound keeps on until StartTutorial passes false for the same clip.
  if (SoundManager* s = Sound()) s->PlayStopSE(s->SE_levelup, true);
  Invoke("StartTutorial", 8.8f);
}

// Pans the view after ViewRoom has raised the flag. The yaw starts at 250 and falls by 8 degrees a
// second, so it passes 190 after 60 / 8 = 7.5 seconds.
void TutorialScript::Update() {
  if (!isSearchingRoom) return;
  GameObject* rig = MainCameraParent.get();
  if (!rig) return;
  rig->transform.Rotate(vec3(0.0f, -8.0f * Engine::Get().time.deltaTime, 0.0f));
  float yaw = rig->transform.LocalEulerAngles().y;
  // Angles may come back as negative: a yaw of 250 could read as -110, which would pass the test
  // below on the first frame. Adding 360 gives 250 again.
  if (yaw < 0.0f) yaw += 360.0f;
  if (yaw < 190.0f) {
    // Lowered first, so that the end of the pan is handled once and the default view set next is
    // not turned any further.
    isSearchingRoom = false;
    SetCameraDefPos();
    Display(26, 28);
    PlaySE(&SoundManager::SE_spring5);
    // The delay lets the spring sound be heard before the music sets in.
    Invoke("playBGM", 2.0f);
  }
}

void TutorialScript::OnDestroy() { Engine::Get().RemoveDumpSection("tutorial"); }

// Puts the rig at its default viewpoint and widens the field of view to 60 again, which ViewRoom
// narrows to 15 for the pan.
void TutorialScript::SetCameraDefPos() {
  GameObject* rig = MainCameraParent.get();
  if (!rig) return;
  rig->transform.SetPosition({6.0f, 4.8f, 8.4f});
  rig->transform.SetLocalEulerAngles({11.0f, 214.0f, 0.0f});
  if (Camera* camera = Camera::Main(rig->GetWorld())) camera->fieldOfView = 60.0f;
  // The body the rig follows goes with it, so that the rig stays put when
  // the player is given the camera.
  if (auto* move = rig->GetComponent<TutorialMoveCamera>())
    if (GameObject* target = move->myTargetTransform.get()) {
      target->transform.SetPosition(rig->transform.Position());
      target->transform.SetRotation(rig->transform.Rotation());
    }
}

// ------------------------------------------------------------ the prologue and the controls

void TutorialScript::StartTutorial() {
  // Drops the timer set in Start, so that a call by name before the 8.8 seconds are over does not
  // run the step a second time.
  CancelInvoke("StartTutorial");
  if (SoundManager* s = Sound()) s->PlayStopSE(s->SE_levelup, false);
  Show(ProloguePanel, false);
  PlayBGM(&SoundManager::BGM_zukan);
  Display(0, 3);
  FontSizeDown();
}

void TutorialScript::ShowSkipPanel(bool _open) { Show(SkipPanel, _open); }

// Skipping takes the same way out as finishing, so it too marks the tutorial as played.
void TutorialScript::TutorialSkip() { TutorialFin(); }

void TutorialScript::ShowHint() { Display(127, 127); }

void TutorialScript::ChangeCamPos() {
  // The room's fixed viewpoints, in the room's order.
  const int k = camPosNo % 4;
  // Holds the number, 1 to 4, of the viewpoint now shown, while k is its index. From 0 the calls
  // give 1, 2, 3, 4; then 4 % 4 = 0 leads back to 1.
  camPosNo = k + 1;
  const CameraViewpoint& v = ROOM_VIEWPOINTS[static_cast<size_t>(k)];
  GameObject* rig = MainCameraParent.get();
  if (!rig) return;
  rig->transform.SetLocalPosition(v.position);
  rig->transform.SetLocalEulerAngles(v.eulerAngles);
  if (auto* move = rig->GetComponent<TutorialMoveCamera>())
    if (GameObject* target = move->myTargetTransform.get()) {
      // The target takes the same pose; otherwise the rig would ease back to where the target had
      // been left.
      target->transform.SetLocalPosition(v.position);
      target->transform.SetLocalEulerAngles(v.eulerAngles);
    }
}

// Does nothing until StartSearch has raised isHandTutorial. 2 switches to the slide picture and
// starts the hand's demonstration, 1 goes back to the hold picture with the hand at rest; other
// numbers are ignored.
void TutorialScript::HandMarkMove(int32_t no) {
  if (!isHandTutorial) return;
  if (no == 2) {
    Show(Hold, false);
    Show(Slide, true);
    Display(84, 84);
    horizontalMove();
  } else if (no == 1) {
    Show(Hold, true);
    Show(Slide, false);
    Display(83, 83);
    if (GameObject* hand = handMark.get()) {
      // The slide has to stop before the hand is placed, or the running tween would carry it off
      // its rest position again.
      Engine::Get().tweens.Stop(*hand);
      hand->transform.SetLocalPosition(HAND_REST);
    }
  }
}

// Only puts up the text; the camera's own state is not touched here.
void TutorialScript::StopCameraForTap() { Display(135, 135); }

void TutorialScript::FoundWumble() {
  // The hold is learned: its picture goes with the hand.
  Show(Hold, false);
  Display(29, 31);
  // Undoes what FocusWumble did to the backdrop, so that taps advance the text again.
  TextTakesTouches(true);
}

void TutorialScript::PickWumble_1() { Display(32, 32); }

void TutorialScript::PickWumble_2() { Display(33, 33); }

// Builds the god along with these rows, so that it is there when LookGod turns the view to it.
void TutorialScript::PickWumble_3() {
  Display(34, 39);
  CreateGod();
}

void TutorialScript::Found2ndWumble() {
  TextTakesTouches(true);
  Show(HintBtn, false);
  Show(CamPosBtn, false);
  GameObject* rig = MainCameraParent.get();
  auto* move = rig ? rig->GetComponent<TutorialMoveCamera>() : nullptr;
  GameObject* wumble = move ? move->targetWumble.get() : nullptr;
  // If the rig or the wumble is missing, the distance counts as 0 and the near text is chosen. At
  // 3 units rows 129 to 130 appear; at exactly 2, rows 132 to 133.
  const float distance =
      rig && wumble ? glm::length(rig->transform.Position() - wumble->transform.Position()) : 0.0f;
  if (distance > 2.0f)
    Display(129, 130);
  else
    Display(132, 133);
  Show(handMark, false);
}

void TutorialScript::CompleteMission() { Display(85, 95); }

// Turns the view to the same two points as LookGod, but as a jump and without pinning it. The text
// and the hidden aiming mark come first, so they take effect even when there is no camera
// component.
void TutorialScript::GetAllHeart() {
  Show(handMark, false);
  Display(97, 125);
  if (GameObject* aim = AinimgMark.get())
    if (auto* image = aim->GetComponent<ui::Image>()) image->SetEnabled(false);
  GameObject* rig = MainCameraParent.get();
  auto* move = rig ? rig->GetComponent<TutorialMoveCamera>() : nullptr;
  if (!move) return;
  if (GameObject* look = Named("CamLookPos")) {
    look->transform.SetPosition({2.38f, 3.2f, 0.0f});
    move->targetWumble = look;
  }
  // The pin has to go before the target is placed, since a set camPos would draw the target back
  // to the marker every frame.
  move->camPos = ObjectHandle();
  const vec3 place(1.2f, 3.3f, 0.0f);
  // Target and rig get the same position, so there is no distance left for the rig to ease across.
  if (GameObject* target = move->myTargetTransform.get()) target->transform.SetPosition(place);
  rig->transform.SetPosition(place);
}

// ------------------------------------------------------------ steps named by rows

void TutorialScript::GoHome() {
  Display(5, 25);
  CreateHaramaki();
}

// Makes the tutorial's wumble from the same base model as the god, with its own texture and head.
// Without the model it returns quietly, and later lookups of "WUMBLE" find nothing made here.
void TutorialScript::CreateHaramaki() {
  const GameObject* model = godModel.get();
  if (!model) return;
  World& world = gameObject().GetWorld();
  GameObject& wumble = world.Instantiate(*model, nullptr);
  wumble.name = "WUMBLE";
  wumble.SetActive(true);
  RetextureFigure(wumble, haramakiTex);
  // The model's ordinary motion is looked up and removed before the tutorial's own is added, so
  // the lookup can only find the old one and the figure is not driven by both.
  if (auto* old = wumble.GetComponent<CharacterMotion>()) world.Destroy(*old);
  auto& motion = wumble.AddComponent<TutorialCharacterMotion>();
  motion.myWumbleNo = 1;
  motion.myWumbleHeart = 9;
  motion.myWumblePower = 3;
  AttachPart(wumble, haramakiHead, FIGURE_HEAD_BONE);
  wumble.transform.SetPosition({0.15f, 1.44f, 0.33f});
  wumble.transform.SetEulerAngles({0.0f, 172.0f, 0.0f});
}

void TutorialScript::EntranceLightOn() { Show(entranceLight, true); }

// Swaps the entrance light for the room light and lifts the ambient colour from Start's dark
// values in the same call, red for instance from 0.1 to 0.82.
void TutorialScript::RoomLightOn() {
  Show(roomLight, true);
  Show(entranceLight, false);
  PlaySE(&SoundManager::SE_light);
  wlightR = 0.82f;
  wlightG = 0.65f;
  wlightB = 0.53f;
  SetAmbient(wlightR, wlightG, wlightB);
}

// Enlarges the text and silences the music before the effect plays. The size stays until a step
// such as SpringSound calls FontSizeDown.
void TutorialScript::PotatoSound() {
  FontSizeUp50();
  if (SoundManager* s = Sound()) s->StopBGM();
  PlaySE(&SoundManager::SE_chips);
}

void TutorialScript::HorrorSound() { PlaySE(&SoundManager::SE_horror); }

void TutorialScript::SpringSound() {
  PlaySE(&SoundManager::SE_spring5);
  FontSizeDown();
}

void TutorialScript::pauseBGM() {
  if (SoundManager* s = Sound()) s->PauseBGM();
}

void TutorialScript::stopBGM() {
  if (SoundManager* s = Sound()) s->StopBGM();
}

void TutorialScript::playBGM() { PlayBGM(&SoundManager::BGM_zukan); }

void TutorialScript::playBGM_God() { PlayBGM(&SoundManager::BGM_god); }

// LookGod calls this after 1 second, and the god's music follows 3 seconds later, so it starts
// about 4 seconds after LookGod. The old music is stopped first to leave the effect alone in
// between.
void TutorialScript::GodBGM() {
  Display(40, 85);
  stopBGM();
  PlaySE(&SoundManager::SE_god);
  Invoke("playBGM_God", 3.0f);
}

// The size passes through the text manager's scaling when there is one; otherwise the plain 50 is
// used.
void TutorialScript::FontSizeUp50() {
  if (GameObject* o = NovelText.get())
    if (auto* text = o->GetComponent<ui::Text>()) text->fontSize = Text() ? Text()->ScaledFontSize(50) : 50;
}

void TutorialScript::FontSizeUp40() {
  if (GameObject* o = NovelText.get())
    if (auto* text = o->GetComponent<ui::Text>()) text->fontSize = Text() ? Text()->ScaledFontSize(40) : 40;
}

void TutorialScript::FontSizeDown() {
  if (TextManager* t = Text()) t->ChangeDefaultFontSize();
}

// Starts the pan that Update carries out. It relies on the camera component being off, as Start
// leaves it: switched on, that component would ease the rig away from the pan. Pitch and roll are
// zero, so turning about the rig's own y axis changes only the yaw.
void TutorialScript::ViewRoom() {
  GameObject* rig = MainCameraParent.get();
  if (!rig) return;
  rig->transform.SetPosition({3.0f, 1.92f, 4.8f});
  rig->transform.SetLocalEulerAngles({0.0f, 250.0f, 0.0f});
  if (Camera* camera = Camera::Main(rig->GetWorld())) camera->fieldOfView = 15.0f;
  isSearchingRoom = true;
}

// Hands the camera to the player with "CamLookPos" as its aim. The backdrop must let touches
// through, or it would take the presses meant for the room.
void TutorialScript::FocusWumble() {
  GameObject* rig = MainCameraParent.get();
  if (auto* move = rig ? rig->GetComponent<TutorialMoveCamera>() : nullptr) {
    move->targetWumble = Named("CamLookPos");
    move->SetEnabled(true);
  }
  Show(handMark, true);
  Show(Hold, true);
  TextTakesTouches(false);
}

void TutorialScript::EnableTouch() {
  if (TutorialTouchManager* touch = TutorialTouchManager::Instance()) touch->SetEnabled(true);
}

// Moves two marker objects and gives their handles to the camera, one to look at and one to be
// pinned to. As the camera holds the markers and not fixed points, LookBackWumble can later turn
// the view by moving them.
void TutorialScript::LookGod() {
  GameObject* rig = MainCameraParent.get();
  if (auto* move = rig ? rig->GetComponent<TutorialMoveCamera>() : nullptr) {
    if (GameObject* look = Named("CamLookPos")) {
      look->transform.SetPosition({2.38f, 3.2f, 0.0f});
      move->targetWumble = look;
    }
    if (GameObject* at = Named("CamMovePos")) {
      at->transform.SetPosition({1.2f, 3.3f, 0.0f});
      move->camPos = at;
    }
  }
  if (GameObject* aim = AinimgMark.get())
    if (auto* image = aim->GetComponent<ui::Image>()) image->SetEnabled(false);
  Invoke("GodBGM", 1.0f);
}

// Builds the god at twice the model's size, close to the point LookGod aims at, and keeps it in
// GOD for the steps that turn or remove it.
void TutorialScript::CreateGod() {
  const GameObject* model = godModel.get();
  if (!model) return;
  World& world = gameObject().GetWorld();
  GameObject& god = BuildGodFigure(world, *model, {godHead, godFace, godBody, godHand}, godTex, gold);
  GOD = &god;
  if (auto* old = god.GetComponent<CharacterMotion>()) world.Destroy(*old);
  god.transform.SetLocalScale(vec3(2.0f));
  god.transform.SetPosition({2.2f, 3.23f, 0.2f});
  god.transform.SetEulerAngles({20.0f, -105.0f, 4.0f});
  god.AddComponent<GodFloatSky>().floatValue = 0.05f;
}

void TutorialScript::MoveWumble() {
  if (GameObject* wumble = Named("WUMBLE")) wumble->SendMessage("Move");
}

void TutorialScript::ShowSpray() {
  PlaySE(&SoundManager::SE_delete2);
  GameObject* can = spray.get();
  if (!can) return;
  can->SetActive(true);
  TweenManager& tweens = Engine::Get().tweens;
  TweenOptions rock;
  rock.time = 2.0f;
  rock.ease = Ease::EaseInOutQuad;
  rock.loop = LoopType::PingPong;
  rock.isLocal = true;
  // Rocks back and forth without an end of its own; LookBackWumble later hides the can.
  tweens.RotateTo(*can, vec3(0.0f, 0.0f, -45.0f), rock);
  TweenOptions grow;
  grow.time = 1.0f;
  grow.ease = Ease::EaseOutBack;
  const vec3 own = can->transform.LocalScale();
  // Grows from 0.1 to the can's own scale. The z value passed is the one it already has, so only x
  // and y change.
  tweens.ScaleFrom(*can, vec3(0.1f, 0.1f, own.z), grow);
}

// Expects the camera still to hold the markers given by LookGod. It moves them instead of the
// camera, and the view follows.
void TutorialScript::LookBackWumble() {
  Show(spray, false);
  GameObject* rig = MainCameraParent.get();
  if (auto* move = rig ? rig->GetComponent<TutorialMoveCamera>() : nullptr) {
    if (GameObject* look = move->targetWumble.get()) look->transform.SetPosition({-0.38f, 1.27f, -0.44f});
    if (GameObject* at = move->camPos.get()) at->transform.SetPosition({-0.38f, 2.4f, 1.34f});
  }
  if (GameObject* god = GOD.get())
    if (auto* floating = god->GetComponent<GodFloatSky>()) floating->isLookAtCam = true;
  if (GameObject* wumble = Named("WUMBLE")) {
    // Sets the wumble about 10 units from the point the view now turns to, ready for the player's
    // search; the zero speed is meant to keep it there.
    wumble->transform.SetLocalPosition({6.4f, 0.8f, 7.05f});
    wumble->transform.SetLocalEulerAngles({0.0f, 270.0f, 0.0f});
    if (auto* motion = wumble->GetComponent<TutorialCharacterMotion>()) motion->speed = 0.0f;
  }
}

// Gives the player the free camera: no aim, no pin, both blocks lifted. It also raises
// isHandTutorial, without which HandMarkMove ignores its calls.
void TutorialScript::StartSearch() {
  Show(HintBtn, true);
  Show(CamPosBtn, true);
  if (GameObject* aim = AinimgMark.get())
    if (auto* image = aim->GetComponent<ui::Image>()) image->SetEnabled(true);
  GameObject* rig = MainCameraParent.get();
  if (auto* move = rig ? rig->GetComponent<TutorialMoveCamera>() : nullptr) {
    move->targetWumble = ObjectHandle();
    move->camPos = ObjectHandle();
    move->SetEnabled(true);
    move->cantMove = false;
    move->cantMoveHoldUpDown = false;
  }
  Show(handMark, true);
  isHandTutorial = true;
  TextTakesTouches(false);
}

void TutorialScript::SwipeHeart() {
  Show(PointBase, true);
  Show(handMark, true);
  Show(Hold, false);
  Show(Slide, false);
  GameObject* hand = handMark.get();
  // "Start" and "Goal" are looked for beside the hand, under the same parent, because their local
  // positions are used directly as the hand's.
  GameObject* canvas = hand ? hand->Parent() : nullptr;
  GameObject* start = canvas ? canvas->FindChild("Start") : nullptr;
  GameObject* goal = canvas ? canvas->FindChild("Goal") : nullptr;
  if (!hand || !start || !goal) return;
  TweenManager& tweens = Engine::Get().tweens;
  // Ends a slide that may still be running, so that two tweens do not pull the hand at once.
  tweens.Stop(*hand);
  hand->transform.SetLocalPosition(start->transform.LocalPosition());
  TweenOptions swipe;
  swipe.time = 2.0f;
  swipe.ease = Ease::EaseInOutQuad;
  swipe.loop = LoopType::PingPong;
  swipe.isLocal = true;
  const vec3 to = goal->transform.LocalPosition();
  // Keeps the hand's own z, so that the swipe moves it across the overlay and not in depth.
  tweens.MoveTo(*hand, vec3(to.x, to.y, hand->transform.LocalPosition().z), swipe);
}

void TutorialScript::DeleteGod() {
  PlaySE(&SoundManager::SE_delete1);
  GameObject* god = GOD.get();
  if (!god) return;
  // Hidden at once but destroyed only after a second, so the object still exists while the smoke
  // is made from it.
  god->SetActive(false);
  if (TutorialTouchManager* touch = TutorialTouchManager::Instance())
    touch->createParticle(touch->Particle_smoke, *god, 1);
  gameObject().GetWorld().Destroy(*god, 1.0f);
}

void TutorialScript::TutorialFin() {
  // Written only when the count was 0 at the start, so a replay does not set a higher count back
  // to 1.
  if (playCount == 0) Engine::Get().store().SetInt(DataManager::KEY_PLAY_COUNT, 1);
  TransitionMain();
}

// The animation runs on the transition manager while the timer here loads the scene a second
// later. Without a manager the scene still loads, just without the animation.
void TutorialScript::TransitionMain() {
  if (TransitionManager* transition = TransitionManager::Instance())
    transition->StartCoroutine(transition->AnimTransition(false));
  Invoke("TransitionMain2", 1.0f);
}

void TutorialScript::TransitionMain2() { Engine::Get().scenes.LoadScene("Main"); }

// ------------------------------------------------------------ the hand's demonstration

namespace {

// Plays one leg of the demonstration: moves the hand by the given offset in 1.2 seconds, then
// calls the method named in then on self. That name has to be one added in RegisterMethods. With
// restart, the hand is first stopped and put back at rest.
void SlideHand(const ObjectHandle& handMark, vec3 by, const char* then, bool restart, GameObject& self) {
  GameObject* hand = handMark.get();
  if (!hand) return;
  TweenManager& tweens = Engine::Get().tweens;
  if (restart) {
    tweens.Stop(*hand);
    hand->transform.SetLocalPosition(HAND_REST);
  }
  TweenOptions o;
  o.time = 1.2f;
  o.ease = Ease::EaseInOutQuad;
  o.isLocal = true;
  o.onComplete = then;
  o.onCompleteTarget = self.Handle();
  tweens.MoveBy(*hand, by, o);
}

}  // namespace

// First of four legs, each naming the next: left, back, up, down, then the hand is hidden. The
// whole takes 4 x 1.2 = 4.8 seconds.
void TutorialScript::horizontalMove() {
  SlideHand(handMark, vec3(-HAND_SLIDE, 0.0f, 0.0f), "horizontalMove2", true, gameObject());
}

// Does not restart, since it has to begin where the first leg ended; its opposite offset brings
// the hand back to rest.
void TutorialScript::horizontalMove2() {
  SlideHand(handMark, vec3(HAND_SLIDE, 0.0f, 0.0f), "verticalMove", false, gameObject());
}

void TutorialScript::verticalMove() {
  SlideHand(handMark, vec3(0.0f, HAND_SLIDE, 0.0f), "verticalMove2", true, gameObject());
}

// Returns from y 100 to the resting -100 and ends the chain by naming HideHandMark.
void TutorialScript::verticalMove2() {
  SlideHand(handMark, vec3(0.0f, -HAND_SLIDE, 0.0f), "HideHandMark", false, gameObject());
}

void TutorialScript::HideHandMark() { Show(handMark, false); }

// ------------------------------------------------------------ plumbing

void TutorialScript::RemapReferences(const ReferenceMap& map) {
  // A handle missing from this list would keep its old reference after a remap, so a new object
  // field has to be added here too.
  for (ObjectHandle* h : {&GOD,        &MainCameraParent, &NovelBox, &NovelText, &handMark,  &spray,
                          &roomLight,  &entranceLight,    &Hold,     &Slide,     &PointBase, &SkipPanel,
                          &AinimgMark, &ProloguePanel,    &godModel, &godHead,   &godFace,   &godBody,
                          &godHand,    &haramakiHead,     &HintBtn,  &CamPosBtn})
    map.Remap(*h);
  map.Remap(pointText);
}

// These strings are what Invoke and the tween endings call by. A method renamed on one side only
// would no longer be reached, so change the entry and its callers together.
void TutorialScript::RegisterMethods(MethodTable<TutorialScript>& t) {
  t.Add("StartTutorial", &TutorialScript::StartTutorial);
  t.Add("ShowSkipPanel", &TutorialScript::ShowSkipPanel);
  t.Add("TutorialSkip", &TutorialScript::TutorialSkip);
  t.Add("ShowHint", &TutorialScript::ShowHint);
  t.Add("ChangeCamPos", &TutorialScript::ChangeCamPos);
  t.Add("HandMarkMove", &TutorialScript::HandMarkMove);
  t.Add("StopCameraForTap", &TutorialScript::StopCameraForTap);
  t.Add("FoundWumble", &TutorialScript::FoundWumble);
  t.Add("PickWumble_1", &TutorialScript::PickWumble_1);
  t.Add("PickWumble_2", &TutorialScript::PickWumble_2);
  t.Add("PickWumble_3", &TutorialScript::PickWumble_3);
  t.Add("Found2ndWumble", &TutorialScript::Found2ndWumble);
  t.Add("CompleteMission", &TutorialScript::CompleteMission);
  t.Add("GetAllHeart", &TutorialScript::GetAllHeart);
  t.Add("GoHome", &TutorialScript::GoHome);
  t.Add("CreateHaramaki", &TutorialScript::CreateHaramaki);
  t.Add("EntranceLightOn", &TutorialScript::EntranceLightOn);
  t.Add("RoomLightOn", &TutorialScript::RoomLightOn);
  t.Add("PotatoSound", &TutorialScript::PotatoSound);
  t.Add("HorrorSound", &TutorialScript::HorrorSound);
  t.Add("SpringSound", &TutorialScript::SpringSound);
  t.Add("pauseBGM", &TutorialScript::pauseBGM);
  t.Add("stopBGM", &TutorialScript::stopBGM);
  t.Add("playBGM", &TutorialScript::playBGM);
  t.Add("playBGM_God", &TutorialScript::playBGM_God);
  t.Add("GodBGM", &TutorialScript::GodBGM);
  t.Add("FontSizeUp50", &TutorialScript::FontSizeUp50);
  t.Add("FontSizeUp40", &TutorialScript::FontSizeUp40);
  t.Add("FontSizeDown", &TutorialScript::FontSizeDown);
  t.Add("ViewRoom", &TutorialScript::ViewRoom);
  t.Add("FocusWumble", &TutorialScript::FocusWumble);
  t.Add("EnableTouch", &TutorialScript::EnableTouch);
  t.Add("LookGod", &TutorialScript::LookGod);
  t.Add("CreateGod", &TutorialScript::CreateGod);
  t.Add("MoveWumble", &TutorialScript::MoveWumble);
  t.Add("ShowSpray", &TutorialScript::ShowSpray);
  t.Add("LookBackWumble", &TutorialScript::LookBackWumble);
  t.Add("StartSearch", &TutorialScript::StartSearch);
  t.Add("SwipeHeart", &TutorialScript::SwipeHeart);
  t.Add("DeleteGod", &TutorialScript::DeleteGod);
  t.Add("TutorialFin", &TutorialScript::TutorialFin);
  t.Add("TransitionMain", &TutorialScript::TransitionMain);
  t.Add("TransitionMain2", &TutorialScript::TransitionMain2);
  t.Add("horizontalMove", &TutorialScript::horizontalMove);
  t.Add("horizontalMove2", &TutorialScript::horizontalMove2);
  t.Add("verticalMove", &TutorialScript::verticalMove);
  t.Add("verticalMove2", &TutorialScript::verticalMove2);
  t.Add("HideHandMark", &TutorialScript::HideHandMark);
}
