// The two volume sliders: the saved value shown silently on opening, each
// change saved and applied, the percentage label.

#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "presentation/VolumeChanger.h"
#include "state/RoomFixture.h"

using namespace platform;

namespace {

// Builds a hidden slider with its label, opens it as the settings panel would and checks the
// store, the sound sources and the label. Saved volumes must be in the store before Open, since
// that is when the slider takes its value. Moving the slider with SetValue then calls
// ChangeBGMVolume or ChangeSEVolume, which saves the value, updates the label and either sets the
// music volume or plays a sample effect.
class VolumeChangerTest : public RoomTest {
 protected:
  // A slider of 0 to 10 with its label, bound as the room binds it. It
  // starts hidden, like the settings panel.
  VolumeChanger& AddSlider(bool isBGM) {
    auto& canvas = ui::CreateCanvas(world(), "Canvas");
    auto& o = ui::CreateUiObject(world(), isBGM ? "BGMSlider" : "SESlider", &canvas);
    // Switched off before the components are added, so that they start in Open and not while they
    // are still being set up.
    o.SetActive(false);
    auto& slider = o.AddComponent<ui::Slider>();
    slider.maxValue = 10.0f;
    slider.wholeNumbers = true;
    // Sets the starting value without calling the listeners, so nothing is saved or played by the
    // setup.
    slider.SetValueWithoutNotify(10.0f);
    auto& changer = o.AddComponent<VolumeChanger>();
    changer.isBGM = isBGM;
    changer.volumeText = &AddText(world(), "volumeText", &o);
    // Bound by method name, so renaming the method breaks this at run time and not when compiling.
    slider.onValueChanged.AddCall(o.Handle(), isBGM ? "ChangeBGMVolume" : "ChangeSEVolume");
    return changer;
  }
  void Open(VolumeChanger& c) {
    c.gameObject().SetActive(true);
    Step();
  }
  ui::Slider& SliderOf(VolumeChanger& c) { return *c.GetComponent<ui::Slider>(); }
  std::string Label(VolumeChanger& c) { return c.volumeText->text; }
};

TEST_F(VolumeChangerTest, TheLabelShowsTheWholePartTimesTen) {
  const struct {
    float value;
    const char* text;
  } cases[] = {{10.0f, "100%"}, {7.5f, "70%"}, {7.0f, "70%"}, {0.9f, "0%"}, {0.0f, "0%"}};
  // The fraction is cut off before multiplying: 7.5 becomes 7 and shows 70%, 0.9 becomes 0 and
  // shows 0%.
  for (const auto& c : cases) EXPECT_EQ(VolumeChanger::PercentText(c.value), c.text) << c.value;
}

TEST_F(VolumeChangerTest, OpeningShowsTheSavedVolumesWithoutASound) {
  Load("Main");
  // Gives the sample effect a clip, so that a sound played on opening would be noticed.
  sound().SE_duck1 = Clip("SE_duck1");
  store().SetFloat(DataManager::SETTING_BGM_VOLUME, 4.0f);
  store().SetFloat(DataManager::SETTING_SE_VOLUME, 7.5f);
  VolumeChanger& bgm = AddSlider(true);
  VolumeChanger& se = AddSlider(false);
  Open(bgm);
  Open(se);
  EXPECT_FLOAT_EQ(SliderOf(bgm).Value(), 4.0f);
  EXPECT_EQ(Label(bgm), "40%");
  EXPECT_EQ(Label(se), "70%");
  EXPECT_TRUE(OneShotsPlaying().empty());
  EXPECT_FLOAT_EQ(store().GetFloat(DataManager::SETTING_SE_VOLUME), 7.5f);  // not rewritten
}

TEST_F(VolumeChangerTest, WithoutASavedVolumeTheSliderKeepsItsValue) {
  Load("Main");
  // Comes after Load, so that volumes stored while the room loads are gone too.
  store().DeleteAll();
  VolumeChanger& bgm = AddSlider(true);
  // A marker that shows whether the label was written.
  bgm.volumeText->text = "?";
  Open(bgm);
  EXPECT_FLOAT_EQ(SliderOf(bgm).Value(), 10.0f);
  EXPECT_EQ(Label(bgm), "?");
}

TEST_F(VolumeChangerTest, TheMusicSliderSavesAndSetsTheMusicVolumeAtOnce) {
  Load("Main");
  sound().PlayBGM(sound().BGM_main);
  const float effects = sound().audioSE->volume;
  VolumeChanger& bgm = AddSlider(true);
  Open(bgm);
  // Unlike the silent set in AddSlider, this one calls the bound method: 3 is saved, 3 / 10 = 0.3
  // becomes the source's volume and the label reads 30%.
  SliderOf(bgm).SetValue(3.0f);
  EXPECT_FLOAT_EQ(store().GetFloat(DataManager::SETTING_BGM_VOLUME), 3.0f);
  EXPECT_FLOAT_EQ(sound().audioBGM->volume, 0.3f);
  EXPECT_FLOAT_EQ(sound().audioSE->volume, effects);
  EXPECT_EQ(Label(bgm), "30%");
  EXPECT_TRUE(OneShotsPlaying().empty());
}

TEST_F(VolumeChangerTest, TheEffectSliderSavesAndPlaysASampleAtTheNewVolume) {
  const struct {
    float value;
    bool sounds;
  } cases[] = {{6.0f, true}, {0.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Loading again for each row gives a new room, so a sample from the row before is not counted.
    Load("Main");
    sound().SE_duck1 = Clip("SE_duck1");
    const float effects = sound().audioSE->volume;
    VolumeChanger& se = AddSlider(false);
    Open(se);
    SliderOf(se).SetValue(c.value);
    EXPECT_FLOAT_EQ(store().GetFloat(DataManager::SETTING_SE_VOLUME), c.value);
    EXPECT_EQ(Label(se), VolumeChanger::PercentText(c.value));
    EXPECT_EQ(OneShotsPlaying().size(), c.sounds ? 1u : 0u);
    EXPECT_FLOAT_EQ(sound().audioSE->volume, effects);  // the stoppable source is left alone
  }
}

}  // namespace
