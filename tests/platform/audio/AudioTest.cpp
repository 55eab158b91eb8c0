#include "platform/audio/Audio.h"

#include "EngineFixture.h"

#include <algorithm>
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

  // One of the game's own effects.
  const std::filesystem::path se = std::filesystem::path(WUMBLES_SOURCE_DIR) / "assets/audio/se/SE_coin.ogg";
  ASSERT_TRUE(std::filesystem::exists(se)) << se;
  auto ogg = LoadAudioClip(se.string(), &error);
  ASSERT_TRUE(ogg) << error;
  EXPECT_GT(ogg->length(), 0.05f);
  EXPECT_GE(ogg->channels, 1);
  EXPECT_GT(Rms(ogg->Samples()), 10.0f);
}

TEST_F(AudioTest, AnOggClipKnowsItsLengthAtOnceAndDecodesWhenFirstNeeded) {
  const std::filesystem::path file =
      std::filesystem::path(WUMBLES_SOURCE_DIR) / "assets/audio/bgm/BGM_title.ogg";
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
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
  for (int i = 0; i < 2000 && !worker->Ready(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(worker->Ready());
  EXPECT_EQ(worker->samples, eager->samples);
  EXPECT_EQ(worker->frames(), frames);
}

// The length read from the first and last pages is the length the decode
// gives, for every piece of the game's music and every effect.
TEST_F(AudioTest, OggHeadersGiveTheDecodedLengthOfEveryGameSound) {
  const std::filesystem::path root = std::filesystem::path(WUMBLES_SOURCE_DIR) / "assets/audio";
  std::vector<std::filesystem::path> files;
  if (std::filesystem::exists(root))
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
      if (e.path().extension() == ".ogg") files.push_back(e.path());
  ASSERT_FALSE(files.empty()) << "no audio under " << root;
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::string error;
    auto clip = LoadAudioClip(file.string(), &error);
    ASSERT_TRUE(clip) << error;
    const size_t fromHeader = clip->frames();
    const int rate = clip->sampleRate, channels = clip->channels;
    EXPECT_EQ(clip->Samples().size(), fromHeader * static_cast<size_t>(channels));
    EXPECT_EQ(clip->frames(), fromHeader);
    EXPECT_EQ(clip->sampleRate, rate);
  }
}

// Files that look like OGG at first glance but are not whole streams.
TEST_F(AudioTest, DamagedOggFilesAreRefusedAtLoad) {
  const std::filesystem::path real =
      std::filesystem::path(WUMBLES_SOURCE_DIR) / "assets/audio/se/SE_coin.ogg";
  ASSERT_TRUE(std::filesystem::exists(real)) << real;
  std::ifstream in(real, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string notVorbis = bytes.substr(0, 200);
  notVorbis[28] = 'X';  // the identification packet's "vorbis" spoiled
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"empty", ""},
      {"page header only", bytes.substr(0, 27)},
      {"first page cut short", bytes.substr(0, 40)},
      {"not a vorbis stream", notVorbis},
      {"no page with a length", bytes.substr(0, 58)},
  };
  const auto dir = TempDir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = dir / "damaged.ogg";
    std::ofstream(file, std::ios::binary) << c.content;
    std::string error;
    EXPECT_FALSE(LoadAudioClip(file.string(), &error));
    EXPECT_NE(error.find("damaged.ogg"), std::string::npos);
  }
}

// A sound device keeps its own copy of what it plays, so a file clip lets
// its decoded samples go and decodes again only if asked; a clip made in
// code has no file to go back to and keeps them.
TEST_F(AudioTest, AFileClipLetsItsSamplesGoOnceTheDeviceHasThem) {
  const std::filesystem::path file =
      std::filesystem::path(WUMBLES_SOURCE_DIR) / "assets/audio/se/SE_coin.ogg";
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  std::string error;
  auto backend = OpenAlBackend::OpenLoopback(kRate, &error);
  ASSERT_TRUE(backend) << error;
  OpenAlBackend* mixer = backend.get();
  AudioSystem audio(*engine, std::move(backend));
  auto clip = LoadAudioClip(file.string(), &error);
  ASSERT_TRUE(clip) << error;
  const std::vector<int16_t> decoded = LoadAudioClip(file.string())->Samples();
  AudioSource& s = Source(clip);
  s.Play();
  audio.Step(0.0f);
  std::vector<int16_t> mix;
  mixer->Render(mix, kRate / 10);
  EXPECT_GT(Rms(mix), 100.0f) << "heard from the device's copy";
  EXPECT_TRUE(clip->samples.empty());
  EXPECT_EQ(clip->frames() * static_cast<size_t>(clip->channels), decoded.size()) << "the length stays known";
  // Played again from the start: still heard, nothing decoded again.
  s.Stop();
  s.Play();
  audio.Step(0.0f);
  mixer->Render(mix, kRate / 10);
  EXPECT_GT(Rms(mix), 100.0f);
  EXPECT_TRUE(clip->samples.empty());
  EXPECT_EQ(clip->Samples(), decoded) << "asked for, the file is decoded again";

  auto made = Sine(440, 0.1f);
  const std::vector<int16_t> original = made->samples;
  made->ReleaseSamples();
  EXPECT_EQ(made->samples, original);
}

// Mixes `seconds` of what the world's sources play through a loopback
// device, stepping the audio every twentieth of a second.
std::vector<int16_t> MixFor(AudioSystem& audio, OpenAlBackend& mixer, float seconds) {
  std::vector<int16_t> all, part;
  for (float t = 0; t < seconds; t += 0.05f) {
    audio.Step(0.05f);
    mixer.Render(part, kRate / 20);
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

std::vector<int16_t> Slice(const std::vector<int16_t>& stereo, float from, float to) {
  const auto at = [&](float t) { return std::min(stereo.size(), static_cast<size_t>(t * kRate) * 2); };
  return {stereo.begin() + static_cast<ptrdiff_t>(at(from)), stereo.begin() + static_cast<ptrdiff_t>(at(to))};
}

// A long piece of music plays from its file a few tenths of a second at a
// time: it is never decoded whole, sounds the same as the whole decode,
// loops back to its start and, not looping, ends with the piece.
TEST_F(AudioTest, LongMusicPlaysFromItsFileAndSoundsLikeTheWholeDecode) {
  const std::filesystem::path file =
      std::filesystem::path(WUMBLES_SOURCE_DIR) / "assets/audio/bgm/BGM_title.ogg";
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  std::string error;
  auto music = LoadAudioClip(file.string(), &error);
  ASSERT_TRUE(music) << error;
  const float length = music->length();
  ASSERT_GT(length, 20.0f);
  // The same samples as a clip made in code: played from one whole buffer.
  auto whole = std::make_shared<AudioClip>();
  whole->channels = music->channels;
  whole->sampleRate = music->sampleRate;
  whole->samples = LoadAudioClip(file.string())->Samples();

  struct Case {
    const char* name;
    std::shared_ptr<AudioClip> clip;
    bool loop;
  };
  std::vector<int16_t> mixes[2];
  const Case cases[] = {
      {"whole", whole, false}, {"streamed", music, false}, {"streamed, looping", music, true}};
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto backend = OpenAlBackend::OpenLoopback(kRate, &error);
    ASSERT_TRUE(backend) << error;
    OpenAlBackend& mixer = *backend;
    AudioSystem audio(*engine, std::move(backend));
    AudioSource& s = Source(c.clip);
    s.loop = c.loop;
    s.Play();
    const std::vector<int16_t> mix = MixFor(audio, mixer, length + 1.5f);
    EXPECT_GT(Rms(Slice(mix, 0.5f, 3.0f)), 500.0f);
    if (c.loop) {
      EXPECT_GT(Rms(Slice(mix, length + 0.5f, length + 1.5f)), 500.0f) << "round again from the start";
    } else {
      EXPECT_LT(Rms(Slice(mix, length + 0.5f, length + 1.5f)), 50.0f) << "silent after the end";
      mixes[k++] = mix;
    }
    EXPECT_TRUE(music->samples.empty()) << "never decoded whole";
    world().Destroy(s.gameObject());
    Step(1);
  }
  // Sample for sample the same sound (past the first tenth of a second,
  // where the device eases a source started part-way into a buffer in).
  const size_t n = std::min(mixes[0].size(), mixes[1].size());
  const size_t from = static_cast<size_t>(kRate / 10) * 2;
  ASSERT_GT(n, from);
  std::vector<int16_t> difference;
  for (size_t i = from; i < n; ++i)
    difference.push_back(static_cast<int16_t>(std::clamp(mixes[0][i] - mixes[1][i], -32768, 32767)));
  EXPECT_LT(Rms(difference), 0.001f * Rms(mixes[0]));
}

// 608 bytes that stb_vorbis's decoder died on (free() of a pointer it never
// allocated) as the setup header broke off: found by fuzzing, cut down.
// Its only page with a length says 0; each case writes one of its own.
std::string CraftedOgg(uint64_t frames) {
  std::string bytes(
      "\x4f\x67\x67\x53\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x13\x00\x00\x00\x00\x00\x00\x00\x10\xc1"
      "\xf2\x2b\x01\x1e\x01\x76\x6f\x72\x62\x69\x73\x00\x00\x00\x00\x01\x44\xac\x00\x00\x00\x00\x00\x00"
      "\x80\x38\x01\x00\x00\x00\x00\x00\xb8\x01\x4f\x67\x67\x53\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x13\x00\x00\x00\x01\x00\x00\x00\x82\xba\x31\xf7\x0e\x6b\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
      "\xff\xff\x81\x03\x76\x6f\x72\x62\x69\x73\x34\x00\x00\x00\x58\x69\x70\x68\x2e\x4f\x72\x67\x20\x6c"
      "\x69\x62\x56\x6f\x72\x62\x69\x73\x20\x49\x20\x32\x30\x32\x30\x4f\x67\x67\x53\x00\x02\x00\x00\x00"
      "\x00\x00\x00\x00\x00\x0d\x00\x00\x00\x00\x00\x00\x00\x41\xca\x64\xf7\x01\x1e\x01\x76\x6f\x72\x62"
      "\x69\x73\x00\x00\x00\x00\x01\x44\xac\x00\x00\x00\x00\x00\x00\x80\x38\x01\x00\x00\x00\x00\x00\xb8"
      "\x01\x4f\x67\x67\x53\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x0d\x00\x00\x00\x01\x00\x00\x00\x3f"
      "\x4e\xdb\x78\x0e\x68\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x81\x03\x76\x6f\x72\x62\x69"
      "\x02\x00\x80\x00\x00\x04\x00\x00\x10\x34\x43\x53\x3c\x47\x94\x44\xcf\x54\x55\xd7\xb6\x6d\xdb\xb6"
      "\x6d\xdb\xb6\x6d\xdb\xb6\x6d\xdb\xb6\x6d\x5b\x96\x65\x19\x08\x0d\x59\x05\x00\x40\x00\x00\x10\xd2"
      "\x69\x66\xa9\x06\x88\x30\x03\x19\x06\x42\x43\x56\x01\x00\x08\x00\x00\x80\x11\x8a\x30\xc4\x80\xd0"
      "\x90\x55\x00\x00\x40\x00\x00\x80\x18\x4a\x0e\xa2\x09\xad\x39\xdf\x9c\xe3\xa0\x59\x0e\x9a\x4a\xb1"
      "\x39\x1d\x9c\x48\xb5\x79\x92\x9b\x8a\xb9\x39\xe7\x9c\x73\xce\xc9\xe6\x9c\x31\xce\x39\xe7\x9c\xa2"
      "\x9c\x59\x0c\x9a\x09\xad\x39\xe7\x9c\xc4\xa0\x59\x0a\x9a\x09\xad\x39\xe7\x9c\x27\xb1\x79\xd0\x9a"
      "\x2a\xad\x39\xe7\x9c\x71\xce\xe9\x60\x9c\x11\xc6\x39\xe7\x9c\x26\xad\x79\x90\x9a\x8d\xb5\x39\xe7"
      "\x9c\x05\xad\x69\x8e\x9a\x4b\xb1\x39\xe7\x9c\x48\xb9\x79\x52\x9b\x4b\xb5\x39\xe7\x9c\x73\xce\x39"
      "\xe7\x9c\x73\xce\x39\xe7\x9c\xea\xc5\xe9\x1c\x9c\x13\xce\x39\xe7\x9c\xa8\xbd\xb9\x96\x9b\xd0\xc5"
      "\x39\xe7\x9c\x4f\xc6\xe9\xd1\xf1\x1c\xcf\x11\x25\x51\x12\x25\x51\x12\x2d\xd3\x32\x35\xd3\x53\x45"
      "\x55\x75\x65\xd7\x96\x75\x59\xb7\x7d\x5b\xd8\x85\x5d\xf7\x7d\xdd\xf7\x7d\xdd\xf8\x75\x61\x58\x96"
      "\x30\x37\x30\x34\x20\x28\x52\x65\x64\x75\x63\x69\x6e\x67\x20\x45\x6e\x76\x69\x72\x6f\x6e\x6d\x65"
      "\x6e\x74\x29\x02\x00\x00\x00\x65\x59\x96\x65\x59\x96\x65\x59\x96\x65\x59\x96\x65\x59\x96\x20\x34"
      "\x64\x15\x00\x00\x02\x00\x00\x20\x84\x10\x42\x48\x21\x85\x14\x52\x48\x29\xc6\x18\x73\xcc\x39\xe8"
      "\x24\x94\x10\x08\x0d\x59\x05\x00\x00\x02\x00\x11\x00\x00\x08\x00\x00\x00\x00\x70\x14\x47\x71\x1c"
      "\x1c\xc9\x4b\x74\x69\x74\xb2\x91",
      608);
  for (int i = 0; i < 8; ++i) bytes[static_cast<size_t>(64 + i)] = static_cast<char>(frames >> (8 * i));
  return bytes;
}

// The crafted file passes the header read at load; decoding it, whole for
// an effect or a little at a time for music, gives silence and a message
// naming the file instead of ending the game.
TEST_F(AudioTest, ACraftedOggNeitherAbortsAsAnEffectNorAsMusic) {
  const auto file = TempDir() / "crafted.ogg";
  for (const bool music : {false, true}) {
    SCOPED_TRACE(music ? "music" : "effect");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << CraftedOgg(music ? 20 * 44100 : 44100);
    LogCapture log;
    std::string error;
    auto clip = LoadAudioClip(file.string(), &error);
    ASSERT_TRUE(clip) << error;
    if (music) {
      auto backend = OpenAlBackend::OpenLoopback(kRate, &error);
      ASSERT_TRUE(backend) << error;
      OpenAlBackend& mixer = *backend;
      AudioSystem audio(*engine, std::move(backend));
      AudioSource& s = Source(clip);
      s.Play();
      EXPECT_LT(Rms(MixFor(audio, mixer, 1.0f)), 50.0f);
      world().Destroy(s.gameObject());
      Step(1);
    } else {
      EXPECT_TRUE(clip->Samples().empty());
    }
    EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [&](const LogLine& l) {
      return l.text.find("crafted.ogg: the sound cannot be decoded") != std::string::npos;
    }));
  }
}

// A device that records what it is told.
struct RecordingBackend final : AudioBackend {
  std::vector<vec3> listenerPositions;
  std::vector<size_t> voiceCounts;
  std::vector<float> offsets;
  void SetListener(vec3 position, vec3, vec3, float) override { listenerPositions.push_back(position); }
  void Update(const std::vector<VoiceState>& voices) override {
    voiceCounts.push_back(voices.size());
    offsets.push_back(voices.empty() ? -1.0f : voices[0].offset);
  }
  [[nodiscard]] const char* Name() const override { return "recording"; }
};

// The sound device opens after the first frame: the first frame's sounds
// are kept in the sources, and the device hears them from where they are.
TEST_F(AudioTest, TheSoundDeviceOpensAfterTheFirstFrameAndHearsWhatPlays) {
  struct Case {
    const char* name;
    bool deviceOpens;
  };
  for (const Case c : {Case{"a device", true}, Case{"no device", false}}) {
    SCOPED_TRACE(c.name);
    int opened = 0;
    RecordingBackend* device = nullptr;
    auto late = std::make_unique<LateOpenedBackend>([&]() -> std::unique_ptr<AudioBackend> {
      ++opened;
      if (!c.deviceOpens) return nullptr;
      auto d = std::make_unique<RecordingBackend>();
      device = d.get();
      return d;
    });
    LateOpenedBackend* backend = late.get();
    AudioSystem audio(*engine, std::move(late));
    GameObject& ear = world().CreateObject("Ear");
    ear.AddComponent<AudioListener>();
    ear.transform.SetPosition({1, 2, 3});
    AudioSource& s = Source(Sine(440, 1.0f));
    s.Play();
    EXPECT_STREQ(backend->Name(), "opening");
    audio.Step(0.1f);
    EXPECT_EQ(opened, 0) << "nothing opens before the first frame is drawn";
    audio.Step(0.1f);
    audio.Step(0.1f);
    EXPECT_EQ(opened, 1) << "opened once, and not tried again";
    if (!c.deviceOpens) {
      EXPECT_EQ(backend->Device(), nullptr);
      EXPECT_STREQ(backend->Name(), "null");
      EXPECT_TRUE(s.isPlaying()) << "the sources keep time without a device";
      world().Destroy(ear);
      world().Destroy(s.gameObject());
      Step(1);
      continue;
    }
    ASSERT_TRUE(device);
    EXPECT_STREQ(backend->Name(), "recording");
    ASSERT_FALSE(device->listenerPositions.empty());
    EXPECT_EQ(device->listenerPositions.front(), vec3(1, 2, 3)) << "told where the ear is at once";
    ASSERT_EQ(device->voiceCounts.size(), 2u);
    EXPECT_EQ(device->voiceCounts[0], 1u);
    EXPECT_NEAR(device->offsets[0], 0.2f, 1e-4f) << "heard from the point the source has reached";
    world().Destroy(ear);
    world().Destroy(s.gameObject());
    Step(1);
  }
}

TEST_F(AudioTest, VibrationWithoutAHapticDeviceIsALoggedNoOp) {
  Log::SetEnabled(true);
  EXPECT_FALSE(VibrateWithHaptics(6));
  Log::SetEnabled(false);
  EXPECT_TRUE(log.Contains("Vibrate: 6 ms (no haptic device)"));
}

}  // namespace
