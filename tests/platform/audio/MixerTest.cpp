#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/AudioSource.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

float peak(const std::vector<float>& s) {
  float p = 0;
  for (float x : s)
    p = std::max(p, std::fabs(x));
  return p;
}

struct MixerTest : ::testing::Test {
  test::TestWorld w;
  AudioSource* source = nullptr;
  std::unique_ptr<Mixer> mixer;
  void SetUp() override {
    // The null device: the mixer keeps time without a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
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
  mixer->update(0.25);
  EXPECT_NEAR(source->position(), 0.25, 1e-9);
  // A one-second clip that does not loop ends on its own...
  mixer->update(0.8);
  EXPECT_FALSE(source->isPlaying());
  // ... a looping one wraps round.
  source->loop = true;
  source->play();
  mixer->update(1.25);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->position(), 0.25, 1e-6);
}

TEST_F(MixerTest, LoudnessIsMasterVolumeTimesSourceVolume) {
  source->loop = true;
  source->play();
  const float full = peak(mixer->mix(4410));
  ASSERT_GT(full, 0.3f);
  struct Case {
    float master, volume, factor;
  };
  for (Case c : {Case{1, 0.5f, 0.5f}, Case{0.5f, 0.5f, 0.25f}, Case{0, 1, 0}, Case{1, 0, 0},
                 Case{2, 1, 1}, Case{1, -1, 0}}) {
    w.rt.setMasterVolume(c.master);
    source->volume = c.volume;
    EXPECT_NEAR(peak(mixer->mix(4410)), full * c.factor, 0.01f)
        << "master " << c.master << " volume " << c.volume;
  }
}

TEST_F(MixerTest, SilentSourcesAreNotHeardAndDoNotMoveOn) {
  source->loop = true;
  source->play();
  w.object("Siren").setActiveQuiet(false);
  EXPECT_EQ(peak(mixer->mix(1000)), 0.0f);
  w.object("Siren").setActiveQuiet(true);
  source->play();
  source->stop();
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
  const float start = peak(mixer->mix(200));
  mixer->mix(2000);  // past the click's end
  EXPECT_EQ(peak(mixer->mix(200)), 0.0f);
  source->play();
  EXPECT_NEAR(peak(mixer->mix(200)), start, 1e-6f);
}

TEST(MixerClips, BuiltInSoundsAndBadNames) {
  for (const char* name : {"siren", "horn", "click", "engine", "music", "tone:880"}) {
    SoundClip c = synthesizeClip(name);
    EXPECT_GT(c.seconds(), 0.01) << name;
    EXPECT_LE(peak(c.samples), 1.0f) << name;
  }
  EXPECT_NEAR(synthesizeClip("tone:440").seconds(), 1.0, 1e-6);
  for (const char* name : {"tone:", "tone:abc", "tone:-5", "tone:440hz", "tone:1e9", "bell"})
    EXPECT_TRUE(synthesizeClip(name).samples.empty()) << name;
}

void writeWav(const std::string& file, int rate, int samples) {
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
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
  for (int i = 0; i < samples; ++i)
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.1))));
}

TEST(MixerClips, WavFilesComeFromInsideTheContentFolderOnly) {
  auto dir =
      std::filesystem::path(::testing::TempDir()) / ("mixer_content-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "sounds");
  writeWav((dir / "sounds" / "beep.wav").string(), 22050, 11025);
  writeWav((dir / "outside.wav").string(), 22050, 11025);
  test::TestWorld w;
  Mixer mixer(w.rt, (dir / "sounds").string());
  const SoundClip* beep = mixer.clip("beep.wav");
  ASSERT_NE(beep, nullptr);
  EXPECT_NEAR(beep->seconds(), 0.5, 0.01);  // resampled to the mixer's rate
  EXPECT_GT(peak(beep->samples), 0.1f);
  EXPECT_EQ(mixer.clip("../outside.wav"), nullptr);
  EXPECT_EQ(mixer.clip((dir / "outside.wav").string()), nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace patrol
