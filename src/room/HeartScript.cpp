#include "room/HeartScript.h"

#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"
#include "presentation/SoundManager.h"
#include "room/TouchManager.h"
#include "state/DataManager.h"
#include "story/TutorialScript.h"
#include "story/TutorialTouchManager.h"

#include <optional>

using namespace platform;

namespace {

// How far a heart bobs, in interface units (a hundredth of the screen's height).
constexpr float FLOAT_HEIGHT = 6.4f;
// How soon a heart still landing asks to bob again.
constexpr float FLOAT_RETRY = 0.1f;
// Hearts the tutorial's wumble gives, all of which the player gathers.
constexpr int TUTORIAL_HEARTS = 9;
// How long a collected heart stays before it is gone.
constexpr float COLLECTED_LIFETIME = 1.0f;

vec3 LocalPositionOf(const char* name) {
  const GameObject* o = Engine::Get().world.Find(name);
  return o ? o->transform.LocalPosition() : vec3(0.0f);
}

// Where the point at a rectangle's pivot would be as a local position of a
// child placed like the heart (anchored at one point of its parent).
std::optional<vec2> LocalPositionAt(const GameObject& heart, vec2 screenPoint) {
  const auto* rt = heart.GetComponent<ui::RectTransform>();
  const GameObject* parent = heart.Parent();
  const auto* parentRt = parent ? parent->GetComponent<ui::RectTransform>() : nullptr;
  if (!rt || !parentRt) return std::nullopt;
  const Rect r = parentRt->LocalRect();
  const vec2 anchor(r.x + r.width * rt->anchorMin.x, r.y + r.height * rt->anchorMin.y);
  return parentRt->ScreenToLocal(screenPoint) - anchor;
}

}  // namespace

// The swipe flag lives on the scene's touch manager: the room's, or the
// tutorial's.
bool* HeartScript::SwipeFlag() {
  const World& world = Engine::Get().world;
  if (auto* touch = world.FindObjectOfType<TouchManager>()) return &touch->canSwipe;
  if (auto* touch = world.FindObjectOfType<TutorialTouchManager>()) return &touch->canSwipe;
  return nullptr;
}

bool HeartScript::CanSwipe() {
  const bool* flag = SwipeFlag();
  return flag && *flag;
}

void HeartScript::SetCanSwipe() {
  if (bool* flag = SwipeFlag()) *flag = true;
}

void HeartScript::Start() {
  Invoke("AllowTouch", ALLOW_TOUCH_DELAY);
  Invoke("FloatHeart", Engine::Get().random.Range(0.0f, 1.0f));
}

void HeartScript::AllowTouch() {
  if (auto* graphic = GetComponent<ui::Graphic>()) graphic->raycastTarget = true;
}

void HeartScript::FloatHeart() {
  if (isSwiped) return;
  // The bob would cut the landing short (a new move replaces the running
  // one): it starts once the heart has landed.
  if (Engine::Get().tweens.Count(gameObject(), TweenKind::Move) > 0) {
    Invoke("FloatHeart", FLOAT_RETRY);
    return;
  }
  TweenOptions opt;
  opt.ease = Ease::EaseInOutQuad;
  opt.loop = LoopType::PingPong;
  opt.isLocal = true;
  Engine::Get().tweens.MoveBy(gameObject(), vec3(0.0f, FLOAT_HEIGHT, 0.0f), opt);
}

void HeartScript::OnPointerDown(ui::PointerEventData& /*eventData*/) {
  SetCanSwipe();
  DeleteHeart();
}

void HeartScript::OnPointerEnter(ui::PointerEventData& /*eventData*/) {
  if (CanSwipe()) DeleteHeart();
}

vec2 HeartScript::CounterPosition(const GameObject& heart) {
  // "PointBase" sits inside "TopLeft": the sum of their local positions is
  // the counter's place from the screen's top left corner, where the hearts'
  // box starts. On a screen with a notch the badge sits lower, inside the
  // safe area, while the hearts' box fills the whole screen: the counter's
  // place is then taken from where it is drawn.
  const vec3 topLeft = LocalPositionOf("TopLeft");
  const vec3 pointBase = LocalPositionOf("PointBase");
  vec2 place(topLeft.x + pointBase.x, topLeft.y + pointBase.y);
  if (const GameObject* counter = Engine::Get().world.Find("PointBase"))
    if (const auto* rt = counter->GetComponent<ui::RectTransform>()) {
      const vec2 drawn(rt->Frame().toScreen * vec4(0.0f, 0.0f, 0.0f, 1.0f));
      if (const std::optional<vec2> local = LocalPositionAt(heart, drawn)) place = *local;
    }
  return place + vec2(-20.0f, 20.0f);
}

void HeartScript::DeleteHeart() {
  if (isSwiped) return;
  isSwiped = true;
  Engine& engine = Engine::Get();
  if (SoundManager* sound = SoundManager::Instance()) sound->VibrateShort();
  if (DataManager* data = DataManager::Instance()) data->AddPoint();
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(sound->SE_sendMessage);

  GameObject& heart = gameObject();
  engine.tweens.ShakeScale(heart, vec3(1.0f));
  TweenOptions shrink;
  shrink.time = 0.5f;
  shrink.delay = 0.5f;
  engine.tweens.ScaleTo(heart, vec3(0.0f, 0.0f, 1.0f), shrink);

  TweenOptions fly;
  fly.time = 1.0f;
  fly.ease = Ease::EaseOutQuad;
  fly.isLocal = true;
  const vec2 counter = CounterPosition(heart);
  engine.tweens.MoveTo(heart, vec3(counter, heart.transform.LocalPosition().z), fly);
  // The tutorial goes on once the player has gathered its hearts.
  if (engine.scenes.ActiveScene() == "Tutorial")
    if (TutorialScript* tutorial = engine.world.FindObjectOfType<TutorialScript>()) {
      tutorial->GetHeartCount += 1;
      if (tutorial->GetHeartCount >= TUTORIAL_HEARTS) tutorial->GetAllHeart();
    }
  Destroy(heart, COLLECTED_LIFETIME);
}

void HeartScript::RegisterMethods(MethodTable<HeartScript>& t) {
  t.Add("AllowTouch", &HeartScript::AllowTouch);
  t.Add("FloatHeart", &HeartScript::FloatHeart);
  t.Add("DeleteHeart", &HeartScript::DeleteHeart);
}
