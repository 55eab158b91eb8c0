#pragma once
// Which wumbles live in the room and when the next one arrives. The arrival
// clock countUp runs on scaled game time; each nextApperTime seconds of it
// brings one wumble, up to maxWumble. Found wumbles walk in at random on the
// floor; the newest (not yet found) one stands at the fixed place of its
// number. Also drives the side-bar widget: countdown while the room is
// empty, living/allowed otherwise.

#include "platform/ui/Graphics.h"
#include "state/Ports.h"
#include "state/SceneSingleton.h"

#include <cstdint>
#include <vector>

class WumbleManager : public SceneSingleton<WumbleManager>, public RoomWumbles {
  WUMBLES_COMPONENT(WumbleManager)

 public:
  platform::ObjectHandle wumbleModel;  // template
  int32_t instantWumbleNo = 0;
  int32_t maxWumble = 0;
  int32_t nextApperTime = 60;
  int32_t wumbleValueNow = 0;
  float wumbleScale = 1.0f;
  platform::ObjectHandle apperMark;  // its first child carries a ui::Text
  platform::ObjectHandle timerMark;
  platform::ObjectHandle btnCut60s;
  platform::Ref<platform::ui::Image> sideBaseImage;
  platform::Ref<platform::ui::Text> timerText;
  platform::ObjectHandle wumbleFolder;
  std::vector<platform::ObjectHandle> activeWumbleList;
  platform::Ref<platform::ui::Image> timeBarImage;
  float countUp = 0.0f;
  bool isActiveNewWumble = false;
  platform::ObjectHandle NewWumbleInfo;
  platform::ObjectHandle KingHouseModel;  // template
  bool isKingHouseApper = false;
  bool isReturnEnding = false;
  int32_t beforeFrameTime = 0;

  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

  // The god's scale in its god form, whatever the size magic: the size of a
  // wumble a quarter metre tall (the template is 0.625 m), for which the
  // ending's close views of it are framed.
  static constexpr float GOD_FORM_SCALE = 0.4f;

  [[nodiscard]] static platform::vec3 NewWumblePos(int no);
  [[nodiscard]] static platform::vec3 NewWumbleAngle(int no);
  // Takes a popped wumble out of the room; the caller has already removed
  // it from activeWumbleList.
  void deleteCharacter(platform::GameObject& target);
  void RenewWumbleInfo() override;
  [[nodiscard]] int32_t MaxWumble() const override { return maxWumble; }
  void SetMaxWumble(int32_t value) override { maxWumble = value; }
  [[nodiscard]] float CountUp() const override { return countUp; }
  [[nodiscard]] int32_t NextApperTime() const override { return nextApperTime; }
  void SetCountUp(float value) override { countUp = value; }
  void Cut50Sec();
  void WaitTimeBanner();
  void LoadAllCharacter();

  // The floor under (x, z): the hit of a ray cast straight down from height
  // 4.5, or (x, 4.5, z) when it hits nothing (or there is no physics).
  [[nodiscard]] static platform::vec3 GroundBelow(float x, float z);
  // A giant may fill the room but never stands through its ceiling: when
  // the wumble's body (its character controller at its scale) reaches past
  // the first collider tagged "Wall" straight above it, its uniform scale is
  // cut so that its head stays just under it. Nothing changes without a
  // ceiling above, or for a wumble that fits.
  static void FitUnderCeiling(platform::GameObject& wumble);

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<WumbleManager>& t);

 private:
  void LoadCharacter();
  platform::GameObject* CloneWumble(int no);
  void GodForm(platform::GameObject& wumble);
  void ShowCountdownMode(bool countdown);
};
