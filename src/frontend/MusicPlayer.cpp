#include "frontend/MusicPlayer.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "state/Catalogue.h"

namespace patrol {

Ref<MusicPlayer> MusicPlayer::instance;

MusicPlayer* MusicPlayer::Instance() {
  return instance.get();
}

void MusicPlayer::awake() {
  MusicPlayer* live = instance.get();
  // One already on its way out counts as gone, so its successor takes over. A music object of
  // another runtime (a second game in the same process, as tools and tests make) is not ours.
  if (live && live != this && &live->runtime() == &runtime() &&
      !live->gameObject().markedForRemoval()) {
    runtime().destroy(gameObject());
    return;
  }
  instance = refAs(this);
  runtime().dontDestroyOnLoad(gameObject());
}

// Asked every frame, so no notice of scene changes is needed. The music source plays whenever it
// is enabled, so the music comes back on the first frame after a career level.
void MusicPlayer::update() {
  MusicPlayer* live = instance.get();
  if (!live) return;
  Runtime& rt = runtime();
  bool inCareer = rt.activeScene() == rt.sceneByName(state::kCareerGamePlay);
  live->gameObject().component<AudioSource>().setEnabled(!inCareer);
}

}  // namespace patrol
