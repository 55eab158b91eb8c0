#pragma once
// The tutorial scene's director. The tutorial table's rows tell the story
// and name the steps below (lights, sounds, the figures, the camera and the
// touches handed to the player); the director starts the ranges of rows,
// reacts to what the tutorial's camera, touch and hearts report, and ends
// in the room with the play count saved. Finishing and skipping end alike.

#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphics.h"
#include "state/Ports.h"
#include "state/SceneSingleton.h"
#include "story/Ports.h"

#include <cstdint>
#include <memory>
#include <string>

class TutorialScript : public SceneSingleton<TutorialScript>, public TutorialScreen, public TutorialDirector {
  WUMBLES_COMPONENT(TutorialScript)

 public:
  platform::ObjectHandle GOD;
  bool isHandTutorial = false;
  bool isSearchingRoom = false;
  int32_t GetHeartCount = 0;
  platform::Ref<platform::ui::Text> pointText;
  // The point text, as the progress gives it.
  void ShowPoints(const std::string& shown) override {
    if (platform::ui::Text* text = pointText.get()) text->text = shown;
  }
  void Tell(std::string_view step, const platform::CallArg& arg) override {
    gameObject().SendMessage(step, arg);
  }
  void EndHandLesson() override { isHandTutorial = false; }
  int32_t playCount = 0;
  platform::ObjectHandle MainCameraParent;  // carries TutorialMoveCamera
  platform::ObjectHandle NovelBox;
  platform::ObjectHandle NovelText;
  platform::ObjectHandle handMark;
  platform::ObjectHandle spray;
  float wlightR = 0.0f, wlightG = 0.0f, wlightB = 0.0f;
  platform::ObjectHandle roomLight;
  platform::ObjectHandle entranceLight;
  platform::ObjectHandle Hold, Slide;
  platform::ObjectHandle PointBase;
  platform::ObjectHandle SkipPanel;
  platform::ObjectHandle AinimgMark;
  platform::ObjectHandle ProloguePanel;
  platform::ObjectHandle godModel;  // template: the body of both figures
  std::shared_ptr<platform::Texture> godTex;
  platform::ObjectHandle godHead, godFace, godBody, godHand;  // templates
  std::shared_ptr<platform::Material> gold;
  std::shared_ptr<platform::Texture> haramakiTex;
  platform::ObjectHandle haramakiHead;  // template
  platform::ObjectHandle HintBtn, CamPosBtn;
  int32_t camPosNo = 0;

  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

  // Steps reached by the prologue, the delayed calls and the controls.
  void StartTutorial();
  void ShowSkipPanel(bool _open);
  void TutorialSkip();
  void ShowHint();
  void ChangeCamPos();
  // 1: the finger was lifted; 2: a hold was recognised (search lesson only).
  void HandMarkMove(int32_t no);
  void StopCameraForTap();
  void FoundWumble();
  void PickWumble_1();
  void PickWumble_2();
  void PickWumble_3();
  void Found2ndWumble();
  void CompleteMission();
  void GetAllHeart();

  // Steps named by the tutorial table's rows.
  void GoHome();
  void CreateHaramaki();
  void EntranceLightOn();
  void RoomLightOn();
  void PotatoSound();
  void HorrorSound();
  void SpringSound();
  void pauseBGM();
  void stopBGM();
  void playBGM();
  void playBGM_God();
  void GodBGM();
  void FontSizeUp50();
  void FontSizeUp40();
  void FontSizeDown();
  void ViewRoom();
  void FocusWumble();
  void EnableTouch();
  void LookGod();
  void CreateGod();
  void MoveWumble();
  void ShowSpray();
  void LookBackWumble();
  void StartSearch();
  void SwipeHeart();
  void DeleteGod();
  void TutorialFin();
  void TransitionMain();
  void TransitionMain2();

  // The hand's slide demonstration, one tween completion after another.
  void horizontalMove();
  void horizontalMove2();
  void verticalMove();
  void verticalMove2();
  void HideHandMark();

  // The default view of the prologue and the story.
  void SetCameraDefPos();

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<TutorialScript>& t);
};
