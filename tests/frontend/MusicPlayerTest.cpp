#include "frontend/MusicPlayer.h"

#include <gtest/gtest.h>

#include "frontend/FrontendKit.h"
#include "platform/audio/AudioSource.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

// The main menu holds the music object; the object laid out after it must still wake up.
struct MusicAcrossScenes : ::testing::Test {
  test::TestWorld w;
  void SetUp() override {
    w.addScene("MainMenu", [](Scene& s) {
      GameObject& music = s.createObject("Music");
      music.addComponent<MusicPlayer>();
      auto& source = music.addComponent<AudioSource>();
      source.loop = true;
      source.playOnEnable = true;
      s.createObject("MenuPanel");
    });
    w.addScene("ModeSelect", [](Scene& s) { s.createObject("ModePanel"); });
    w.addScene("CareerGamePlay", [](Scene& s) { s.createObject("Road"); });
    w.load("MainMenu");
    w.frames(1);
  }
  // Loads a scene and runs its first frame.
  void go(const char* scene) {
    w.rt.loadScene(scene);
    w.frames(1);
    ASSERT_EQ(w.rt.activeScene().name, scene);
    w.frames(1);
  }
  std::size_t musicObjects() const {
    std::size_t n = 0;
    for (auto& p : w.rt.persistentObjects())
      n += p->name() == "Music";
    if (Scene* s = w.rt.scene()) s->forEachObject([&](GameObject& o) { n += o.name() == "Music"; });
    return n;
  }
  AudioSource& source() { return MusicPlayer::Instance()->gameObject().component<AudioSource>(); }
};

TEST_F(MusicAcrossScenes, OneMusicObjectSurvivesLoadsAndLaterCopiesRemoveThemselves) {
  MusicPlayer* first = MusicPlayer::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(w.active("MenuPanel"));  // the scene's other objects woke up as usual
  go("ModeSelect");
  EXPECT_EQ(MusicPlayer::Instance(), first);
  EXPECT_EQ(musicObjects(), 1u);
  go("MainMenu");  // brings a second copy, which removes itself before the scene's first frame
  EXPECT_EQ(MusicPlayer::Instance(), first);
  EXPECT_EQ(musicObjects(), 1u);
  EXPECT_TRUE(w.active("MenuPanel"));
  EXPECT_TRUE(source().isPlaying());
  EXPECT_EQ(w.count("remove", "Music"), 1u);
}

TEST_F(MusicAcrossScenes, SilentForTheWholeCareerSceneAndBackOnTheFirstFrameAfterIt) {
  EXPECT_TRUE(source().enabled());
  EXPECT_TRUE(source().isPlaying());
  go("CareerGamePlay");
  EXPECT_FALSE(source().enabled());
  EXPECT_FALSE(source().isPlaying());
  w.trace.clear();
  w.frames(10);
  // Switched off again in every frame, not once.
  EXPECT_EQ(w.count("disable", "Music"), 10u);
  EXPECT_EQ(w.count("enable", "Music"), 0u);
  go("ModeSelect");
  EXPECT_TRUE(source().enabled());
  EXPECT_TRUE(source().isPlaying());  // the source plays whenever it is enabled
}

TEST_F(MusicAcrossScenes, AFreshCopyTakesOverOnceTheMusicObjectIsGone) {
  w.rt.destroy(MusicPlayer::Instance()->gameObject());
  w.frames(1);
  EXPECT_EQ(MusicPlayer::Instance(), nullptr);
  go("MainMenu");
  ASSERT_NE(MusicPlayer::Instance(), nullptr);
  EXPECT_EQ(musicObjects(), 1u);
  EXPECT_TRUE(source().isPlaying());
}

}  // namespace
}  // namespace patrol
