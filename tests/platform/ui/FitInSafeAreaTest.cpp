// A window laid out wider than a narrow screen shrinks about its pivot to
// stay whole inside the safe area, counting what sticks out of it but not
// what a mask clips, and never grows.

#include "EngineFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FitInSafeArea.h"

using namespace platform;
using namespace platform::ui;

namespace {

class FitInSafeAreaTest : public EngineTest {
 protected:
  // A hidden panel holding a 420 x 300 window with a close button in its
  // corner, a title standing 20 units above its top edge, and a scroll
  // view whose content is far wider than the window.
  FitInSafeAreaTest() {
    GameObject& canvas = CreateCanvas(world(), "Canvas");
    panel = &CreateUiObject(world(), "Panel", &canvas);
    panel->GetComponent<RectTransform>()->Stretch();
    panel->SetActive(false);
    window = &CreateUiObject(world(), "Window", panel, {420, 300});
    fit = &window->AddComponent<FitInSafeArea>();
    Child("Close", {30, 30}, {1, 1}, {-20, -20});
    Child("Title", {200, 40}, {0.5f, 1}, {0, 0});
    GameObject& view = Child("View", {100, 100}, {0.5f, 0.5f}, {0, 0});
    view.AddComponent<RectMask>();
    CreateUiObject(world(), "Content", &view, {2000, 100});
  }
  GameObject& Child(const char* name, vec2 size, vec2 anchor, vec2 position) {
    GameObject& o = CreateUiObject(world(), name, window, size);
    auto* rt = o.GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->SetAnchoredPosition(position);
    return o;
  }
  void Use(int width, int height, Rect safe) {
    engine->screen.Resize(width, height);
    engine->screen.safeArea = safe;
  }
  [[nodiscard]] float Scale() const { return window->transform.LocalScale().x; }

  GameObject* panel = nullptr;
  GameObject* window = nullptr;
  FitInSafeArea* fit = nullptr;
};

TEST_F(FitInSafeAreaTest, AShownWindowShrinksToTheSafeAreaOfEachShape) {
  const struct Case {
    const char* name;
    int width, height;
    Rect safe;
    float scale;
  } cases[] = {
      // 360 units wide: the 210 units each side of the centre must keep to
      // 180 - 6.
      {"9:16", 360, 640, {0, 0, 360, 640}, 174.0f / 210.0f},
      {"9:16 at two pixels a unit", 720, 1280, {0, 0, 720, 1280}, 174.0f / 210.0f},
      // The canvas keeps its 360 units across a taller screen.
      {"tall phone", 540, 1170, {0, 0, 540, 1170}, 174.0f / 210.0f},
      // A notch 200 pixels deep: the title's top, 170 above the centre,
      // must keep to 120 - 6 above it.
      {"deep notch", 360, 640, {0, 0, 360, 440}, 114.0f / 170.0f},
      {"tablet", 768, 1024, {0, 0, 768, 1024}, 1.0f},  // room to spare: no growing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(c.width, c.height, c.safe);
    panel->SetActive(true);
    EXPECT_NEAR(Scale(), c.scale, 1e-4f);
    EXPECT_EQ(window->transform.LocalScale().z, 1.0f);
    const float margin = Canvas::UnitsToPixels(fit->margin, engine->screen) - 1e-3f;
    for (const char* part : {"Window", "Close", "Title"}) {
      const Rect r = world().Find(part)->GetComponent<RectTransform>()->ScreenRect();
      EXPECT_GE(r.x, c.safe.x + margin) << part;
      EXPECT_GE(r.y, c.safe.y + margin) << part;
      EXPECT_LE(r.x + r.width, c.safe.x + c.safe.width - margin) << part;
      EXPECT_LE(r.y + r.height, c.safe.y + c.safe.height - margin) << part;
    }
    panel->SetActive(false);
  }
}

TEST_F(FitInSafeAreaTest, AShownWindowRefitsWhenTheScreenChangesShape) {
  Use(768, 1024, {0, 0, 768, 1024});
  panel->SetActive(true);
  Step();
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  Use(360, 640, {0, 0, 360, 640});  // the window turned narrow
  Step();
  EXPECT_NEAR(Scale(), 174.0f / 210.0f, 1e-4f);
  Use(768, 1024, {0, 0, 768, 1024});
  Step();
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

}  // namespace
