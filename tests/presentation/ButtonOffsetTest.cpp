// The press effect of buttons and the level-up button's pulse.

#include "EngineFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "presentation/ButtonOffset.h"
#include "presentation/TweenLevelUpBtn.h"

using namespace platform;

namespace {

class ButtonOffsetTest : public EngineTest {
 protected:
  ButtonOffsetTest() {
    world().CreateObject("EventSystem").AddComponent<ui::EventSystem>();
    auto& canvas = ui::CreateCanvas(world(), "Canvas");
    button = &ui::CreateUiObject(world(), "Button", &canvas, vec2(200.0f, 200.0f));
    button->AddComponent<ui::Image>();
    button->AddComponent<ui::Button>();
    // The z of 3 differs from x and y, so the tests can tell an effect that scales two axes from
    // one that resets or scales all three. It is set before a test adds its effect, which then
    // finds this as the scale to return to.
    button->transform.SetLocalScale(vec3(1.0f, 1.0f, 3.0f));
  }
  // Converts to whole frames at 60 a second, rounding to the nearest: 0.5 becomes 30.
  void Seconds(double s) { Step(static_cast<int>(s * 60.0 + 0.5)); }
  vec2 Centre() const { return vec2(engine->screen.width / 2.0f, engine->screen.height / 2.0f); }
  vec3 Scale() const { return button->transform.LocalScale(); }
  GameObject* button = nullptr;
};

TEST_F(ButtonOffsetTest, APressShrinksXAndYAndTheReleaseRestoresThem) {
  button->AddComponent<ButtonOffset>();
  Step();
  engine->input.PushPointerDown(Centre());
  Seconds(0.5);
  EXPECT_NEAR(Scale().x, 0.9f, 1e-3f);
  EXPECT_NEAR(Scale().y, 0.9f, 1e-3f);
  EXPECT_FLOAT_EQ(Scale().z, 3.0f);
  engine->input.PushPointerUp(Centre());
  Seconds(0.5);
  // Compared exactly, so repeated presses cannot let the scale drift.
  EXPECT_EQ(Scale(), vec3(1.0f, 1.0f, 3.0f));
}

TEST_F(ButtonOffsetTest, TheLevelUpButtonPulsesBetweenItsScaleAndNineteenTwentieths) {
  button->AddComponent<TweenLevelUpBtn>();
  // Each starts at the far side of its expected value, so the sampled frames have to move it
  // there.
  float smallest = 1.0f, largest = 0.0f;
  for (int frame = 0; frame < 120; ++frame) {
    Step();
    smallest = std::min(smallest, Scale().x);
    largest = std::max(largest, Scale().x);
    EXPECT_FLOAT_EQ(Scale().x, Scale().y);
    EXPECT_FLOAT_EQ(Scale().z, 3.0f);
  }
  EXPECT_NEAR(smallest, 0.95f, 0.005f);
  EXPECT_NEAR(largest, 1.0f, 0.005f);
}

}  // namespace
