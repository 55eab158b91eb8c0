// Music and effects from their slots at the saved volumes, pause, fades and
// the short vibration.

#include "state/RoomFixture.h"

using namespace platform;

namespace {

// Loads the room with chosen music and effect volumes, calls the sound manager and reads its two
// sources and the one-shot effects. The volumes are stored before Load because the sources take
// their start volume from them. Settings run from 0 to 10 and a source plays at a tenth of that,
// so 5 becomes 0.5. The fades are coroutines: a test hands one to Run and then steps frames at 60
// a second.
class SoundManagerTest : public RoomTest {
 protected:
  void LoadWithVolumes(float bgm, float se) {
    store().SetFloat("SETTING_BGM_VOLUME", bgm);
    store().SetFloat("SETTING_SE_VOLUME", se);
    Load("Main");
  }
  AudioSource& bgm() { return *sound().audioBGM; }
  AudioSource& se() { return *sound().audioSE; }
  // The task runs up to its first wait inside this call, so the fade tests can read its first
  // effect without a step.
  void Run(Task task) { sound().StartCoroutine(std::move(task)); }
};

TEST_F(SoundManagerTest, TheSourcesStartAtTheSavedVolumes) {
  LoadWithVolumes(5.0f, 3.0f);
  EXPECT_FLOAT_EQ(bgm().volume, 0.5f);
  EXPECT_FLOAT_EQ(se().volume, 0.3f);
}

TEST_F(SoundManagerTest, MusicOffMeansPlayBgmAssignsNothing) {
  LoadWithVolumes(0.0f, 10.0f);
  sound().PlayBGM(sound().BGM_main);
  EXPECT_FALSE(bgm().isPlaying());
  EXPECT_EQ(bgm().clip, nullptr);
  // The slider raises only the volume; music starts with the next PlayBGM.
  store().SetFloat("SETTING_BGM_VOLUME", 4.0f);
  Step();
  EXPECT_FALSE(bgm().isPlaying());
  sound().PlayBGM(sound().BGM_main);
  EXPECT_TRUE(bgm().isPlaying());
  EXPECT_EQ(bgm().clip, sound().BGM_main);
}

TEST_F(SoundManagerTest, PauseBgmIsAToggleThatKeepsThePlace) {
  LoadWithVolumes(10.0f, 10.0f);
  sound().PlayBGM(sound().BGM_main);
  Step(30);
  sound().PauseBGM();
  EXPECT_TRUE(bgm().isPaused());
  // Read after the pause. The 30 paused frames must not move it, and the check after resuming
  // comes before another step.
  const float at = bgm().time();
  Step(30);
  sound().PauseBGM();
  EXPECT_TRUE(bgm().isPlaying());
  EXPECT_FLOAT_EQ(bgm().time(), at);
  // A stopped source starts again from the beginning.
  sound().StopBGM();
  EXPECT_FALSE(bgm().isPlaying());
  sound().PauseBGM();
  EXPECT_TRUE(bgm().isPlaying());
  EXPECT_FLOAT_EQ(bgm().time(), 0.0f);
  // With the music off, a paused source stays paused.
  sound().PauseBGM();
  store().SetFloat("SETTING_BGM_VOLUME", 0.0f);
  sound().PauseBGM();
  EXPECT_TRUE(bgm().isPaused());
}

TEST_F(SoundManagerTest, TheJingleSourceObeysTheEffectSetting) {
  LoadWithVolumes(10.0f, 10.0f);
  // The flag chooses the action: true starts the clip on the stoppable source, false stops it.
  sound().PlayStopSE(sound().SE_levelup, true);
  EXPECT_TRUE(se().isPlaying());
  EXPECT_EQ(se().clip, sound().SE_levelup);
  // With the effects off, a stop does not stop a jingle under way.
  store().SetFloat("SETTING_SE_VOLUME", 0.0f);
  sound().PlayStopSE(nullptr, false);
  EXPECT_TRUE(se().isPlaying());
  store().SetFloat("SETTING_SE_VOLUME", 10.0f);
  sound().PlayStopSE(sound().SE_coin, false);  // the clip is ignored on a stop
  EXPECT_FALSE(se().isPlaying());
  EXPECT_EQ(se().clip, nullptr);
}

TEST_F(SoundManagerTest, OneShotEffectsUseTheVolumeOfTheMomentAndOverlap) {
  LoadWithVolumes(10.0f, 10.0f);
  sound().PlayStopSE(sound().SE_levelup, true);
  store().SetFloat("SETTING_SE_VOLUME", 6.0f);
  sound().PlaySE(sound().SE_coin);
  sound().PlaySE(sound().SE_coin);
  // One-shots sound on AudioSources of their own, so they are found through the world and told
  // apart from the music and the jingle by their clip.
  const auto shots = world().FindObjectsOfType<AudioSource>();
  int coins = 0;
  for (AudioSource* s : shots) {
    if (s->clip != sound().SE_coin) continue;
    ++coins;
    EXPECT_FLOAT_EQ(s->volume, 0.6f);
  }
  EXPECT_EQ(coins, 2);
  EXPECT_TRUE(se().isPlaying());       // the jingle sounds with them
  EXPECT_FLOAT_EQ(se().volume, 1.0f);  // the stoppable source keeps its start volume
  store().SetFloat("SETTING_SE_VOLUME", 0.0f);
  sound().PlaySE(sound().SE_switch);
  // Still the two coins: with the setting at 0 the switch sound adds no source.
  EXPECT_EQ(OneShotsPlaying().size(), 2u);
}

TEST_F(SoundManagerTest, FadeOutChangeLowersAtAFixedRateThenChangesTheClip) {
  LoadWithVolumes(10.0f, 10.0f);
  sound().PlayBGM(sound().BGM_main);
  const auto next = Clip("BGM_god");
  Run(sound().FadeOutChangeBGM(next));
  // The first frame's share is already taken: 0.3 a second for 1/60 s is 0.005, which leaves
  // 0.995.
  EXPECT_NEAR(bgm().volume, 1.0f - 0.3f / 60.0f, 1e-4f);
  Step(60);
  // 61 frames in all, one from Run and 60 from Step: 1 - 0.305 = 0.695.
  EXPECT_NEAR(bgm().volume, 1.0f - 0.3f * 61.0f / 60.0f, 1e-3f);
  EXPECT_EQ(bgm().clip, sound().BGM_main);
  // From 0.695 the fade needs about 2.3 s more to reach silence, so three seconds cover the change
  // of clip and the return to full volume.
  Step(60 * 3);
  EXPECT_EQ(bgm().clip, next);
  EXPECT_TRUE(bgm().isPlaying());
  EXPECT_FLOAT_EQ(bgm().volume, 1.0f);
}

TEST_F(SoundManagerTest, FadeOutChangeOnASilentSourceDoesNothing) {
  LoadWithVolumes(10.0f, 10.0f);
  sound().PlayBGM(sound().BGM_main);
  bgm().volume = 0.0f;
  Run(sound().FadeOutChangeBGM(Clip("BGM_god")));
  Step(10);
  EXPECT_EQ(bgm().clip, sound().BGM_main);
  EXPECT_TRUE(bgm().isPlaying());
  EXPECT_EQ(bgm().volume, 0.0f);
}

TEST_F(SoundManagerTest, TimedFadesStartAtTheirFirstFrameAndEndAtFullVolume) {
  LoadWithVolumes(8.0f, 10.0f);
  sound().PlayBGM(sound().BGM_main);
  Run(sound().FadeOutBGM(1.0f));
  EXPECT_FLOAT_EQ(bgm().volume, 0.8f);  // fraction 0 on the frame it starts
  Step(30);
  // Half of the one-second fade: 0.8 x 0.5 = 0.4. The tolerance allows for one frame, which is
  // about 0.013.
  EXPECT_NEAR(bgm().volume, 0.4f, 0.02f);
  Step(40);
  EXPECT_FALSE(bgm().isPlaying());
  // The source is stopped but has its volume back, so the next music does not start silent.
  EXPECT_FLOAT_EQ(bgm().volume, 0.8f);

  const auto next = Clip("BGM_zukan");
  Run(sound().FadeInBGM(next, 0.5f));
  EXPECT_EQ(bgm().clip, next);
  EXPECT_TRUE(bgm().isPlaying());
  EXPECT_FLOAT_EQ(bgm().volume, 0.0f);
  Step(15);
  // 15 of the fade's 30 frames, so half of 0.8. One frame is worth about 0.027 here, hence the
  // wider tolerance.
  EXPECT_NEAR(bgm().volume, 0.4f, 0.03f);
  Step(30);
  EXPECT_FLOAT_EQ(bgm().volume, 0.8f);
}

TEST_F(SoundManagerTest, FadeInWithTheMusicOffAssignsTheClipButPlaysNothing) {
  LoadWithVolumes(0.0f, 10.0f);
  const auto next = Clip("BGM_zukan");
  Run(sound().FadeInBGM(next, 0.2f));
  // Unlike PlayBGM, which leaves the clip empty when the music is off.
  EXPECT_EQ(bgm().clip, next);
  EXPECT_FALSE(bgm().isPlaying());
}

TEST_F(SoundManagerTest, AShortVibrationLastsSixMilliseconds) {
  Load("Main");
  sound().VibrateShort();
  EXPECT_EQ(devicePtr->vibrations, std::vector<int>{6});
}

}  // namespace
