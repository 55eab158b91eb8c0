/*
 * Finds the interface element under the pointer and turns the pointer's down, held and up states
 * into enter, exit, press, drag and click calls on component handlers. Update does this once a
 * frame: it asks HitAt for the front element, updates the entered chain, then handles press, drag
 * and release in that order. The data member carries the press and drag targets from frame to
 * frame, as handles that are looked up again before use. The same tree walk also serves hit
 * queries from game code and a JSON dump of the touchable controls.
 */
#include "platform/ui/EventSystem.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiRender.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
// Counts full walks of the interface; a hit that HitAt answers from its stored result does not add
// to it.
uint64_t raycasts = 0;
}  // namespace

uint64_t RaycastCount() { return raycasts; }

// Collects every graphic under the point, front first. One that is turned down by its group, clip,
// shape or filters is merely left out, so the elements behind it can still be hit.
std::vector<RaycastResult> RaycastAll(const World& world, const Screen& screen, vec2 p) {
  ++raycasts;
  std::vector<RaycastResult> hits;
  VisitInterface(world, screen, [&](const UiVisit& v) {
    if (!v.graphic->raycastTarget || !v.blocksRaycasts) return;
    if (v.clip && !v.clip->Contains(p.x, p.y)) return;
    const vec2 local(glm::inverse(v.frame.toScreen) * vec4(p, 0.0f, 1.0f));
    if (!v.graphic->HitLocal(local, v.frame)) return;
    // Each enabled filter on the object has a veto.
    for (const auto& c : v.object->Components())
      if (const auto* filter = dynamic_cast<const RaycastFilter*>(c.get()); filter && c->Enabled())
        if (!filter->IsRaycastLocationValid(p)) return;
    hits.push_back({v.object, v.graphic});
  });
  std::reverse(hits.begin(), hits.end());  // drawn last is in front
  return hits;
}

bool IsPointerOverUI(const World& world, const Screen& screen, vec2 p) {
  return !RaycastAll(world, screen, p).empty();
}

// Starts at the object itself and goes up to the root. One enabled group that forbids interaction
// is enough; a group further down cannot lift it.
bool GroupsAllowInteraction(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->Parent())
    if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->Enabled() && !g->interactable) return false;
  return true;
}

namespace {

// Enter and exit handlers do not count here: an element that only reacts to those is not listed as
// a control.
bool TakesTouches(const GameObject& o) {
  for (const auto& c : o.Components()) {
    if (!c->IsActiveAndEnabled()) continue;
    const Component* h = c.get();
    if (dynamic_cast<const PointerDownHandler*>(h) || dynamic_cast<const PointerUpHandler*>(h) ||
        dynamic_cast<const PointerClickHandler*>(h) || dynamic_cast<const BeginDragHandler*>(h) ||
        dynamic_cast<const DragHandler*>(h) || dynamic_cast<const EndDragHandler*>(h))
      return true;
  }
  return false;
}

// Pixels to a hundredth, so that the dump reads as the layout does.
double Pixels(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

bool Within(const Rect& inner, const Rect& outer) {
  // Rounding may put an edge laid on the screen's edge a hair outside it.
  constexpr float slack = 0.01f;
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
         inner.x + inner.width <= outer.x + outer.width + slack &&
         inner.y + inner.height <= outer.y + outer.height + slack;
}

}  // namespace

nlohmann::json DumpControls(const World& world, const Screen& screen) {
  nlohmann::json controls = nlohmann::json::object();
  const Rect whole{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
  VisitInterfaceObjects(world, screen, [&](const UiVisit& v) {
    if (!TakesTouches(*v.object)) return;
    const RectTransform* rt = v.object->GetComponent<RectTransform>();
    const Rect r = rt->ScreenRect(screen);
    const auto tap = rt->TapPoint(screen);
    // Keyed by path, so of several controls with the same path the last one visited remains. The
    // tap entry is null when TapPoint finds no point.
    controls[v.object->Path()] = {
        {"rect", {Pixels(r.x), Pixels(r.y), Pixels(r.width), Pixels(r.height)}},
        {"onScreen", Within(r, whole)},
        {"inSafeArea", Within(r, screen.safeArea)},
        {"tap", tap ? nlohmann::json{Pixels(tap->x), Pixels(tap->y)} : nlohmann::json()},
    };
  });
  return controls;
}

EventSystem* EventSystem::Current(const World& world) { return world.FindObjectOfType<EventSystem>(); }

bool EventSystem::IsPointerOverGameObject() const {
  const Engine& e = Engine::Get();
  return IsPointerOverUI(e.world, e.screen, e.input.PointerPosition());
}

// Keeps the last result for one frame and one point, misses included, so repeated questions in a
// frame cost a single walk.
const EventSystem::Hit& EventSystem::HitAt(vec2 point) {
  const Engine& e = Engine::Get();
  const int64_t frame = e.time.frameCount;
  if (frameHit.frame != frame || frameHit.point != point) {
    const auto hits = RaycastAll(e.world, e.screen, point);
    frameHit = {
        frame, point, {hits.empty() ? ObjectHandle() : ObjectHandle(hits.front().gameObject), !hits.empty()}};
  }
  return frameHit.hit;
}

// Compares the old chain with the new one and tells only the objects that differ. Moving from one
// child of a panel to another sends exit to the first and enter to the second, and nothing to the
// panel. Exits run from the element upwards, enters from the root downwards.
void EventSystem::SetEntered(GameObject* current) {
  // The chain from the touched element up to its root is "entered".
  std::vector<ObjectHandle> now;
  for (GameObject* o = current; o; o = o->Parent()) now.emplace_back(o);
  for (const ObjectHandle& old : entered)
    if (GameObject* o = old.get(); o && std::find(now.begin(), now.end(), old) == now.end())
      Execute<PointerExitHandler>(o, [&](PointerExitHandler& h) {
        Sent();
        h.OnPointerExit(data);
      });
  for (auto it = now.rbegin(); it != now.rend(); ++it)
    if (GameObject* o = it->get(); o && std::find(entered.begin(), entered.end(), *it) == entered.end())
      Execute<PointerEnterHandler>(o, [&](PointerEnterHandler& h) {
        Sent();
        h.OnPointerEnter(data);
      });
  // Replaced only after the calls, so during them data.pointerEnter still names the previous
  // element.
  entered = std::move(now);
  data.pointerEnter = current;
}

void EventSystem::OnDisable() {
  // Forgets a press in progress without sending up, exit or end-drag calls.
  entered.clear();
  frameHit = {};
  data = {};
  hadPress = false;
}

void EventSystem::Update() {
  Engine& e = Engine::Get();
  const Input& in = e.input;
  const vec2 pos = in.PointerPosition();
  // Tracked even in frames without a touch, so that the delta covers one frame only.
  data.delta = pos - lastPosition;
  lastPosition = pos;
  data.position = pos;
  const bool active = in.PointerDown() || in.PointerHeld() || in.PointerUp();
  if (!active && !hadPress) return;

  GameObject* current = HitAt(pos).front.get();
  // Reset before the first handler can run, because the check at the end concerns this frame's
  // calls alone.
  sentEvents = false;
  // A finger is over the interface only while it touches it.
  SetEntered(current);

  if (in.PointerDown()) {
    data.pressPosition = pos;
    // A new touch may land far from the last one; that jump is not a movement.
    data.delta = vec2(0.0f);
    data.eligibleForClick = true;
    data.dragging = false;
    data.rawPointerPress = current;
    GameObject* press = ExecuteHierarchy<PointerDownHandler>(current, [&](PointerDownHandler& h) {
      Sent();
      h.OnPointerDown(data);
    });
    // An element with a click handler but no press handler is still remembered, or its click could
    // not be matched on release.
    if (!press) press = FindHandler<PointerClickHandler>(current);
    data.pointerPress = press;
    GameObject* drag = FindHandler<DragHandler>(current);
    // An object that only handles the start of a drag can be the target too.
    if (!drag) drag = FindHandler<BeginDragHandler>(current);
    data.pointerDrag = drag;
    hadPress = true;
  }

  if (hadPress && (in.PointerHeld() || in.PointerUp())) {
    GameObject* drag = data.pointerDrag.get();
    // The distance counts from where the press began, not from the last frame: with a threshold of
    // 10 pixels, a move of (6, 8) just starts the drag.
    if (drag && !data.dragging &&
        glm::length(pos - data.pressPosition) >= static_cast<float>(pixelDragThreshold)) {
      Execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) {
        Sent();
        h.OnBeginDrag(data);
      });
      data.dragging = true;
      // A drag takes the press away from a button under it.
      if (GameObject* press = data.pointerPress.get(); press && press != drag) {
        Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) {
          Sent();
          h.OnPointerUp(data);
        });
        // Cleared so that the release does not send a second up. When press and drag target are
        // the same object, as on a slider, the press is kept until the finger lifts.
        data.pointerPress = ObjectHandle();
      }
      data.eligibleForClick = false;
    }
    // The handle is read again because the begin-drag handler may have removed the object. In the
    // frame that starts a drag, OnDrag follows at once.
    if (data.dragging && (drag = data.pointerDrag.get()) && data.delta != vec2(0.0f))
      Execute<DragHandler>(drag, [&](DragHandler& h) {
        Sent();
        h.OnDrag(data);
      });
  }

  if (in.PointerUp() && hadPress) {
    GameObject* press = data.pointerPress.get();
    if (press)
      Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) {
        Sent();
        h.OnPointerUp(data);
      });
    // A click needs the release to be over the same click target as the press; sliding off a
    // button before lifting cancels it.
    GameObject* clickTarget = FindHandler<PointerClickHandler>(current);
    if (press && press == clickTarget && data.eligibleForClick)
      Execute<PointerClickHandler>(press, [&](PointerClickHandler& h) {
        Sent();
        h.OnPointerClick(data);
      });
    if (data.dragging)
      if (GameObject* drag = data.pointerDrag.get())
        Execute<EndDragHandler>(drag, [&](EndDragHandler& h) {
          Sent();
          h.OnEndDrag(data);
        });
    // Cleared only after the up, click and end-drag calls, whose handlers may still read these
    // fields.
    data.pointerPress = ObjectHandle();
    data.rawPointerPress = ObjectHandle();
    data.pointerDrag = ObjectHandle();
    data.dragging = false;
    data.eligibleForClick = false;
    hadPress = false;
    // With the finger gone nothing is touched, so the whole chain gets its exit calls.
    SetEntered(nullptr);
  }
  // A handler may have opened, closed or moved part of the interface: who
  // asks later in this frame walks it again and sees it as it is now.
  if (sentEvents) frameHit = {};
}

}  // namespace platform::ui
