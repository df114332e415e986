// A sound on an object: a clip that plays when asked (and when enabled, if set to).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class AudioSource : public Component {
 public:
  PATROL_COMPONENT(AudioSource)

  std::string clip;  // a sound file of the content folder, or a built-in "tone:<hz>"
  bool loop = false;
  float volume = 1;
  bool playOnEnable = false;  // starts playing whenever the source becomes enabled

  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  // Seconds into the clip (advanced by the mixer; 0 headless).
  double position() const { return position_; }
  void setPlayingQuiet(bool playing) { playing_ = playing; }
  // Counts starts from the beginning (play, play on enable), so the mixer can tell a restart.
  unsigned starts() const { return starts_; }
  void advance(double seconds, double clipLength);

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, clip);
    PATROL_FIELD(in, loop);
    PATROL_FIELD(in, volume);
    PATROL_FIELD(in, playOnEnable);
  }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  bool playing_ = false;
  double position_ = 0;
  unsigned starts_ = 0;
};

}  // namespace patrol
