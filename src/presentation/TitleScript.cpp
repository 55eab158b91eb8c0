/*
 * Runs the title screen: waking caches the play count, the first frame starts the music, and a tap
 * plays an effect, closes the cover and schedules a scene load. The cached count chooses between
 * tutorial and room, so Awake has to run before a tap is handled.
 */
#include "presentation/TitleScript.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "presentation/SoundManager.h"
#include "presentation/TransitionManager.h"
#include "state/DataManager.h"

using namespace platform;

void TitleScript::Awake() {
  Log::Info("<color=aqua>TitleScript</color> タイトルを生成");
  Engine& engine = Engine::Get();
  engine.time.targetFrameRate = 30;
  playCount = engine.store().GetInt(DataManager::KEY_PLAY_COUNT);
}

void TitleScript::Start() {
  Log::Info("<color=aqua>TitleScript</color> タイトルの最初のフレーム");
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(sound->BGM_title);
}

void TitleScript::TransitionScean() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(sound->SE_duck3);
  // Started on the transition manager, so the cover's fade belongs to that component and not to
  // this one.
  if (TransitionManager* transition = TransitionManager::Instance())
    transition->StartCoroutine(transition->AnimTransition(false));
  if (playCount != 0) {
    playCount = DataManager::AddSaturated(playCount, 1);
    Engine::Get().store().SetInt(DataManager::KEY_PLAY_COUNT, playCount);
    // One second outlasts the cover's default 0.8 s, so the load comes after it has closed. The
    // string is the name given in RegisterMethods; rename both together.
    Invoke("TransitionMain2", 1.0f);
  } else {
    Invoke("TransitionTutorial2", 1.0f);
  }
}

void TitleScript::TransitionTutorial2() {
  SceneManager& scenes = Engine::Get().scenes;
  // A build without the tutorial scene starts the room, whose first visit
  // shows the first-run guidance.
  if (!scenes.Has("Tutorial")) {
    Log::Warning("Tutorial がないため Main へ");
    scenes.LoadScene("Main");
    return;
  }
  scenes.LoadScene("Tutorial");
}

void TitleScript::TransitionMain2() { Engine::Get().scenes.LoadScene("Main"); }

void TitleScript::OpenLanguagePanel(bool isOpen) {
  if (GameObject* panel = languagePanel.get()) panel->SetActive(isOpen);
}

void TitleScript::RemapReferences(const ReferenceMap& map) { map.Remap(languagePanel); }

void TitleScript::RegisterMethods(MethodTable<TitleScript>& t) {
  t.Add("TransitionScean", &TitleScript::TransitionScean);
  t.Add("TransitionTutorial2", &TitleScript::TransitionTutorial2);
  t.Add("TransitionMain2", &TitleScript::TransitionMain2);
  t.Add("OpenLanguagePanel", &TitleScript::OpenLanguagePanel);
}
