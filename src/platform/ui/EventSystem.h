#pragma once
// Pointer events for the interface. Each frame the event system casts the
// game's pointer against every element that takes touches and tells the
// elements: down, up, enter, exit, click, begin-drag, drag, end-drag.
// Components answer by deriving from the handler interfaces below; an event
// goes to the first object up the hierarchy from the touched element that
// has a handler for it (every handler component on that object hears it).

#include "platform/Engine.h"

#include <nlohmann/json_fwd.hpp>

#include <vector>

namespace platform::ui {

class Graphic;

struct PointerEventData {
  vec2 position{0.0f};           // pixels, bottom-left origin
  vec2 pressPosition{0.0f};      // where the press began
  vec2 delta{0.0f};              // movement since the last frame
  ObjectHandle pointerEnter;     // the element under the pointer
  ObjectHandle pointerPress;     // the object that took the press
  ObjectHandle rawPointerPress;  // the element that was pressed
  ObjectHandle pointerDrag;      // the object being dragged
  bool dragging = false;
  bool eligibleForClick = false;
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

// A component on an element that can refuse touches at a point (a button
// that lets touches through answers false always).
class RaycastFilter {
 public:
  virtual ~RaycastFilter() = default;
  [[nodiscard]] virtual bool IsRaycastLocationValid(vec2 screenPoint) const = 0;
};

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
};

// Every element under a screen point that takes touches, front-most first:
// active, enabled graphics with raycastTarget, inside every clipping mask
// above them, under no canvas group that blocks touches, and not refused by
// a RaycastFilter.
[[nodiscard]] std::vector<RaycastResult> RaycastAll(const World& world, const Screen& screen,
                                                    vec2 screenPoint);
// How many times RaycastAll has walked the interface since the program
// started (for benchmarks and the tests of the shared hit test).
[[nodiscard]] uint64_t RaycastCount();
// Whether any interface element that takes touches lies under the point.
[[nodiscard]] bool IsPointerOverUI(const World& world, const Screen& screen, vec2 screenPoint);

// Whether an element may be used: it and every canvas group above it are interactable.
[[nodiscard]] bool GroupsAllowInteraction(const GameObject& object);

// For the state dump: every shown interface object that takes touches (it
// has an enabled handler of presses, clicks or drags), by path, with its
// screen rectangle ("rect": x, y, width, height of its bounding box, pixels,
// origin bottom left), whether that lies wholly on the screen ("onScreen")
// and wholly in the safe area ("inSafeArea"), and where a scripted tap lands
// ("tap": x, y, or null when no part of it shows inside its masks).
[[nodiscard]] nlohmann::json DumpControls(const World& world, const Screen& screen);

class EventSystem : public Behaviour<EventSystem> {
  WUMBLES_COMPONENT(EventSystem)

 public:
  EventSystem() = default;
  EventSystem(const EventSystem& other) : Behaviour(other), pixelDragThreshold(other.pixelDragThreshold) {}

  int pixelDragThreshold = 10;  // pixels a press moves before it is a drag

  // The event system of the world (the first one), or null.
  [[nodiscard]] static EventSystem* Current(const World& world);
  // Whether the pointer is over an element that takes touches.
  [[nodiscard]] bool IsPointerOverGameObject() const;
  [[nodiscard]] const PointerEventData& Pointer() const { return data; }

  // The front-most element that takes touches under a screen point (null
  // when none), and whether there is any. The walk of the interface is done
  // once per frame and point and shared by every asker of that frame: the
  // event system itself, the room's touch test, the cameras. When the event
  // system has sent an event that frame, a handler may have changed the
  // interface, so the next asker walks it again.
  struct Hit {
    ObjectHandle front;
    bool any = false;
  };
  [[nodiscard]] const Hit& HitAt(vec2 screenPoint);

  // Reads the frame's pointer and sends the events. The event system runs
  // first in the frame's updates (its Update asks for it), so that the
  // game's components see the interface's answer in the same frame.
  void Update() override;
  void OnDisable() override;

 private:
  void SetEntered(GameObject* current);
  struct FrameHit {
    int64_t frame = -1;
    vec2 point{0.0f};
    Hit hit;
  };
  FrameHit frameHit;
  bool sentEvents = false;
  void Sent() { sentEvents = true; }
  PointerEventData data;
  std::vector<ObjectHandle> entered;
  vec2 lastPosition{0.0f};
  bool hadPress = false;
};

// Sends an event to the first object up from start that has a handler for
// it; returns that object (or null).
template <typename Handler, typename Fn>
GameObject* ExecuteHierarchy(GameObject* start, Fn&& fn) {
  for (GameObject* o = start; o; o = o->Parent()) {
    std::vector<Handler*> handlers;
    for (const auto& c : o->Components())
      if (c->IsActiveAndEnabled())
        if (auto* h = dynamic_cast<Handler*>(c.get())) handlers.push_back(h);
    if (handlers.empty()) continue;
    // Handlers may add components; call them from the list taken before.
    for (Handler* h : handlers) fn(*h);
    return o;
  }
  return nullptr;
}

// The first object up from start with a handler, without sending anything.
template <typename Handler>
GameObject* FindHandler(GameObject* start) {
  for (GameObject* o = start; o; o = o->Parent())
    for (const auto& c : o->Components())
      if (c->IsActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return o;
  return nullptr;
}

// Sends an event to every handler on one object.
template <typename Handler, typename Fn>
void Execute(GameObject* o, Fn&& fn) {
  if (!o) return;
  std::vector<Handler*> handlers;
  for (const auto& c : o->Components())
    if (c->IsActiveAndEnabled())
      if (auto* h = dynamic_cast<Handler*>(c.get())) handlers.push_back(h);
  for (Handler* h : handlers) fn(*h);
}

}  // namespace platform::ui
