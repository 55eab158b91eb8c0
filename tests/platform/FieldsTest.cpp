// Scene fields named once: the list remaps a copy's references, wires a
// component from a layout by name and says what it could not fill.

#include "EngineFixture.h"
#include "platform/Fields.h"
#include "platform/ui/Graphics.h"

#include <array>
#include <string_view>
#include <vector>

using namespace platform;

namespace {

// Holds one field of each kind the list must handle: a single handle, a typed reference, a fixed
// array, a vector and a plain value.
class Panel : public Behaviour<Panel> {
  WUMBLES_COMPONENT(Panel)

 public:
  ObjectHandle box;
  Ref<ui::Text> label;
  std::array<ObjectHandle, 2> buttons;
  std::vector<ObjectHandle> rows;
  int size = 0;      // a plain value: wired, never remapped
  ObjectHandle far;  // not in any layout

  WUMBLES_FIELDS(box, label, buttons, rows, size, far)
};

// Plays the scene layout with raw pointers, matched to Panel's fields by name. Its unused member
// has no counterpart in Panel, and WireFields does not report it.
struct PanelLayout {
  GameObject* box = nullptr;
  ui::Text* label = nullptr;
  std::array<GameObject*, 2> buttons{};  // another type: not assignable, so not wired
  int size = 0;
  GameObject* unused = nullptr;

  WUMBLES_FIELDS(box, label, buttons, size, unused)
};

class SceneFields : public EngineTest {};

TEST_F(SceneFields, ACopysListedReferencesPointIntoTheCopyAndTheRestStay) {
  GameObject& tmpl = world().CreateTemplate("Panel");
  GameObject& box = world().CreateObject("Box", &tmpl);
  GameObject& row = world().CreateObject("Row", &tmpl);
  GameObject& outside = world().CreateObject("Outside");
  auto& label = box.AddComponent<ui::Text>();
  auto& panel = tmpl.AddComponent<Panel>();
  panel.box = &box;
  panel.label = Ref<ui::Text>(&label);
  // Both containers mix a child of the template with an object outside it, so remapping has to
  // decide for each element and not for the container as a whole.
  panel.buttons = {ObjectHandle(&row), ObjectHandle(&outside)};
  panel.rows = {ObjectHandle(&row), ObjectHandle(&outside)};
  panel.size = 7;
  panel.far = &outside;

  GameObject& copy = world().Instantiate(tmpl);
  const auto* p = copy.GetComponent<Panel>();
  ASSERT_NE(p, nullptr);
  // Looked up below the copy, so the checks compare with the copy's own children and not with the
  // template's.
  GameObject* copyBox = copy.FindChild("Box");
  GameObject* copyRow = copy.FindChild("Row");
  EXPECT_EQ(p->box.get(), copyBox);
  EXPECT_EQ(p->label.get(), copyBox->GetComponent<ui::Text>());
  EXPECT_EQ(p->buttons[0].get(), copyRow);
  // Outside is not part of the copied tree, so it has no copy to point to and the reference stays
  // as it was.
  EXPECT_EQ(p->buttons[1].get(), &outside);
  EXPECT_EQ(p->rows[0].get(), copyRow);
  EXPECT_EQ(p->rows[1].get(), &outside);
  EXPECT_EQ(p->far.get(), &outside);
  EXPECT_EQ(p->size, 7);
}

TEST_F(SceneFields, WiringFillsFieldsByNameAndNamesWhatItCouldNotFill) {
  GameObject& box = world().CreateObject("Box");
  auto& text = box.AddComponent<ui::Text>();
  PanelLayout layout;
  layout.box = &box;
  layout.label = &text;
  layout.size = 3;
  auto& panel = world().CreateObject("Panel").AddComponent<Panel>();

  const std::vector<std::string_view> missing = WireFields(panel, layout);

  EXPECT_EQ(panel.box.get(), &box);
  EXPECT_EQ(panel.label.get(), &text);
  EXPECT_EQ(panel.size, 3);
  // The names come in the order of Panel's list. For buttons the layout has the name but a type
  // that cannot be assigned; for rows and far it has no member at all.
  EXPECT_EQ(missing, (std::vector<std::string_view>{"buttons", "rows", "far"}));
  // Shorter than the list above: buttons still holds two null handles and rows is empty, yet
  // neither is named. Of the single references box and label were wired, which leaves far.
  EXPECT_EQ(UnsetReferences(panel), (std::vector<std::string_view>{"far"}));
  EXPECT_EQ(FieldNames(panel),
            (std::vector<std::string_view>{"box", "label", "buttons", "rows", "size", "far"}));
}

}  // namespace
