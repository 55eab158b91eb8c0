// The ending of the game, in the room: the last choice, its three answers
// (the parade and the credits, the coins, the transformation) and the ways
// out of the room. The god's first and second taps (TouchManager) lead here;
// from then on the ending table's rows name these steps.

#include "creatures/ChangeTex.h"
#include "creatures/CharacterMotion.h"
#include "creatures/EndingMotion.h"
#include "creatures/WumbleManager.h"
#include "online/AdManager.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "platform/anim/Model.h"
#include "platform/physics/Physics.h"
#include "platform/render/ModelRendering.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "presentation/SoundManager.h"
#include "presentation/SystemManager.h"
#include "presentation/TransitionManager.h"
#include "room/ItemManager.h"
#include "room/MainScript.h"
#include "room/MoveCamera.h"
#include "room/ObawumbleMoveCamera.h"
#include "room/TouchManager.h"
#include "state/ComfortSettings.h"
#include "state/DataManager.h"
#include "state/DumpSection.h"
#include "state/FoundRecords.h"
#include "story/TextManager.h"

#include <array>

using namespace platform;

namespace {

constexpr int32_t GOD_NO = 36;
constexpr int32_t KING_NO = 35;
constexpr int32_t GIANT_NO = 30;
constexpr float GIANT_SCALE = 3.0f;

// The camera rig's place for each step of the parade, next to wumble no's
// fixed place in the room; row 0 is for any number outside 1 to 36.
constexpr std::array<vec3, 37> ENDING_CAM_POS{{
    {0.0f, 6.0f, 0.0f},      {5.5f, 1.0f, 7.1f},     {6.31f, 3.13f, 4.64f},   {1.06f, 2.48f, -5.4f},
    {-0.85f, 1.97f, -0.55f}, {-6.15f, 2.0f, -5.77f}, {-3.69f, 2.13f, -7.27f}, {6.18f, 3.15f, -4.84f},
    {5.76f, 1.53f, -4.69f},  {-6.98f, 3.79f, 1.49f}, {-0.45f, 0.19f, -6.72f}, {6.28f, 5.71f, 0.34f},
    {-5.54f, 3.28f, 3.87f},  {6.32f, 3.63f, 8.62f},  {5.81f, 4.5f, -2.79f},   {-2.56f, 0.19f, -6.7f},
    {5.93f, 1.55f, 1.6f},    {6.13f, 0.93f, 8.49f},  {5.29f, 0.51f, -3.99f},  {6.48f, 2.44f, -3.66f},
    {-6.5f, 6.76f, 5.5f},    {-5.48f, 1.75f, 2.8f},  {5.98f, 4.28f, -4.75f},  {4.24f, 0.85f, -8.8f},
    {-7.07f, 2.18f, 0.02f},  {-6.38f, 0.13f, 6.19f}, {-5.92f, 3.1f, 5.18f},   {5.61f, 2.35f, -1.83f},
    {-6.91f, 3.71f, -4.18f}, {5.26f, 2.28f, -6.91f}, {0.0f, 2.0f, -6.0f},     {6.2f, 1.6f, -2.6f},
    {-6.09f, 0.27f, -9.23f}, {2.19f, 3.38f, 9.65f},  {5.61f, 7.26f, -0.05f},  {5.0f, 5.86f, -1.95f},
    {0.4f, 4.12f, 0.0f},
}};

// Where the coins of the coin rain start, and the camera target's place
// from which they are seen.
constexpr vec3 COIN_AREA_MIN{-2.0f, 6.0f, -2.0f};
// With the minimum above, this makes a box 4 wide, 2 high and 4 deep, centred on x = 0 and z = 0.
// MoveCameraForMoney draws each coordinate from it separately.
constexpr vec3 COIN_AREA_MAX{2.0f, 8.0f, 2.0f};
constexpr vec3 COIN_VIEW_POS{5.8f, 3.5f, 0.0f};
// Where Satoko stands once she is a wumble, and how she faces.
constexpr vec3 OBAWUMBLE_POS{4.0f, 3.5f, 0.0f};
constexpr vec3 OBAWUMBLE_EULER{0.0f, -90.0f, 0.0f};
constexpr const char* HEAD_BONE = "metarig/hips/spine/neck/head";

// An empty handle is ignored, so callers may pass panels and models that were never set or are
// already gone.
void SetShown(const ObjectHandle& h, bool on) {
  if (GameObject* o = h.get()) o->SetActive(on);
}

SettingsStore& Store() { return Engine::Get().store(); }

// The ending's saved flags are written to disk at once: a run killed a
// moment later still starts from them.
void SaveFlag(const char* key, int32_t value) {
  // SetInt alone does not reach the disk under the rule above, so the Save has to follow it in the
  // same call.
  SettingsStore& store = Store();
  store.SetInt(key, value);
  store.Save();
}

void DisplayText(int32_t first, int32_t last) {
  if (TextManager* text = TextManager::Instance()) text->DisplayText(first, last);
}

// The clip is passed as a pointer to a member, so callers can name a sound without having the
// manager. It is looked up on the instance only after the null check, and without a manager the
// call does nothing.
void Play(SoundClip SoundManager::*clip) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(sound->*clip);
}

void PlayMusic(SoundClip SoundManager::*clip) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(sound->*clip);
}

void StopMusic() {
  if (SoundManager* sound = SoundManager::Instance()) sound->StopBGM();
}

// Showing goes through ComfortSettings, while hiding switches the object off directly. With on set
// but no rainbow object, the second branch receives the same empty handle and does nothing.
void ShowRainbow(bool on) {
  ItemManager* items = ItemManager::Instance();
  if (!items) return;
  GameObject* rainbow = items->RainbowScreen.get();
  if (on && rainbow)
    ComfortSettings::RevealOverlay(*rainbow);
  else
    SetShown(items->RainbowScreen, on);
}

// The parade disables this component and still moves its rig through PutRig, so the search has to
// pass true to find it while disabled. After SatokoTransform has removed it the result is null,
// which is why every caller tests it.
MoveCamera* RoomCamera() { return Engine::Get().world.FindObjectOfType<MoveCamera>(true); }

// The text box's button (its tap advances the text) and its arrow image.
void SetTextBoxButton(bool on) {
  // Only the button component is switched, so the panel and its words stay visible while taps on
  // them stop advancing the text.
  TextManager* text = TextManager::Instance();
  GameObject* panel = text ? text->NovelPanel.get() : nullptr;
  if (!panel) return;
  if (auto* button = panel->GetComponent<ui::Button>()) button->SetEnabled(on);
}

void SetTextBoxArrowImage(bool on) {
  TextManager* text = TextManager::Instance();
  GameObject* arrow = text ? text->NovelArrow.get() : nullptr;
  if (auto* image = arrow ? arrow->GetComponent<ui::Image>() : nullptr) image->SetEnabled(on);
}

void SetTextBoxColors(vec4 background, vec4 words) {
  TextManager* text = TextManager::Instance();
  if (!text) return;
  if (ui::Image* box = text->NovelBackground.get()) box->color = background;
  if (ui::Text* t = text->NovelText.get()) t->color = words;
}

// A wumble name in the player's language.
std::string WumbleName(int32_t no) {
  // Gives an empty string when the data is absent or the number is out of range. The range test
  // reads the English list only, so the four name lists must have matching lengths.
  const DataManager* data = DataManager::Instance();
  const WumbleData* table = data ? data->wumbleData : nullptr;
  if (!table || no < 0 || static_cast<size_t>(no) >= table->nameEn.size()) return {};
  const auto k = static_cast<size_t>(no);
  // Any language code without a case of its own gets the English name; code 2, for example, ends
  // in the default branch.
  switch (Store().GetInt(DataManager::KEY_LANGUAGE)) {
    case 1:
      return table->nameJa[k];
    case 3:
      return table->nameTw[k];
    case 4:
      return table->nameCn[k];
    default:
      return table->nameEn[k];
  }
}

// A fresh figure from the wumble template, under the wumbles' folder; its
// room behaviour goes, so it stands where the ending puts it.
GameObject* NewFigure(const std::string& name) {
  // Returns null after logging when there is no manager or template. The callers rely on that: the
  // parade skips the step and the transformation goes on to its text without a figure.
  WumbleManager* wumbles = WumbleManager::Instance();
  const GameObject* model = wumbles ? wumbles->wumbleModel.get() : nullptr;
  if (!model) {
    Log::Error("エンディング: わんぶるのモデルがありません");
    return nullptr;
  }
  GameObject& figure = Engine::Get().world.Instantiate(*model, wumbles->wumbleFolder.get());
  figure.name = name;
  return &figure;
}

// Takes every CharacterMotion off the figure, since one left behind could go on driving it away
// from the place the ending gives it.
void RemoveRoomBehaviour(GameObject& figure) {
  for (CharacterMotion* motion : figure.GetComponents<CharacterMotion>())
    Engine::Get().world.Destroy(*motion);
}

void LookFromMainCamera(vec3 at) {
  // The direction is worked out from where the camera stands at this moment, so the rig must be
  // put in place first. The parade calls PutRig and then this.
  if (Camera* camera = Camera::Main(Engine::Get().world)) camera->transform().LookAt(at);
}

// This sets the rig itself, not the target it follows. It holds only while MoveCamera is disabled,
// because an enabled one pulls the rig back towards its target in LateUpdate.
void PutRig(vec3 position) {
  if (MoveCamera* camera = RoomCamera()) camera->transform().SetPosition(position);
}

}  // namespace

// Numbers are used directly as rows: 1 gives row 1 and 36 the last row, while 0 or 37 fall back to
// row 0. PARADE_STEPS must therefore stay below the number of rows.
vec3 MainScript::EndingCamPos(int32_t no) {
  if (no < 1 || no > PARADE_STEPS) return ENDING_CAM_POS[0];
  return ENDING_CAM_POS[static_cast<size_t>(no)];
}

// ------------------------------------------------------------ last choice

void MainScript::ShowLastChoice() {
  // Once an answer is taken the window can't come back, even if the step that opens it runs again.
  if (lastChoiceTaken) return;
  SetShown(EndingPanel, true);
  SetShown(LastChoiceWindow, true);
  // The overlay keeps taps off the room while the player chooses.
  if (GameObject* panel = EndingPanel.get())
    if (auto* image = panel->GetComponent<ui::Image>()) image->raycastTarget = true;
}

namespace {

// An answer of the last choice: the window goes, the room takes the finger
// again (the coins and the walk), and the answer's rows begin.
bool TakeAnswer(MainScript& main, int32_t first, int32_t last) {
  // The flag is set before anything else happens, so a second tap, on this answer or another,
  // can't start a second range of rows or raise the saved count twice.
  if (main.lastChoiceTaken) return false;
  main.lastChoiceTaken = true;
  SetShown(main.LastChoiceWindow, false);
  if (GameObject* panel = main.EndingPanel.get())
    if (auto* image = panel->GetComponent<ui::Image>()) image->raycastTarget = false;
  DisplayText(first, last);
  // The saved value is a count, not a plain flag: a stored 2 becomes 3. It goes up by one for each
  // run of the room in which an answer is accepted.
  SaveFlag(DataManager::KEY_LAST_CHOICE, Store().GetInt(DataManager::KEY_LAST_CHOICE) + 1);
  return true;
}

}  // namespace

// The three ranges leave gaps that later steps fill. This answer ends at 119 and the parade goes
// on with 120 to 122 and 123 to 125; the second ends at 78, before the coin rows 79 to 82; the
// third ends at 96, before the transformation's 98 to 103. Renumbering the table means changing
// all of these together.
void MainScript::LastChoice1() { TakeAnswer(*this, 104, 119); }
void MainScript::LastChoice2() { TakeAnswer(*this, 66, 78); }
void MainScript::LastChoice3() { TakeAnswer(*this, 84, 96); }

// ------------------------------------------------------------ coins

void MainScript::MoveCameraForMoney() {
  PlayMusic(&SoundManager::BGM_god);
  // Only the follow target is moved; the rig then closes in on it over the next frames in
  // MoveCamera::LateUpdate. Setting the rig here would turn the glide into a cut.
  if (MoveCamera* camera = RoomCamera()) {
    if (GameObject* target = camera->myTargetTransform.get()) {
      target->transform.SetPosition(COIN_VIEW_POS);
      // The camera glides there without bumping into the room.
      if (auto* sphere = target->GetComponent<SphereCollider>()) sphere->SetEnabled(false);
    }
  }
  ShowRainbow(false);
  const GameObject* coin = MoneyModel.get();
  // Without a coin model the music, the view and the rainbow have already changed, so the scene
  // goes on with no coins.
  if (!coin) {
    Log::Error("エンディング: コインのモデルがありません");
    return;
  }
  Engine& engine = Engine::Get();
  Random& random = engine.random;
  for (int i = 0; i < COIN_COUNT; ++i) {
    // The coins become children of this object, and DumpEnding finds them by walking those
    // children.
    GameObject& copy = engine.world.Instantiate(*coin, &gameObject());
    // Each draw has its own statement because C++ leaves the order of evaluating function
    // arguments open. Drawing inside the vec3 calls could hand the same random sequence to
    // different axes on different compilers.
    const float x = random.Range(COIN_AREA_MIN.x, COIN_AREA_MAX.x);
    const float y = random.Range(COIN_AREA_MIN.y, COIN_AREA_MAX.y);
    const float z = random.Range(COIN_AREA_MIN.z, COIN_AREA_MAX.z);
    const float ax = random.Range(0.0f, 360.0f);
    const float ay = random.Range(0.0f, 360.0f);
    const float az = random.Range(0.0f, 360.0f);
    copy.transform.SetPositionAndRotation(vec3(x, y, z), EulerToQuat(vec3(ax, ay, az)));
    // DumpEnding counts only children with this tag, so a coin without it would be missing from
    // the dump.
    copy.tag = "Money";
  }
}

void MainScript::TouchMoney() {
  // Every tap on a coin tells the coin's secret again, until the room is left.
  if (leavingRoom) return;
  // The tap is counted before the text is asked for, so the count covers every accepted tap,
  // whatever the text box does with the request.
  ++coinTaps;
  DisplayText(79, 82);
}

void MainScript::ShowMoney() {
  // Only the picture depends on these two objects. The larger font, the silence and the sound
  // further down happen even when no coin can be shown.
  GameObject* original = Money2D.get();
  GameObject* parent = EndingPanel.get();
  if (original && parent) {
    // One coin on the screen however often the coins are tapped.
    if (GameObject* old = screenCoin.get()) Engine::Get().world.Destroy(*old);
    GameObject& coin = Engine::Get().world.Instantiate(*original, parent, false);
    coin.name = "Money2D";
    // The copy is switched on explicitly, so the original can stay hidden in the scene as a
    // template.
    coin.SetActive(true);
    screenCoin = &coin;
    // The coin swings between its own scale and 33 on all axes, one second each way, and has no
    // end of its own. It goes on until the coin is replaced or the room is left.
    TweenOptions opt;
    opt.time = 1.0f;
    opt.ease = Ease::EaseInOutQuad;
    opt.loop = LoopType::PingPong;
    Engine::Get().tweens.ScaleTo(coin, vec3(33.0f), opt);
  }
  FontSizeUp50();
  StopMusic();
  Play(&SoundManager::SE_spring5);
}

void MainScript::PlayCoinSE() { Play(&SoundManager::SE_coin); }

// ------------------------------------------------------------ transformation

void MainScript::SatokoTransform() {
  // The handle is filled only when a figure was made, so this blocks a second transformation but
  // lets a call that failed for want of a model be tried again.
  if (obawumble) return;
  PlayMusic(&SoundManager::BGM_god);
  ShowRainbow(false);
  GameObject* figure = NewFigure("Obawumble");
  if (figure) {
    Resources& resources = Engine::Get().resources;
    const std::shared_ptr<Texture> tex = resources.Load<Texture>("Wumble/Obawumble/tex");
    // Her own body, found before the head brings a body of its own.
    GameObject* body = figure->FindDescendant("BODY");
    if (auto* renderer = body ? body->GetComponent<MeshRenderer>() : nullptr)
      renderer->GetMaterial().mainTexture = tex;
    if (const auto head = resources.Load<ModelData>("Wumble/Obawumble/head")) {
      // The head is a separate model with its own BODY part, which may be its root or lie deeper,
      // so both are tried before the shared texture is put on.
      GameObject& copy = InstantiateModel(figure->GetWorld(), head, nullptr, RenderedModelOptions(false));
      if (GameObject* headBody = copy.name == "BODY" ? &copy : copy.FindDescendant("BODY"))
        if (auto* renderer = headBody->GetComponent<MeshRenderer>())
          renderer->GetMaterial().mainTexture = tex;
      // If the skeleton lacks this bone the head hangs from the figure itself: still visible and
      // still carried along, but not moved by the neck.
      GameObject* bone = figure->FindChild(HEAD_BONE);
      copy.SetParent(bone ? bone : figure, true);
      // The head is set 0.05 above the figure's origin while the figure still has its starting
      // pose. Being a child by now, it follows when the figure is moved and turned below;
      // attaching it afterwards would leave it out of that turn.
      copy.transform.SetPosition(figure->transform.Position() + vec3(0.0f, 0.05f, 0.0f));
      copy.transform.SetLocalScale(vec3(0.7f));
    }
    figure->transform.SetPosition(OBAWUMBLE_POS);
    figure->transform.SetEulerAngles(OBAWUMBLE_EULER);
    RemoveRoomBehaviour(*figure);
    // Taps on her are no longer taken for a wumble's body.
    if (body) body->name = "OBA_BODY";
    // Setting the handle closes the guard at the top and lets DumpEnding report where she stands.
    obawumble = figure;

    // The rig object is kept and only its controller is exchanged, so the camera beneath it
    // survives. Both controllers at once would compete for the same rig. Once the old one is gone,
    // RoomCamera gives null and the steps that use it skip their camera work.
    if (MoveCamera* camera = RoomCamera()) {
      GameObject& rig = camera->gameObject();
      rig.GetWorld().Destroy(*camera);
      rig.AddComponent<ObawumbleMoveCamera>().Follow(*figure);
    }
  }
  // The rows are shown even without a figure, so the story does not stop at a missing model.
  DisplayText(98, 103);
}

// ------------------------------------------------------------ rainbow endings

void MainScript::RainbowMagicEnding() {
  StopMusic();
  // Saved before the god disappears, so closing the game during the effect still counts.
  // TransitionEnding writes 2 under the same key, which keeps the two ways out apart.
  SaveFlag(DataManager::KEY_RETURN_ENDHING, 1);
  if (MoveCamera* camera = RoomCamera()) {
    // The smoke takes the god as its argument, so it has to be made before the god is destroyed.
    if (GameObject* god = camera->targetWumble.get()) {
      if (TouchManager* touch = TouchManager::Instance())
        touch->createParticle(touch->Particle_smoke, *god, 1);
      Engine::Get().world.Destroy(*god);
    }
    // Clearing the target puts MoveCamera back into its free view; otherwise it would go on aiming
    // at a figure that is going away.
    camera->targetWumble = {};
  }
  if (ItemManager* items = ItemManager::Instance()) items->RainbowMagic();
}

// Unlike RainbowMagicEnding, this saves nothing and leaves the god in place; it only changes the
// sound and shows the overlay.
void MainScript::RainbowMagicTrueEnding() {
  StopMusic();
  ShowRainbow(true);
  Play(&SoundManager::SE_twinkle);
}

void MainScript::HideSprayRainbow() { ShowRainbow(false); }

// ------------------------------------------------------------ the parade

void MainScript::ApperAllWumble() {
  // A second start would queue every timed call below again and advance the parade twice per step.
  if (paradeStarted) return;
  paradeStarted = true;
  PlayMusic(&SoundManager::BGM_ending);
  // The rig is now placed step by step. Left enabled, MoveCamera would blend it back to its target
  // each frame, and touches would still steer it.
  if (MoveCamera* camera = RoomCamera()) camera->SetEnabled(false);
  if (TouchManager* touch = TouchManager::Instance()) touch->SetEnabled(false);
  // Both times count from the start of the parade. The text calls queued inside HideRainbow count
  // from its own start, so they come at 4 + 12 = 16 and 4 + 22 = 26 seconds.
  Invoke("HideRainbow", 4.0f);
  Invoke("FinishCredit", 80.0f);
  // The invoked steps get no number; each one raises this counter itself. It has to be 0
  // beforehand so that the first call shows wumble 1.
  apperNo = 0;
  for (int i = 1; i <= PARADE_STEPS; ++i)
    Invoke("ApperWumbleOnEnchPos", static_cast<float>(i) * PARADE_STEP_SECONDS);
}

void MainScript::HideRainbow() {
  ShowRainbow(false);
  DisplayText(120, 122);
  // The text now runs on timers alone. A tap that advanced it as well would put it ahead of the
  // two AutoNextText calls.
  SetTextBoxButton(false);
  SetTextBoxArrowImage(false);
  SetTextBoxColors(PARADE_BOX_COLOR, PARADE_TEXT_COLOR);
  Invoke("AutoNextText", 12.0f);
  Invoke("AutoNextText", 22.0f);
}

// The button is switched off again after the advance, so taps stay blocked even if showing the
// next row turned it on.
void MainScript::AutoNextText() {
  if (TextManager* text = TextManager::Instance()) text->NextText();
  SetTextBoxButton(false);
}

void MainScript::ApperWumbleOnEnchPos() {
  // The parade has 36 steps; a stray call after them changes nothing.
  if (apperNo >= PARADE_STEPS) return;
  SetShown(EndingWumbleName, true);
  // Raised before any work, so the numbers 1 to 35 bring figures and 36 is the god's turn. If a
  // figure can't be made its number is still used up, and the next call goes on with the following
  // one.
  apperNo += 1;
  MoveCamera* camera = RoomCamera();

  if (apperNo < PARADE_STEPS) {
    if (GameObject* caption = EndingWumbleName.get())
      if (auto* label = caption->GetComponentInChildren<ui::Text>(true)) label->text = WumbleName(apperNo);
    GameObject* figure = NewFigure("wumble" + std::to_string(apperNo));
    if (!figure) return;
    if (ChangeTex* looks = ChangeTex::Instance()) looks->SelectTexture(*figure, apperNo);
    figure->transform.SetPosition(WumbleManager::NewWumblePos(apperNo));
    figure->transform.SetEulerAngles(WumbleManager::NewWumbleAngle(apperNo));
    RemoveRoomBehaviour(*figure);
    figure->AddComponent<EndingMotion>();
    if (apperNo == KING_NO) {
      WumbleManager* wumbles = WumbleManager::Instance();
      // The house is a second object of step 35. It takes the world place of its template, not one
      // relative to the king, so moving the king does not move it.
      if (const GameObject* house = wumbles ? wumbles->KingHouseModel.get() : nullptr) {
        GameObject& copy = Engine::Get().world.Instantiate(*house, wumbles->wumbleFolder.get());
        copy.name = "KingHouse";
        copy.transform.SetPositionAndRotation(house->transform.Position(), house->transform.Rotation());
      }
    }
    // The scale is set before the camera is aimed, but the aim uses the figure's origin, which
    // scaling leaves where it is.
    if (apperNo == GIANT_NO) figure->transform.SetLocalScale(vec3(GIANT_SCALE));
    PutRig(EndingCamPos(apperNo));
    LookFromMainCamera(figure->transform.Position());
    return;
  }

  // The last step turns to the god.
  PutRig(EndingCamPos(PARADE_STEPS));
  // The god is not created here: he is whatever the room camera was aimed at before the parade.
  // Enabling the component again lets the rig drift from this place back to its target.
  if (camera) {
    if (const GameObject* god = camera->targetWumble.get()) LookFromMainCamera(god->transform.Position());
    camera->SetEnabled(true);
  }
  SetShown(EndingWumbleName, false);
  DisplayText(123, 125);
  SetTextBoxButton(false);
  Invoke("AutoNextText", 1.5f);
  if (DataManager* data = DataManager::Instance()) {
    // A reference, so the increment changes the manager's own list; the same number then goes to
    // the store. A count of 0 becomes 1 here, which passes the test for the first-found record.
    int32_t& found = data->wumbleFoundCount[static_cast<size_t>(GOD_NO)];
    found += 1;
    Store().SetInt(DataManager::WumbleKey(GOD_NO), found);
    if (found >= 1) (void)RecordFirstFound(Store(), Engine::Get().clock(), GOD_NO);
  }
  // Written at the last step, before the credits open, so leaving during the credits does not lose
  // the cleared game.
  SaveFlag(DataManager::KEY_CLEAR_GAME, 1);
  // The backdrop is made fully opaque black while the window is still hidden, ready for
  // FinishCredit to open it.
  if (GameObject* credits = CreditWindow.get())
    if (auto* image = credits->GetComponent<ui::Image>()) image->color = vec4(0.0f, 0.0f, 0.0f, 1.0f);
}

void MainScript::FinishCredit() {
  isClear = true;
  if (TextManager* text = TextManager::Instance()) SetShown(text->NovelPanel, false);
  // The credits are hidden here, so this shows them.
  OpenCredit();
  // Undoes the parade colours set in HideRainbow. The panel is hidden by now, so the change isn't
  // seen.
  SetTextBoxColors(NORMAL_BOX_COLOR, NORMAL_TEXT_COLOR);
}

// ------------------------------------------------------------ music

void MainScript::PlayOrgel() { PlayMusic(&SoundManager::BGM_orgel); }
void MainScript::PlayOriginal() { PlayMusic(&SoundManager::BGM_zukan); }
void MainScript::StopBGM() { StopMusic(); }

void MainScript::PlaySpringSound() {
  StopMusic();
  Play(&SoundManager::SE_spring5);
}

// ------------------------------------------------------------ leaving

void MainScript::TransitionMain() {
  // The flag is shared by all the ways out, so only the first is carried out. It also stops
  // TouchMoney from starting new text during the transition.
  if (leavingRoom) return;
  leavingRoom = true;
  if (AdManager* ads = AdManager::Instance()) ads->HideBanner();
  Engine::Get().resources.UnloadUnusedAssets();
  if (TransitionManager* transition = TransitionManager::Instance())
    StartCoroutine(transition->AnimTransition(false));
  // Not the normal scene change, which refuses the scene already shown.
  if (SystemManager* system = SystemManager::Instance()) StartCoroutine(system->LoadNextLevel("Main"));
}

void MainScript::TransitionEnding() {
  // The flag is tested but not set here. Setting it would make TransitionMain return at once and
  // the room would never be left; testing it keeps a late call from overwriting the saved value.
  if (leavingRoom) return;
  SaveFlag(DataManager::KEY_RETURN_ENDHING, 2);
  TransitionMain();
}

void MainScript::TransitionTitle() {
  if (leavingRoom) return;
  leavingRoom = true;
  // The title is another scene, so the normal change accepts it and the direct load used for Main
  // isn't needed.
  if (SystemManager* system = SystemManager::Instance()) system->ChangeScean("Title");
}

// ------------------------------------------------------------ state dump

nlohmann::json MainScript::DumpEnding() const {
  // Reads state without changing it. Absent objects become null, empty strings or false instead of
  // being left out, so the keys are the same at every stage of the ending.
  nlohmann::json j;
  const TextManager* text = TextManager::Instance();
  j["running"] = text && text->textMode == TextMode::Ending;
  j["EndingPanel"] = DumpShown(EndingPanel);
  j["lastChoiceWindow"] = DumpShown(LastChoiceWindow);
  j["lastChoiceTaken"] = lastChoiceTaken;
  nlohmann::json answers = nlohmann::json::array();
  if (const GameObject* window = LastChoiceWindow.get())
    for (const GameObject* button : window->Children()) {
      nlohmann::json a = DumpPlacement(*button);
      const auto* label = button->GetComponentInChildren<ui::Text>(true);
      a["text"] = label ? label->text : std::string();
      answers.push_back(std::move(a));
    }
  j["answers"] = std::move(answers);
  j["paradeStarted"] = paradeStarted;
  j["apperNo"] = apperNo;
  const GameObject* caption = EndingWumbleName.get();
  const auto* captionText = caption ? caption->GetComponentInChildren<ui::Text>(true) : nullptr;
  // The text counts only while the caption is visible; the last wumble's name stays in the label
  // after it is hidden.
  j["caption"] = DumpShown(EndingWumbleName) && captionText ? captionText->text : std::string();
  j["isClear"] = isClear;
  j["creditsShown"] = DumpShown(CreditWindow);
  j["leavingRoom"] = leavingRoom;
  // The coins in the room, and where a few of those on the screen are.
  int coins = 0;
  nlohmann::json onScreen = nlohmann::json::array();
  for (const GameObject* child : gameObject().Children()) {
    // A coin already marked for destruction can still be among the children, so it is left out of
    // the count.
    if (!child->CompareTag("Money") || child->IsDestroyRequested()) continue;
    ++coins;
    nlohmann::json placed = DumpPlacement(*child);
    // Every coin is counted, but at most eight positions are listed, which keeps the dump short
    // during the rain.
    if (onScreen.size() < 8 && !placed["screen"].is_null()) onScreen.push_back(std::move(placed));
  }
  j["coins"] = coins;
  j["coinsOnScreen"] = std::move(onScreen);
  j["coinTaps"] = coinTaps;
  j["screenCoin"] = DumpShown(screenCoin);
  const GameObject* figure = obawumble.get();
  j["obawumble"] = figure ? DumpPlacement(*figure) : nlohmann::json();
  const World& world = Engine::Get().world;
  j["walkCamera"] = world.FindObjectOfType<ObawumbleMoveCamera>() != nullptr;
  const MoveCamera* camera = world.FindObjectOfType<MoveCamera>(true);
  // Three states: enabled in normal play, disabled during the parade, and removed once the
  // transformation has exchanged the controller.
  j["roomCamera"] = camera ? (camera->Enabled() ? "enabled" : "disabled") : "removed";
  const GameObject* god = camera ? camera->targetWumble.get() : nullptr;
  j["cameraTarget"] = god ? DumpPlacement(*god) : nlohmann::json();
  return j;
}
