#pragma once
// Interface controls: buttons, sliders, scroll views and the grid layout.

#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

// What a control calls when it fires: code listeners, and calls of a named
// method (the scene set-up binds a control to a component's method by name).
class UiEvent {
 public:
  // Listeners get the event's value (a slider's float; nothing for a click).
  void AddListener(std::function<void()> listener);
  void AddListener(std::function<void(const CallArg&)> listener);
  // Calls method on every component of target (GameObject::SendMessage).
  // An argument given here is passed; otherwise the event's value is.
  void AddCall(ObjectHandle target, std::string method, CallArg argument = {});
  // Calls method on one component.
  void AddCall(Ref<Component> target, std::string method, CallArg argument = {});
  void RemoveAllListeners();
  void Invoke(const CallArg& value = {}) const;
  [[nodiscard]] size_t CallCount() const { return calls.size() + listeners.size(); }
  void RemapReferences(const ReferenceMap& map);

 private:
  struct Call {
    ObjectHandle object;
    Ref<Component> component;
    std::string method;
    CallArg argument;
  };
  std::vector<Call> calls;
  std::vector<std::function<void(const CallArg&)>> listeners;
};

struct ColorBlock {
  vec4 normalColor{1.0f};
  vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

// Something the player presses: its graphic is tinted by its state.
class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
 public:
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // empty: the graphic on the same object

  [[nodiscard]] bool Interactable() const { return interactable; }
  void SetInteractable(bool on);
  // Interactable, enabled and allowed by every canvas group above.
  [[nodiscard]] bool IsInteractable() const;
  [[nodiscard]] bool IsPressed() const { return pressed; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void Start() override { RefreshTint(); }
  void LateUpdate() override { RefreshTint(); }
  void RemapReferences(const ReferenceMap& map) override { map.Remap(targetGraphic); }

 protected:
  void RefreshTint();
  bool interactable = true;
  bool pressed = false;
  bool hovered = false;
};

class Button : public Behaviour<Button, Selectable>, public PointerClickHandler {
  WUMBLES_COMPONENT(Button)

 public:
  UiEvent onClick;
  void OnPointerClick(PointerEventData& e) override;
  // The click as code or a test would give it (only when interactable).
  void Press();
  void RemapReferences(const ReferenceMap& map) override;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Behaviour<Slider, Selectable>, public DragHandler {
  WUMBLES_COMPONENT(Slider)

 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;    // stretched from the start to the value
  Ref<RectTransform> handleRect;  // moved to the value
  UiEvent onValueChanged;         // with the new value as a float

  [[nodiscard]] float Value() const { return value; }
  void SetValue(float v);  // notifies when it changes
  void SetValueWithoutNotify(float v);
  [[nodiscard]] float NormalizedValue() const;
  void SetNormalizedValue(float n);

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void Start() override;
  void RemapReferences(const ReferenceMap& map) override;

 private:
  void Set(float v, bool notify);
  void FromPointer(vec2 screenPoint);
  void UpdateVisuals();
  float value = 0.0f;
};

enum class MovementType { Unrestricted, Elastic, Clamped };

// A view that scrolls its content by dragging, with inertia after release.
// Normalised position: 0 shows the left (bottom) end of the content, 1 the
// right (top) end.
class ScrollRect : public Behaviour<ScrollRect>,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
  WUMBLES_COMPONENT(ScrollRect)

 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // empty: this object's rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed kept after one second
  UiEvent onValueChanged;

  [[nodiscard]] vec2 NormalizedPosition() const;
  void SetNormalizedPosition(vec2 n);
  [[nodiscard]] float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  [[nodiscard]] float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float x);
  void SetVerticalNormalizedPosition(float y);
  [[nodiscard]] vec2 Velocity() const { return velocity; }
  void SetVelocity(vec2 v) { velocity = v; }
  void StopMovement() { velocity = vec2(0.0f); }
  [[nodiscard]] bool Dragging() const { return dragging; }

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void LateUpdate() override;
  void RemapReferences(const ReferenceMap& map) override;

 private:
  struct Extents {
    Rect view;     // the viewport in its own local units
    Rect content;  // the content in the viewport's local units
  };
  [[nodiscard]] RectTransform* View() const;
  [[nodiscard]] Extents Measure() const;
  // How far the content is outside the allowed range (units).
  [[nodiscard]] vec2 Overshoot(vec2 contentPosition) const;
  vec2 velocity{0.0f};
  vec2 dragStartContent{0.0f};
  vec2 dragStartLocal{0.0f};
  vec2 lastContent{0.0f};
  bool dragging = false;
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Lays the active children out in cells from the upper left, row by row
// (or column by column for a fixed row count); fitContent sizes this
// rectangle to hold them (the content of a scroll view).
class GridLayoutGroup : public Behaviour<GridLayoutGroup> {
  WUMBLES_COMPONENT(GridLayoutGroup)

 public:
  vec2 cellSize{100.0f, 100.0f};
  vec2 spacing{0.0f};
  vec4 padding{0.0f};  // left, right, top, bottom
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;
  bool fitContent = true;

  // Places the children now (also done before each frame's drawing).
  void Rebuild();
};

}  // namespace platform::ui
