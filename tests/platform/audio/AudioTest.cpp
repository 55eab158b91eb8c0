#include "platform/audio/Audio.h"

#include "EngineFixture.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace platform;

namespace {

constexpr int kRate = 44100;

std::shared_ptr<AudioClip> Sine(float hz, float seconds, float amplitude = 0.5f) {
  auto c = std::make_shared<AudioClip>();
  c->name = "sine";
  c->sampleRate = kRate;
  const int n = static_cast<int>(seconds * kRate);
  for (int i = 0; i < n; ++i)
    c->samples.push_back(static_cast<int16_t>(amplitude * 32767.0f * std::sin(2.0 * M_PI * hz * i / kRate)));
  return c;
}

// Frequency of the left channel from its rising crossings (with a margin,
// so the mixer's dither around silence does not count).
float Frequency(const std::vector<int16_t>& stereo, int rate) {
  int crossings = 0, first = -1, last = -1;
  bool low = false;
  const size_t frames = stereo.size() / 2;
  for (size_t i = 0; i < frames; ++i) {
    const int v = stereo[i * 2];
    if (v < -1000) low = true;
    if (low && v > 1000) {
      low = false;
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0f;
  return static_cast<float>(crossings - 1) * static_cast<float>(rate) / static_cast<float>(last - first);
}

float Rms(const std::vector<int16_t>& s) {
  double sum = 0;
  for (int16_t v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

std::filesystem::path TempDir() {
  auto dir = std::filesystem::temp_directory_path() / "wumbles_audio";
  std::filesystem::create_directories(dir);
  return dir;
}

class AudioTest : public EngineTest {
 protected:
  AudioSource& Source(std::shared_ptr<const AudioClip> clip) {
    GameObject& o = world().CreateObject("Speaker");
    AudioSource& s = o.AddComponent<AudioSource>();
    s.clip = std::move(clip);
    return s;
  }
};

// Without a sound device the sources still keep time, end and loop.
TEST_F(AudioTest, SourcesPlayPauseStopAndEndWithoutADevice) {
  AudioSystem audio(*engine, nullptr);
  engine->audio = &audio;
  AudioSource& s = Source(Sine(440, 1.0f));
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  Step(30);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.5f, 0.02f);
  s.Pause();
  Step(30);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.5f, 0.02f) << "a paused source holds its place";
  s.Play();  // a paused source goes on
  Step(36);
  EXPECT_FALSE(s.isPlaying()) << "the clip ended";
  s.loop = true;
  s.pitch = 2.0f;
  s.Play();
  Step(45);  // 0.75 s at twice the speed: one and a half loops
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.5f, 0.03f);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0.0f);
  // Real time, not game time: the quick magic does not hurry the music.
  engine->time.timeScale = 3.0f;
  s.pitch = 1.0f;
  s.Play();
  Step(30);
  EXPECT_NEAR(s.time(), 0.5f, 0.02f);
  engine->audio = nullptr;
}

TEST_F(AudioTest, OneShotAtAPointGoesAwayWhenItEnds) {
  AudioSystem audio(*engine, nullptr);
  engine->audio = &audio;
  AudioSource* s = PlayClipAtPoint(Sine(880, 0.2f), vec3(1, 2, 3), 0.7f);
  ASSERT_TRUE(s);
  const ObjectHandle obj = &s->gameObject();
  EXPECT_EQ(obj->name, "One shot audio");
  EXPECT_EQ(obj->transform.Position(), vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(s->volume, 0.7f);
  EXPECT_TRUE(s->isPlaying());
  Step(6);
  EXPECT_TRUE(obj);
  Step(10);
  EXPECT_FALSE(obj) << "the temporary object is gone after the clip";
  EXPECT_FALSE(PlayClipAtPoint(nullptr, vec3(0.0f)));
  engine->audio = nullptr;
}

// The loopback device mixes what the sources play; pitch really changes the
// sound, and the mix is kept as WAV files.
TEST_F(AudioTest, PitchChangesTheMixedSound) {
  std::string error;
  auto backend = OpenAlBackend::OpenLoopback(kRate, &error);
  ASSERT_TRUE(backend) << error;
  OpenAlBackend* mixer = backend.get();
  AudioSystem audio(*engine, std::move(backend));
  AudioSource& s = Source(Sine(440, 2.0f));
  s.loop = true;
  struct Case {
    float pitch;
    float hz;
  };
  const Case cases[] = {{1.0f, 440.0f}, {0.5f, 220.0f}, {3.0f, 1320.0f}};
  for (const Case& k : cases) {
    s.pitch = k.pitch;
    s.Stop();
    s.Play();
    audio.Step(0.0f);
    std::vector<int16_t> mix;
    mixer->Render(mix, kRate / 4);
    const auto file = TempDir() / ("pitch_" + std::to_string(k.pitch) + ".wav");
    ASSERT_TRUE(WriteWav(file.string(), mix, 2, kRate));
    const auto back = ReadWav(file.string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->channels, 2);
    EXPECT_EQ(back->samples, mix);
    EXPECT_NEAR(Frequency(back->samples, kRate), k.hz, k.hz * 0.03f) << "pitch " << k.pitch;
    EXPECT_GT(Rms(mix), 1000.0f);
  }
  // Paused and stopped sources are silent; volume scales the sound. The
  // mixer eases every change in, so each is measured after a short lead.
  std::vector<int16_t> mix;
  auto settled = [&] {
    audio.Step(0.0f);
    mixer->Render(mix, kRate / 20);
    mixer->Render(mix, kRate / 10);
    return Rms(mix);
  };
  s.pitch = 1.0f;
  s.Stop();
  s.Play();
  const float full = settled();
  s.volume = 0.5f;
  EXPECT_NEAR(settled() / full, 0.5f, 0.05f);
  s.Pause();
  EXPECT_LT(settled(), 50.0f);
  s.Play();
  EXPECT_NEAR(settled() / full, 0.5f, 0.05f) << "a paused source plays on";
  s.Stop();
  EXPECT_LT(settled(), 50.0f);
}

TEST_F(AudioTest, ClipsLoadFromWavAndOggAndBadFilesAreRefused) {
  const auto dir = TempDir();
  auto sine = Sine(440, 0.1f);
  ASSERT_TRUE(WriteWav((dir / "beep.wav").string(), sine->samples, 1, kRate));
  auto wav = LoadAudioClip((dir / "beep.wav").string());
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->name, "beep");
  EXPECT_EQ(wav->samples, sine->samples);
  EXPECT_NEAR(wav->length(), 0.1f, 1e-3f);

  std::ofstream(dir / "junk.wav") << "not a wave";
  std::string error;
  EXPECT_FALSE(LoadAudioClip((dir / "junk.wav").string(), &error));
  EXPECT_NE(error.find("junk.wav"), std::string::npos);
  std::ofstream(dir / "junk.ogg") << "not a vorbis stream";
  EXPECT_FALSE(LoadAudioClip((dir / "junk.ogg").string(), &error));
  EXPECT_FALSE(LoadAudioClip((dir / "beep.mp3").string(), &error));

  // One of the game's own effects, when the audio has been generated.
  const std::filesystem::path se = std::filesystem::path(WUMBLES_SOURCE_DIR) / "assets/audio/se/SE_coin.ogg";
  if (!std::filesystem::exists(se)) GTEST_SKIP() << "no generated effects yet";
  auto ogg = LoadAudioClip(se.string(), &error);
  ASSERT_TRUE(ogg) << error;
  EXPECT_GT(ogg->length(), 0.05f);
  EXPECT_GE(ogg->channels, 1);
  EXPECT_GT(Rms(ogg->Samples()), 10.0f);
}

TEST_F(AudioTest, AnOggClipKnowsItsLengthAtOnceAndDecodesWhenFirstNeeded) {
  const std::filesystem::path file = std::filesystem::path(WUMBLES_SOURCE_DIR) / "assets/audio/bgm/BGM_title.ogg";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no generated music yet";
  std::string error;
  auto eager = LoadAudioClip(file.string(), &error);
  ASSERT_TRUE(eager) << error;
  EXPECT_TRUE(eager->samples.empty()) << "decoded at load";
  EXPECT_FALSE(eager->Ready());
  const size_t frames = eager->frames();
  EXPECT_GT(eager->length(), 30.0f);
  // On the game thread when asked for before any worker started...
  EXPECT_EQ(eager->Samples().size(), frames * static_cast<size_t>(eager->channels));
  EXPECT_TRUE(eager->Ready());
  // ...and on a worker once prefetched: the same samples.
  auto worker = LoadAudioClip(file.string(), &error);
  ASSERT_TRUE(worker);
  worker->Prefetch();
  worker->Prefetch();  // a second prefetch starts nothing new
  for (int i = 0; i < 2000 && !worker->Ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(worker->Ready());
  EXPECT_EQ(worker->samples, eager->samples);
  EXPECT_EQ(worker->frames(), frames);
}

TEST_F(AudioTest, VibrationWithoutAHapticDeviceIsALoggedNoOp) {
  Log::SetEnabled(true);
  EXPECT_FALSE(VibrateWithHaptics(6));
  Log::SetEnabled(false);
  EXPECT_TRUE(log.Contains("Vibrate: 6 ms (no haptic device)"));
}

}  // namespace
