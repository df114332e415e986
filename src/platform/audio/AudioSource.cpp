/*
 * Keeps a source's play state and clock, and its place in the runtime's active list, which the
 * mixer walks; a raised start count makes the mixer reread the position, even mid-clip.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/Runtime.h"

namespace patrol {

AudioSource::~AudioSource() {
  // Still listed here means onDisable has not removed it; left in, the mixer would follow a
  // dangling pointer.
  if (activeListIndex_ != kAbsentFromList) runtime().extension<AudioSources>().remove(*this);
}

void AudioSource::play() {
  if (runtime().tracing()) runtime().trace("play", {{"object", gameObject().name()}});
  // A disabled source stays silent, as players expect of a muted object.
  if (!isActiveAndEnabled()) return;
  playing_ = true;
  position_ = 0;
  ++starts_;
}

void AudioSource::playQuiet() {
  if (!isActiveAndEnabled()) return;
  playing_ = true;
  position_ = 0;
  ++starts_;
}

void AudioSource::stop() {
  if (runtime().tracing()) runtime().trace("stop", {{"object", gameObject().name()}});
  playing_ = false;
  position_ = 0;
}

void AudioSource::advance(double seconds, double clipLength) {
  if (!playing_) return;
  position_ += seconds;
  if (clipLength > 0 && position_ >= clipLength) {
    if (loop) {
      // Keeps the overshoot: at 2.2 s in a 2 s clip, it goes on from 0.2.
      while (position_ >= clipLength)
        position_ -= clipLength;
    } else {
      playing_ = false;
      position_ = 0;
    }
  }
}

void AudioSource::onEnable() {
  runtime().extension<AudioSources>().add(*this);
  if (playOnEnable) {
    playing_ = true;
    position_ = 0;
    ++starts_;
  }
}

void AudioSource::onDisable() {
  // Enabling again does not resume the clip; only playOnEnable restarts it.
  playing_ = false;
  runtime().extension<AudioSources>().remove(*this);
}

}  // namespace patrol
