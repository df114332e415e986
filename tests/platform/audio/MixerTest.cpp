/*
 * Renders blocks of sound without speakers and measures them, so loudness, panning, pitch and
 * timing are checked as numbers. The fixture loads a scene with one siren on a pure tone and gives
 * its runtime to a mixer; a test then changes the source or the listener, calls mix() or update(),
 * and reads peaks or zero crossings from the interleaved stereo result. The later tests cover WAV
 * recording, the built-in sounds, WAV files read from a folder and sounds made in the background.
 * SDL picks its driver from an environment variable that the whole process shares, so the fixture
 * sets it before making its mixer.
 */
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/audio/WavWriter.h"
#include "platform/core/Settings.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

// The largest absolute sample over both channels. An empty buffer also gives 0, so a silence check
// alone does not prove that frames were made.
float peak(const std::vector<float>& s) {
  float p = 0;
  for (float x : s)
    p = std::max(p, std::fabs(x));
  return p;
}

// Members are destroyed in reverse order, so the mixer goes before the world whose runtime it was
// given. `source` points into the loaded scene and is good only until another scene is loaded.
struct MixerTest : ::testing::Test {
  test::TestWorld w;
  AudioSource* source = nullptr;
  std::unique_ptr<Mixer> mixer;
  void SetUp() override {
    // The null device: the mixer keeps time without a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // `source` is filled in when the scene is built, so load() has to come before any use of it.
    w.addScene("S", [this](Scene& s) {
      source = &s.createObject("Siren").addComponent<AudioSource>();
      source->clip = "tone:440";
    });
    w.load("S");
    mixer = std::make_unique<Mixer>(w.rt, "");
  }
};

TEST_F(MixerTest, WithoutASoundDeviceSourcesStillKeepTime) {
  EXPECT_FALSE(mixer->openDevice());
  source->play();
  // With no device the position moves by exactly the time handed to update(), not by a clock.
  mixer->update(0.25);
  EXPECT_NEAR(source->position(), 0.25, 1e-9);
  // A one-second clip that does not loop ends on its own...
  mixer->update(0.8);
  // 0.25 + 0.8 = 1.05 s, past the end of the one-second tone.
  EXPECT_FALSE(source->isPlaying());
  // ... a looping one wraps round.
  source->loop = true;
  source->play();
  // 1.25 s into a one-second loop leaves 0.25 s, and the source still counts as playing.
  mixer->update(1.25);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->position(), 0.25, 1e-6);
}

TEST_F(MixerTest, LoudnessIsMasterVolumeTimesSourceVolume) {
  source->loop = true;
  source->play();
  // 4410 frames are a tenth of a second, 44 cycles of the 440 Hz tone, enough for the peak to come
  // close to the true one.
  const float full = peak(mixer->mix(4410));
  // Stops here if the tone is faint, because the cases below allow an error of 0.01 and would mean
  // little against a tiny `full`.
  ASSERT_GT(full, 0.3f);
  struct Case {
    float master, volume, factor;
  };
  // Both volumes are held to 0..1 before they are multiplied: 0.5 times 0.5 gives 0.25, a master
  // of 2 counts as 1, and a source volume of -1 counts as 0 instead of turning the wave over.
  for (Case c : {Case{1, 0.5f, 0.5f}, Case{0.5f, 0.5f, 0.25f}, Case{0, 1, 0}, Case{1, 0, 0},
                 Case{2, 1, 1}, Case{1, -1, 0}}) {
    w.rt.setMasterVolume(c.master);
    source->volume = c.volume;
    mixer->mix(64);  // a change glides in over one block, so it never clicks
    EXPECT_NEAR(peak(mixer->mix(4410)), full * c.factor, 0.01f)
        << "master " << c.master << " volume " << c.volume;
  }
}

TEST_F(MixerTest, SilentSourcesAreNotHeardAndDoNotMoveOn) {
  source->loop = true;
  source->play();
  // An inactive object has to give exact zeros, not just a low level, hence the comparison without
  // a tolerance.
  w.object("Siren").setActiveQuiet(false);
  EXPECT_EQ(peak(mixer->mix(1000)), 0.0f);
  w.object("Siren").setActiveQuiet(true);
  source->play();
  source->stop();
  // Half a second passes after stop(), and the position must still be exactly 0.
  mixer->update(0.5);
  EXPECT_EQ(source->position(), 0);
  EXPECT_EQ(peak(mixer->mix(1000)), 0.0f);
  // A name that is neither built in nor a file plays nothing but does not fail.
  source->clip = "sounds/none.wav";
  source->play();
  EXPECT_EQ(peak(mixer->mix(1000)), 0.0f);
}

TEST_F(MixerTest, PlayingAgainStartsTheClipOver) {
  source->clip = "click";
  source->play();
  // 200 frames are about 4.5 ms, the very start of the click. The same stretch is measured again
  // after the second play().
  const float start = peak(mixer->mix(200));
  mixer->mix(2000);  // past the click's end
  EXPECT_EQ(peak(mixer->mix(200)), 0.0f);
  // The clip has run out by now, so sound can come back only if play() goes to the beginning
  // again. An equal peak shows that it starts at the first frame and not somewhere inside.
  source->play();
  EXPECT_NEAR(peak(mixer->mix(200)), start, 1e-6f);
}

// The loudest sample of one channel (0 left, 1 right) of an interleaved stereo mix.
float channelPeak(const std::vector<float>& s, std::size_t channel) {
  // Starting at `channel` and stepping by two stays on one ear, since left and right samples
  // alternate.
  float p = 0;
  for (std::size_t i = channel; i < s.size(); i += 2)
    p = std::max(p, std::fabs(s[i]));
  return p;
}

// Zero crossings a second of the left channel: twice the frequency of a pure tone.
double crossingsPerSecond(const std::vector<float>& s) {
  // Counts changes of sign between neighbouring left samples, which lie two apart; the loop starts
  // at 2 so that there is an earlier one to compare with.
  int n = 0;
  for (std::size_t i = 2; i < s.size(); i += 2)
    if ((s[i - 2] < 0) != (s[i] < 0)) ++n;
  // size() / 2 is the number of frames, and dividing by the rate gives seconds. 200 crossings in
  // 4410 frames are 200 / 0.1 = 2000 a second, a tone of 1000 Hz.
  return n / (static_cast<double>(s.size() / 2) / Mixer::kRate);
}

TEST_F(MixerTest, OnlySourcesThatAreActiveAndEnabledAreListedForTheMixer) {
  // The reference is taken once and read after every change below, so the list has to be kept up
  // to date in place.
  auto& listed = w.rt.extension<AudioSources>();
  EXPECT_EQ(listed.size(), 1u);
  auto& second = w.scene().createObject("Horn").addComponent<AudioSource>();
  EXPECT_EQ(listed.size(), 2u);
  // Disabling the component and deactivating its object are separate ways off the list; both are
  // tried, each with the other source still listed.
  second.setEnabledQuiet(false);
  EXPECT_EQ(listed.size(), 1u);
  second.setEnabledQuiet(true);
  w.object("Siren").setActiveQuiet(false);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed.items()[0], &second);
  w.object("Siren").setActiveQuiet(true);
  // The count is read after a frame has run, so the test does not depend on destroy() taking
  // effect at once.
  w.rt.destroy(w.object("Horn"));
  w.frames(1);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed.items()[0], source);
  // A new scene takes the old one's sources with it.
  w.addScene("Empty", [](Scene&) {});
  // From here on `source` belongs to a scene that is gone and must not be used.
  w.load("Empty");
  EXPECT_EQ(listed.size(), 0u);
}

TEST_F(MixerTest, ASpatialSourceFallsOffWithDistanceAndPansToItsSide) {
  source->loop = true;
  source->spatial = true;
  source->minDistance = 5;
  source->maxDistance = 100;
  source->play();
  // The callback fills in where the ears are and returns true. `right` decides which side a source
  // is heard on.
  mixer->setListener([](Listener& l) {
    l.position = {0, 0, 0};
    l.right = {1, 0, 0};
    return true;
  });
  struct Case {
    Vec3 at;
    float left, right;  // of the loudness straight ahead within minDistance
  };
  // sqrt(0.2) is about 0.447, so a source fully to one side is still heard in the far ear at a
  // little under half the level.
  const float side = std::sqrt(1 - 0.8f);  // the far ear, for a source straight to one side
  // Up to minDistance the loudness is full; beyond it, it is minDistance / distance: 5 / 10 = 0.5,
  // 5 / 20 = 0.25, 5 / 40 = 0.125. At 150, past maxDistance, it is 0. In front and behind sound
  // alike, as neither is to one side.
  for (Case c : {Case{{0, 0, 3}, 1, 1}, Case{{0, 0, -3}, 1, 1}, Case{{0, 0, 10}, 0.5f, 0.5f},
                 Case{{0, 0, 20}, 0.25f, 0.25f}, Case{{4, 0, 0}, side, 1},
                 Case{{-40, 0, 0}, 0.125f, 0.125f * side}, Case{{0, 0, 150}, 0, 0}}) {
    w.object("Siren").transform().setPosition(c.at);
    // Lets the gains glide to the new place before the block that is measured.
    mixer->mix(64);
    std::vector<float> out = mixer->mix(4410);
    // 0.4 is the peak of the plain tone. At x = -40 the left ear gets 0.4 * 0.125 = 0.05 and the
    // right about 0.022.
    EXPECT_NEAR(channelPeak(out, 0), 0.4f * c.left, 0.01f) << c.at.x << " " << c.at.z;
    EXPECT_NEAR(channelPeak(out, 1), 0.4f * c.right, 0.01f) << c.at.x << " " << c.at.z;
  }
}

TEST_F(MixerTest, ASourceComingCloserSoundsHigherAndGoingAwayLower) {
  source->clip = "tone:1000";
  source->loop = true;
  source->spatial = true;
  source->play();
  mixer->setListener([](Listener& l) {
    l.position = {0, 0, 0};
    return true;
  });
  const std::size_t block = 4410;  // 0.1 s
  const float speed = 34.3f;       // a tenth of the speed of sound
  // Runs three blocks of 0.1 s and measures the last. The mixer works out speed from how far the
  // object moved between blocks, so one placement alone gives no pitch change. The first block's
  // sound is thrown away, as it also contains the move from where the previous call ended.
  auto hzWhileMoving = [&](float from, float velocity) {
    GameObject& o = w.object("Siren");
    o.transform().setPosition({0, 0, from});
    mixer->mix(block);
    o.transform().setPosition({0, 0, from + velocity * 0.1f});
    mixer->mix(block);  // the pitch glides to the new speed over this block
    o.transform().setPosition({0, 0, from + velocity * 0.2f});
    // A tone crosses zero twice in each cycle, hence the division by two.
    return crossingsPerSecond(mixer->mix(block)) / 2;
  };
  // One crossing more or less in 0.1 s shifts the result by 5 Hz, so the tolerance of 15 allows
  // for three.
  EXPECT_NEAR(hzWhileMoving(50, 0), 1000, 15);
  // Coming closer at a tenth of the speed of sound gives 1000 * 343 / 308.7, about 1111 Hz; going
  // away gives 1000 * 343 / 377.3, about 909 Hz.
  EXPECT_NEAR(hzWhileMoving(50, -speed), 1000 * 343 / (343 - speed), 15);
  EXPECT_NEAR(hzWhileMoving(10, speed), 1000 * 343 / (343 + speed), 15);
  // A jump (a reset, a cut) is not a speed.
  EXPECT_NEAR(hzWhileMoving(10, 800), 1000, 15);
}

TEST_F(MixerTest, AVoiceHeardWhileMovingIsSilentWhileItsObjectStands) {
  source->loop = true;
  source->spatial = true;
  source->whileMoving = true;
  source->play();
  mixer->setListener([](Listener& l) {
    l.position = {0, 0, 0};
    return true;
  });
  GameObject& o = w.object("Siren");
  float z = 3;
  // Moves the object first and mixes afterwards, because the step since the last block is what
  // tells the mixer the speed: 4 m/s is 0.2 m a block. z stays below 3.7 throughout, near enough
  // for the full 0.4.
  auto block = [&](float metresPerSecond) {
    z += metresPerSecond * 0.05f;
    o.transform().setPosition({0, 0, z});
    return peak(mixer->mix(2205));  // 0.05 s
  };
  EXPECT_EQ(block(0), 0.0f);  // standing from the start
  EXPECT_EQ(block(0), 0.0f);
  block(4);                            // sets off: fades in across this block
  EXPECT_NEAR(block(4), 0.4f, 0.01f);  // running
  // A frame or two without a step of physics, or a walk, is not a stop...
  EXPECT_NEAR(block(0), 0.4f, 0.01f);
  EXPECT_NEAR(block(0.5f), 0.4f, 0.01f);
  EXPECT_NEAR(block(0), 0.4f, 0.01f);
  EXPECT_NEAR(block(0), 0.4f, 0.01f);
  // ... but standing for more than a quarter of a second is, and the voice fades out, not off.
  block(0);
  // The lower bound rules out a hard cut: this block still holds part of the fade, and the next
  // one must be exactly silent.
  EXPECT_GT(block(0), 0.05f);
  EXPECT_EQ(block(0), 0.0f);
  // Without `spatial` nothing knows it moves: it stays silent.
  source->spatial = false;
  EXPECT_EQ(block(4), 0.0f);
}

TEST_F(MixerTest, MusicAndEffectsFollowTheirOwnVolumeSettings) {
  source->loop = true;
  source->play();
  auto& music = w.scene().createObject("Music").addComponent<AudioSource>();
  music.clip = "tone:220";
  music.music = true;
  music.loop = true;
  music.play();
  // With one of the two sources at volume 0 the peak belongs to the other alone, which gives a
  // full level for each kind.
  source->volume = 0;
  const float fullMusic = peak(mixer->mix(4410));
  source->volume = 1;
  music.volume = 0;
  const float fullEffects = peak(mixer->mix(4410));
  music.volume = 1;
  struct Case {
    int musicSetting, effectsSetting;  // -1: not stored
    float musicFactor, effectsFactor;
  };
  // The settings are percentages: 50 gives 0.5 and 25 gives 0.25. One that is not stored counts as
  // full, 250 is held to 100 and -7 to 0. Each case also shows that a setting leaves the other
  // kind alone.
  for (Case c : {Case{-1, -1, 1, 1}, Case{50, -1, 0.5f, 1}, Case{-1, 25, 1, 0.25f},
                 Case{0, 100, 0, 1}, Case{250, -7, 1, 0}}) {
    auto store = std::make_unique<MemorySettings>();
    if (c.musicSetting != -1) store->setInt("MusicVolume", c.musicSetting);
    if (c.effectsSetting != -1) store->setInt("EffectsVolume", c.effectsSetting);
    // A new store for each case, so a value from the case before cannot pass for a missing one.
    w.rt.setSettingsStore(std::move(store));
    // Two rounds: the siren muted to measure the music, then the music muted to measure the siren.
    for (auto [mute, heard, full, factor] :
         {std::tuple{source, &music, fullMusic, c.musicFactor},
          std::tuple{&music, source, fullEffects, c.effectsFactor}}) {
      mute->volume = 0;
      heard->volume = 1;
      mixer->mix(64);
      EXPECT_NEAR(peak(mixer->mix(4410)), full * factor, 0.01f)
          << "music " << c.musicSetting << " effects " << c.effectsSetting;
      mute->volume = 1;
    }
  }
}

TEST(MixerRecording, EachFrameRecordsItsOwnTimeTheSameOnEveryRun) {
  auto record = [](const std::string& file) {
    // World and mixer are built anew for each recording, so equal files cannot come from state
    // carried over.
    test::TestWorld w;
    w.addScene("S", [](Scene& s) {
      auto& a = s.createObject("Engine").addComponent<AudioSource>();
      a.clip = "engine:bike";
      a.loop = true;
      a.playOnEnable = true;
      a.pitch = 1.37f;
    });
    w.load("S");
    Mixer mixer(w.rt, "");
    {
      WavWriter out(file, Mixer::kRate, Mixer::kChannels);
      mixer.setRecorder(&out);
      // Each update adds 44100 / 60 = 735 frames, and 90 of them make 66150.
      for (int i = 0; i < 90; ++i)  // a second and a half at 60 frames a second
        mixer.update(1.0 / 60);
      EXPECT_TRUE(out.finish());
      EXPECT_EQ(out.framesWritten(), 66150u);
      // The writer dies at the end of this block while the mixer lives on, so the mixer must let
      // go of it first. The file is read back only after that.
      mixer.setRecorder(nullptr);
    }
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto dir = std::filesystem::path(::testing::TempDir());
  std::string a = record((dir / "mixer_a.wav").string());
  std::string b = record((dir / "mixer_b.wav").string());
  // A 44-byte header, then 4 bytes a frame for two 16-bit channels: 264644 bytes in all.
  ASSERT_EQ(a.size(), 44u + 66150u * 4);
  EXPECT_EQ(a.substr(0, 4), "RIFF");
  EXPECT_EQ(a.substr(36, 4), "data");
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both files when they differ.
  EXPECT_TRUE(a == b) << "two recordings of the same run differ";
  std::filesystem::remove(dir / "mixer_a.wav");
  std::filesystem::remove(dir / "mixer_b.wav");
}

TEST(MixerClips, BuiltInSoundsAndBadNames) {
  for (const char* name :
       {"siren",          "siren:wail",  "siren:yelp",    "siren:hilo",      "horn",
        "bushorn",        "click",       "engine",        "engine:bike",     "engine:car",
        "engine:bus",     "engine:jeep", "skid",          "impact",          "explosion",
        "phone",          "chime",       "ambience:city", "ambience:forest", "ambience:village",
        "ambience:night", "music",       "bark",          "barrier",         "tone:880",
        "tiger:roar",     "tiger:growl", "tiger:chase",   "monkey:chatter",  "monkey:screech",
        "monkey:chase"}) {
    // The name check and the synthesiser must agree: a name that is known has to give a clip that
    // is not empty and stays within full scale.
    EXPECT_TRUE(isBuiltInSound(name)) << name;
    SoundClip c = synthesizeClip(name);
    EXPECT_GT(c.seconds(), 0.01) << name;
    EXPECT_LE(peak(c.samples), 1.0f) << name;
  }
  EXPECT_NEAR(synthesizeClip("tone:440").seconds(), 1.0, 1e-6);
  // A tone needs a whole, positive and sensible number after the colon, and a bare prefix is not a
  // sound. A bad name gives an empty clip, not an exception.
  for (const char* name :
       {"tone:", "tone:abc", "tone:-5", "tone:440hz", "tone:1e9", "bell", "engine:", "ambience:"}) {
    EXPECT_TRUE(synthesizeClip(name).samples.empty()) << name;
    EXPECT_FALSE(isBuiltInSound(name)) << name;
  }
  // The long ones are known without being made, and are as long as they say.
  EXPECT_NEAR(synthesizedSeconds("music"), 96, 1e-9);
  EXPECT_NEAR(synthesizeClip("music").seconds(), 96, 1e-3);
  EXPECT_NEAR(synthesizeClip("ambience:night").seconds(), synthesizedSeconds("ambience:night"),
              1e-3);
}

// Writes a mono 16-bit WAV by hand. The numbers go out in the machine's own byte order, which
// matches the format on a little-endian machine.
void writeWav(const std::string& file, int rate, int samples) {
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 36 bytes of header remain, plus two a sample.
  // 11025 samples give 22086.
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * 2));
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(static_cast<std::uint32_t>(samples * 2));
  // A peak of 8000 out of 32768 is about 0.24, well over the 0.1 the test below asks for.
  for (int i = 0; i < samples; ++i)
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.1))));
}

TEST(MixerClips, WavFilesComeFromInsideTheContentFolderOnly) {
  auto dir =
      std::filesystem::path(::testing::TempDir()) / ("mixer_content-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "sounds");
  writeWav((dir / "sounds" / "beep.wav").string(), 22050, 11025);
  // A good WAV file, so a null result below comes from where it lies and not from what is in it.
  writeWav((dir / "outside.wav").string(), 22050, 11025);
  test::TestWorld w;
  Mixer mixer(w.rt, (dir / "sounds").string());
  const SoundClip* beep = mixer.clip("beep.wav");
  ASSERT_NE(beep, nullptr);
  // 11025 samples at 22050 a second last half a second, and resampling must keep that length.
  EXPECT_NEAR(beep->seconds(), 0.5, 0.01);  // resampled to the mixer's rate
  EXPECT_GT(peak(beep->samples), 0.1f);
  // Tried both as a relative climb out of the folder and as an absolute path.
  EXPECT_EQ(mixer.clip("../outside.wav"), nullptr);
  EXPECT_EQ(mixer.clip((dir / "outside.wav").string()), nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace patrol

namespace patrol {
namespace {

TEST(MixerDevice, LongSoundsAreMadeOffTheGameThreadAndHeardOnceReady) {
  // SDL's disk driver stands in for a sound card: the device opens and takes what is queued.
  auto raw = std::filesystem::path(::testing::TempDir()) / "mixer_device.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  test::TestWorld w;
  AudioSource* night = nullptr;
  w.addScene("S", [&](Scene& s) {
    night = &s.createObject("Night").addComponent<AudioSource>();
    night->clip = "ambience:night";
    night->loop = true;
  });
  w.load("S");
  Mixer mixer(w.rt, "");
  if (!mixer.openDevice()) GTEST_SKIP() << "this SDL has no disk audio driver";
  night->play();
  // 735 frames are one frame of the game at 60 a second. The first mix must come back silent
  // instead of waiting for the long clip.
  EXPECT_EQ(peak(mixer.mix(735)), 0.0f);  // being made
  float heard = 0;
  // Polls every 10 ms up to 500 times, about five seconds at least, and ends at the first block
  // with sound in it.
  for (int i = 0; i < 500 && heard == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    heard = peak(mixer.mix(735));
  }
  EXPECT_GT(heard, 0.0f);
  unsetenv("SDL_DISKAUDIOFILE");
  // Puts the silent driver back, since the variable outlives this test.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::filesystem::remove(raw);
}

}  // namespace
}  // namespace patrol
