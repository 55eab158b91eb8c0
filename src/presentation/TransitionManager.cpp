/*
 * Fades the cover's canvas group in either direction with one coroutine. Start runs it to reveal
 * the scene, and a scene change runs it with false and times its own load, since nothing here
 * loads a scene.
 */
#include "presentation/TransitionManager.h"

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

using namespace platform;

void TransitionManager::Start() {
  if (Engine::Get().scenes.ActiveScene() == "Tutorial") {
    if (GameObject* cover = transitionGroup.get()) cover->SetActive(false);
    return;
  }
  StartCoroutine(AnimTransition(true));
}

Task TransitionManager::AnimTransition(bool _open) {
  GameObject* cover = transitionGroup.get();
  // Held as a reference and checked after every wait, because the cover can be destroyed mid-fade.
  const Ref<ui::CanvasGroup> group(cover ? cover->GetComponent<ui::CanvasGroup>() : nullptr);
  if (!group) co_return;
  float t = 0.0f;
  cover->SetActive(true);
  // A scene that opens takes touches at once; one that is being left takes
  // none while its cover closes.
  group->blocksRaycasts = !_open;
  while (t <= animTime) {
    ui::CanvasGroup* g = group.get();
    if (!g) co_return;
    const float f = animTime > 0.0f ? std::clamp(t / animTime, 0.0f, 1.0f) : 1.0f;
    // With animTime 0.8 and t = 0.2, f is 0.25: alpha is 0.75 when opening, 0.25 when closing.
    g->alpha = _open ? 1.0f - f : f;
    t += Engine::Get().time.deltaTime;
    co_await NextFrame{};
  }
  if (_open)
    if (ui::CanvasGroup* g = group.get()) g->gameObject().SetActive(false);
}

void TransitionManager::RemapReferences(const ReferenceMap& map) { map.Remap(transitionGroup); }
