#pragma once
// The item window of the room and its four items. The compass points at a
// wumble in the room: the normal one after a wait of 20 s of real time, the
// gold one at any time. The wand casts one of seven random magics: the normal
// one every 15 minutes after a rewarded video, the gold one whenever no timed
// magic runs. The window's buttons, pictures, labels and the main screen's
// badges are refreshed once a real second. The effects of the magics are
// also applied directly by the timers, the touch and the debug commands.

#include "online/Ports.h"
#include "platform/render/Material.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "room/Ports.h"
#include "state/ProbabilityCalclator.h"
#include "state/SceneSingleton.h"
#include "world/Ports.h"

#include <cstdint>
#include <memory>
#include <string>

// The compass pointer's behaviour: while it has a target it shows its
// renderer and turns to look at the target every frame.
class PointToWumble : public platform::Behaviour<PointToWumble> {
  WUMBLES_COMPONENT(PointToWumble)

 public:
  platform::ObjectHandle targetWumble;
  // The renderer that shows the pointer (on this object or a child); the
  // compass gives it the normal or the gold material. Set by the scene set-up.
  platform::Ref<platform::MeshRenderer> pointerRenderer;

  void Update() override;
  void RemapReferences(const platform::ReferenceMap& map) override;
};

class ItemManager : public SceneSingleton<ItemManager>, public RoomItems, public RoomItemWindow {
  WUMBLES_COMPONENT(ItemManager)

 public:
  // The magics of the wand, with the draw weights of MagicWeights().
  enum class MagicType : int32_t {
    Snacks = 0,
    Slow = 1,
    Quick = 2,
    Small = 3,
    Big = 4,
    ManySnacks = 5,
    Biggest = 6
  };

  // Waits in seconds of real (UTC) time.
  static constexpr int COMPASS_USE_INTERVAL = 20;
  static constexpr int WAND_USE_INTERVAL = 900;

  // The message of a normal item that is not ready, in every language.
  static constexpr const char* NOT_READY_TEXT = "まだ使えないよ";

  bool canUseCompass = false;
  bool canUseWand = false;
  // The normal compass was used and no wumble has been popped since: the
  // next pop shows an interstitial.
  bool isUseAdCompass = false;
  platform::ObjectHandle CompassObj;  // carries PointToWumble
  platform::ObjectHandle ItemWindow;
  platform::Ref<platform::ui::Image> compassImage, wandImage, goldCompassImage, goldWandImage;
  platform::ObjectHandle RainbowScreen;
  std::shared_ptr<platform::Material> compass_mat_normal, compass_mat_gold;
  platform::Ref<platform::ui::Button> compassBtn, wandBtn, goldCompassBtn, goldWandBtn;
  platform::Ref<platform::ui::Text> compassTimerText, wandTimerText;
  platform::ObjectHandle wandVideoIcon;
  platform::ObjectHandle btnCompassBudge, wandBadge;
  platform::vec4 brownColor{0.45f, 0.28f, 0.14f, 1.0f};
  platform::Ref<platform::ui::ScrollRect> itemScrollView;
  // Seconds of unscaled time since the last state check.
  float timer = 0.0f;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Shows or hides the item window (the item tab and the close button).
  void OpenCloseItemWindow(bool isOpen) override;
  void HideItemWindow();

  // The four item buttons.
  void UseCompass();
  void UseGoldCompass();
  void UseWand();
  void UseGoldWand();

  // The compass's wait starts again now (not saved).
  void ResetCompassTimer() override;
  // The wand's wait starts again now; saved under "lastWandTimeData".
  void ResetWandTimer() override;

  // The first half of a cast (named by a text row of the wand): the rainbow,
  // the god's sound, the music paused.
  void RainbowMagic();

  // The game speed: global time scale, camera speeds and music pitch; 1 is normal.
  void MagicTimeSpeed(float value) override;
  // The size of every wumble in the room and of later arrivals; 5 doubles
  // and 20 triples the hearts of the wumbles now in the room.
  void MagicScale(float value) override;
  // Scatters value pieces of food on the floor.
  void MagicFood(int32_t value);

  // The draw weights of the magics, in the order of their values.
  [[nodiscard]] static WeightTable<MagicType, int> MagicWeights();
  [[nodiscard]] static const char* MagicName(MagicType type);
  // The label of the normal compass in a language (1 Japanese, 3 Traditional
  // Chinese, 4 Simplified Chinese, anything else English).
  enum class CompassLabel { NotYet, InUse, Ready };
  [[nodiscard]] static std::string CompassLabelText(CompassLabel label, int languageNo);
  // "{0:D2}:{1:D2}" of a count of seconds: minutes and seconds.
  [[nodiscard]] static std::string CountdownText(int seconds);

  // Applies one drawn magic: its text rows and its effect.
  void CastMagic(MagicType type);

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<ItemManager>& t);

 private:
  // The second half of a cast (named by a later row): draws and applies a magic.
  void RandamMaigic();
  // Once a real second: the items' readiness, labels, buttons and badges.
  void CheckItemState();
  // The pointer aims at the oldest wumble in the room with a material.
  void PointCompass(const std::shared_ptr<platform::Material>& material);
  [[nodiscard]] bool CompassShown() const;
  [[nodiscard]] static bool ShownNow(const platform::ObjectHandle& o);
  static void SetShown(const platform::ObjectHandle& o, bool shown);
};
