/*
 * Turns pointer events into clicks, slider values and scrolled content, and places children in a
 * grid. The controls report through UiEvent, which calls methods bound by name and then code
 * listeners. Slider stores its value in Set alone, so the value, the fill and the handle move
 * together. ScrollRect works in the viewport's local units: Measure finds where the content lies,
 * Overshoot how far it is past its ends, and both dragging and the per-frame motion correct
 * themselves by that.
 */
#include "platform/ui/Controls.h"

#include "platform/Log.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

// UiEvent

void UiEvent::AddListener(std::function<void()> listener) {
  listeners.push_back([l = std::move(listener)](const CallArg&) { l(); });
}
void UiEvent::AddListener(std::function<void(const CallArg&)> listener) {
  listeners.push_back(std::move(listener));
}
void UiEvent::AddCall(ObjectHandle target, std::string method, CallArg argument) {
  calls.push_back({target, {}, std::move(method), std::move(argument)});
}
void UiEvent::AddCall(Ref<Component> target, std::string method, CallArg argument) {
  calls.push_back({{}, target, std::move(method), std::move(argument)});
}
void UiEvent::RemoveAllListeners() {
  calls.clear();
  listeners.clear();
}

// Runs the named calls first, then the listeners, each group in the order it was added.
void UiEvent::Invoke(const CallArg& value) const {
  // Copies: a call may change the event's own list (a panel rebinding its buttons).
  const auto callsNow = calls;
  const auto listenersNow = listeners;
  for (const Call& c : callsNow) {
    // A monostate argument means that none was bound, so the call gets the event's own value
    // instead.
    const CallArg& arg = std::holds_alternative<std::monostate>(c.argument) ? value : c.argument;
    // The component is tried before the object; a call whose handles both come back null is
    // skipped without a message.
    if (Component* component = c.component.get()) {
      if (!component->CallMethod(c.method, arg))
        Log::Errorf("{}: {} has no method {}", component->gameObject().Path(), component->TypeName(),
                    c.method);
    } else if (GameObject* object = c.object.get()) {
      object->SendMessage(c.method, arg);
    }
  }
  for (const auto& l : listenersNow) l(value);
}

void UiEvent::RemapReferences(const ReferenceMap& map) {
  // Only named calls can be remapped. A listener is a closure and keeps whatever it captured.
  for (Call& c : calls) {
    map.Remap(c.object);
    map.Remap(c.component);
  }
}

// Selectable

void Selectable::SetInteractable(bool on) {
  interactable = on;
  // Without this a control switched off in mid-press would show the pressed tint when it is
  // switched on again.
  if (!on) pressed = false;
  RefreshTint();
}

bool Selectable::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

// Picks one tint by rank: disabled, pressed, hovered, normal. It also runs in each LateUpdate, so
// a canvas group that changes further up the tree shows here although no event reaches this
// control.
void Selectable::RefreshTint() {
  Graphic* g = targetGraphic.get();
  if (!g) g = GetComponent<Graphic>();
  if (!g) return;
  vec4 tint = colors.normalColor;
  if (!IsInteractable())
    tint = colors.disabledColor;
  else if (pressed)
    tint = colors.pressedColor;
  else if (hovered)
    tint = colors.highlightedColor;
  g->stateTint = tint;
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed = true;
  RefreshTint();
}
void Selectable::OnPointerUp(PointerEventData&) {
  // There is no IsInteractable test here, unlike in OnPointerDown: a control that was disabled
  // during the press must still let go of it.
  pressed = false;
  RefreshTint();
}
void Selectable::OnPointerEnter(PointerEventData&) {
  hovered = true;
  RefreshTint();
}
void Selectable::OnPointerExit(PointerEventData&) {
  hovered = false;
  RefreshTint();
}

// Button

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  // Clicks from the pointer come through here too, so this one test covers both ways of pressing.
  if (!IsInteractable()) return;
  onClick.Invoke();
}

void Button::RemapReferences(const ReferenceMap& map) {
  Selectable::RemapReferences(map);
  onClick.RemapReferences(map);
}

// Slider

void Slider::Start() {
  Selectable::Start();
  UpdateVisuals();
}

float Slider::NormalizedValue() const {
  // An empty or inverted range gives 0, which also avoids dividing by zero.
  return maxValue > minValue ? std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f) : 0.0f;
}

void Slider::SetNormalizedValue(float n) {
  // With a range of 10 to 30, n = 0.25 sets 15.
  SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  // std::clamp needs its lower bound first, so the two are sorted in case minValue is above
  // maxValue.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  const bool changed = v != value;
  value = v;
  // Runs even when the value is the same, because the range and the direction are public fields
  // that may have been changed since the last call.
  UpdateVisuals();
  // Fires last, so a listener that reads the slider finds the new value and the moved handle.
  if (changed && notify) onValueChanged.Invoke(value);
}

// Expresses the value as anchors, which are fractions of the parent's rectangle, so no track size
// is needed. For RightToLeft at n = 0.25 the fill spans 0.75 to 1 and the handle sits at 0.75.
// Across the axis both are stretched over the full parent.
void Slider::UpdateVisuals() {
  const float n = NormalizedValue();
  const bool horizontalAxis =
      direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reversed =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = horizontalAxis ? 0 : 1;
  if (RectTransform* fill = fillRect.get()) {
    fill->anchorMin[axis] = reversed ? 1.0f - n : 0.0f;
    fill->anchorMax[axis] = reversed ? 1.0f : n;
    fill->anchorMin[1 - axis] = 0.0f;
    fill->anchorMax[1 - axis] = 1.0f;
  }
  if (RectTransform* handle = handleRect.get()) {
    handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1.0f - n : n;
    handle->anchorMin[1 - axis] = 0.0f;
    handle->anchorMax[1 - axis] = 1.0f;
  }
}

void Slider::FromPointer(vec2 p) {
  // The track is the fill's parent (or the slider itself).
  RectTransform* track = GetComponent<RectTransform>();
  if (RectTransform* fill = fillRect.get())
    if (GameObject* parent = fill->gameObject().Parent())
      if (auto* prt = parent->GetComponent<RectTransform>()) track = prt;
  if (!track) return;
  const RectFrame f = track->Frame();
  // The inverse frame takes the screen point into the track's own units, where the rectangle's x,
  // y, width and height apply.
  const vec2 local = vec2(glm::inverse(f.toScreen) * vec4(p, 0.0f, 1.0f));
  const bool horizontalAxis =
      direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  // A track from x = -50 that is 200 wide puts a local x of 0 at 0.25. The lower limit on the size
  // keeps a collapsed track from dividing by zero; SetNormalizedValue clamps the result.
  float n = horizontalAxis ? (local.x - f.rect.x) / std::max(1e-4f, f.rect.width)
                           : (local.y - f.rect.y) / std::max(1e-4f, f.rect.height);
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) n = 1.0f - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  // The base class goes first to set the pressed state and tint; then the value jumps to the
  // touched point, before any drag.
  Selectable::OnPointerDown(e);
  if (IsInteractable()) FromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) FromPointer(e.position);
}

void Slider::RemapReferences(const ReferenceMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(fillRect);
  map.Remap(handleRect);
  onValueChanged.RemapReferences(map);
}

// ScrollRect

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

// Brings the content's rectangle into the viewport's units, so that the two can be compared
// directly. Without a view or content the default extents are returned.
ScrollRect::Extents ScrollRect::Measure() const {
  Extents x;
  RectTransform* view = View();
  RectTransform* c = content.get();
  if (!view || !c) return x;
  const RectFrame vf = view->Frame();
  const RectFrame cf = c->Frame();
  x.view = vf.rect;
  const mat4 toView = glm::inverse(vf.toScreen) * cf.toScreen;
  const Rect& r = cf.rect;
  // Starts inverted, so the first corner replaces both limits. Taking minimum and maximum keeps
  // the size positive if an axis is flipped; two opposite corners are enough as long as the
  // content is not rotated against the view.
  vec2 lo(1e9f), hi(-1e9f);
  for (vec2 p : {vec2(r.x, r.y), vec2(r.x + r.width, r.y + r.height)}) {
    const vec2 q(toView * vec4(p, 0.0f, 1.0f));
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  x.content = Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  return x;
}

// With a view from 0 to 100 and content 300 wide whose left edge is at -50, x is 50 / 200 = 0.25.
// Content that fits reports 0 across and 1 upwards, the start and the top, where Overshoot also
// places it.
vec2 ScrollRect::NormalizedPosition() const {
  const Extents e = Measure();
  vec2 n(0.0f);
  if (e.content.width > e.view.width) n.x = (e.view.x - e.content.x) / (e.content.width - e.view.width);
  if (e.content.height > e.view.height)
    n.y = (e.view.y - e.content.y) / (e.content.height - e.view.height);
  else
    n.y = 1.0f;
  return n;
}

// The inverse of NormalizedPosition: finds the edge that n asks for and moves the content by the
// difference. An axis on which the content fits is left alone, n is not clamped, and the velocity
// stays, so a running fling goes on unless StopMovement is called.
void ScrollRect::SetNormalizedPosition(vec2 n) {
  RectTransform* c = content.get();
  if (!c) return;
  const Extents e = Measure();
  vec2 shift(0.0f);
  if (e.content.width > e.view.width)
    shift.x = (e.view.x - n.x * (e.content.width - e.view.width)) - e.content.x;
  if (e.content.height > e.view.height)
    shift.y = (e.view.y - n.y * (e.content.height - e.view.height)) - e.content.y;
  if (shift != vec2(0.0f)) {
    c->SetAnchoredPosition(c->AnchoredPosition() + shift);
    onValueChanged.Invoke();
  }
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
  SetNormalizedPosition({x, NormalizedPosition().y});
}
void ScrollRect::SetVerticalNormalizedPosition(float y) {
  SetNormalizedPosition({NormalizedPosition().x, y});
}

// Takes a proposed move of the content and returns the signed excess after it; subtracting that
// from the move lands exactly on the limit. With a view from 0 to 100 and content 300 wide, the
// left edge may lie from -200 to 0: at 30 the result is 30, at -220 it is -20.
vec2 ScrollRect::Overshoot(vec2 shift) const {
  Extents e = Measure();
  e.content.x += shift.x;
  e.content.y += shift.y;
  vec2 o(0.0f);
  // Allowed left edge: from view.x - (cw - vw) to view.x; a short content sits at the start.
  const float minX = e.view.x - std::max(0.0f, e.content.width - e.view.width), maxX = e.view.x;
  if (e.content.x < minX) o.x = e.content.x - minX;
  if (e.content.x > maxX) o.x = e.content.x - maxX;
  // Vertically a short content sits at the top.
  const float minY = e.view.y + e.view.height - e.content.height;
  // For tall content the range is minY to view.y. For short content both limits become minY: in a
  // view from 0 to 100, content 40 high must have its bottom edge at 60.
  const float maxY = std::max(minY, e.view.y);
  if (e.content.y < minY) o.y = e.content.y - minY;
  if (e.content.y > maxY) o.y = e.content.y - maxY;
  return o;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* view = View();
  RectTransform* c = content.get();
  if (!view || !c) return;
  dragging = true;
  // Touching the content stops a fling that is still running.
  velocity = vec2(0.0f);
  dragStartLocal = view->ScreenToLocal(e.position);
  dragStartContent = c->AnchoredPosition();
  // LateUpdate measures the drag speed from this position, so it must not keep one from before the
  // drag.
  lastContent = dragStartContent;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* view = View();
  RectTransform* c = content.get();
  if (!dragging || !view || !c) return;
  // Measured from the start of the drag in the viewport's units. The content itself moves under
  // the finger and could not serve as the reference.
  const vec2 delta = view->ScreenToLocal(e.position) - dragStartLocal;
  vec2 target = dragStartContent;
  if (horizontal) target.x += delta.x;
  if (vertical) target.y += delta.y;
  const vec2 now = c->AnchoredPosition();
  // Overshoot expects a move from the present position, not a position, hence the difference.
  vec2 over = Overshoot(target - now);
  if (movementType == MovementType::Clamped) {
    target -= over;
  } else if (movementType == MovementType::Elastic) {
    // The further past the end, the stiffer the pull.
    const Extents ex = Measure();
    const vec2 size(ex.view.width, ex.view.height);
    for (int a = 0; a < 2; ++a)
      if (over[a] != 0.0f && size[a] > 0) {
        // The visible excess grows ever more slowly and stays below the view's size: 100 units too
        // far in a view of 100 gives (1 - 1 / 1.55) * 100, about 35.
        const float rubber = (1.0f - 1.0f / (std::abs(over[a]) * 0.55f / size[a] + 1.0f)) * size[a];
        target[a] -= over[a] - std::copysign(rubber, over[a]);
      }
  }
  c->SetAnchoredPosition(target);
  onValueChanged.Invoke();
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging = false; }

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  // Unscaled time keeps lists moving while the game's time is slowed or stopped.
  const float dt = Engine::Get().time.unscaledDeltaTime;
  if (dt <= 0) return;
  const vec2 now = c->AnchoredPosition();
  if (dragging) {
    const vec2 v = (now - lastContent) / dt;
    // Blends in the latest speed, by 0.2 for a frame of 0.02 s, so one uneven frame does not
    // decide the fling, and holding still before release lets the speed die away.
    velocity = glm::mix(velocity, v, std::min(1.0f, dt * 10.0f));
    lastContent = now;
    return;
  }
  vec2 pos = now;
  const vec2 over = Overshoot(vec2(0.0f));
  for (int a = 0; a < 2; ++a) {
    const bool axisOn = a == 0 ? horizontal : vertical;
    if (!axisOn) {
      velocity[a] = 0;
      continue;
    }
    if (movementType == MovementType::Elastic && over[a] != 0.0f) {
      // Spring back to the end within about elasticity seconds.
      const float k = std::exp(-dt / std::max(0.01f, elasticity * 0.35f));
      // k is the share of the excess that remains. With elasticity 0.1 the time constant is 0.035
      // s, so about 6% is left after 0.1 s. The speed is dropped so that it cannot push against
      // the spring.
      pos[a] -= over[a] * (1.0f - k);
      velocity[a] = 0;
    } else if (inertia) {
      // Raising the rate to dt makes the slowdown independent of the frame rate: at 0.135, a speed
      // of 1000 is 135 after one second. Below one unit per second it stops, or it would creep on.
      velocity[a] *= std::pow(decelerationRate, dt);
      if (std::abs(velocity[a]) < 1.0f) velocity[a] = 0;
      pos[a] += velocity[a] * dt;
    } else {
      velocity[a] = 0;
    }
  }
  // Applied after both axes have moved, to the position about to be set, so clamped content is
  // never shown past its end.
  if (movementType == MovementType::Clamped) pos -= Overshoot(pos - now);
  if (pos != now) {
    c->SetAnchoredPosition(pos);
    onValueChanged.Invoke();
  }
  lastContent = pos;
}

void ScrollRect::RemapReferences(const ReferenceMap& map) {
  map.Remap(content);
  map.Remap(viewport);
  onValueChanged.RemapReferences(map);
}

// GridLayoutGroup

void GridLayoutGroup::Rebuild() {
  // Inactive children are left out and take no cell, so the others close the gap.
  std::vector<RectTransform*> items;
  for (GameObject* child : gameObject().Children())
    if (child->ActiveSelf())
      if (auto* rt = child->GetComponent<RectTransform>()) items.push_back(rt);
  RectTransform* self = GetComponent<RectTransform>();
  if (!self) return;
  const int count = static_cast<int>(items.size());
  int columns = 1;
  if (constraint == GridConstraint::FixedColumnCount) {
    columns = std::max(1, constraintCount);
  } else if (constraint == GridConstraint::FixedRowCount) {
    const int rows = std::max(1, constraintCount);
    // Rounds up: 7 children in 3 rows need 3 columns.
    columns = std::max(1, (count + rows - 1) / rows);
  } else {
    const float width = self->Size().x - padding.x - padding.y;
    // n cells have only n - 1 gaps, so one spacing is added to the width first: 320 wide with
    // cells of 100 and gaps of 10 gives 330 / 110 = 3 columns.
    columns = std::max(
        1, static_cast<int>(std::floor((width + spacing.x) / std::max(1e-4f, cellSize.x + spacing.x))));
  }
  const int rows = std::max(1, (count + columns - 1) / columns);
  if (fitContent) {
    const float w = padding.x + padding.y + static_cast<float>(columns) * cellSize.x +
                    static_cast<float>(columns - 1) * spacing.x;
    const float h = padding.z + padding.w + static_cast<float>(rows) * cellSize.y +
                    static_cast<float>(rows - 1) * spacing.y;
    // A flexible grid derives its columns from this width, so only its height is fitted.
    if (constraint != GridConstraint::Flexible) self->SetSizeWithCurrentAnchors(0, w);
    self->SetSizeWithCurrentAnchors(1, h);
  }
  for (int i = 0; i < count; ++i) {
    RectTransform* rt = items[static_cast<size_t>(i)];
    // With 3 columns, item 4 goes to row 1, column 1, counted from zero.
    const int col = i % columns, row = i / columns;
    rt->anchorMin = rt->anchorMax = vec2(0.0f, 1.0f);
    rt->sizeDelta = cellSize;
    // Anchored positions refer to the pivot, so its share of the cell is added: column 1 with
    // cells of 100, gaps of 10, no padding and pivot 0.5 gives 160. Rows are measured downwards
    // from the top anchor, hence 1 - pivot.y and the negated y below.
    const float x = padding.x + static_cast<float>(col) * (cellSize.x + spacing.x) + cellSize.x * rt->pivot.x;
    const float y =
        padding.z + static_cast<float>(row) * (cellSize.y + spacing.y) + cellSize.y * (1.0f - rt->pivot.y);
    rt->SetAnchoredPosition({x, -y});
  }
}

}  // namespace platform::ui
