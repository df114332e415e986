// A sound on an object: a clip that plays when asked (and when enabled, if set to).
#pragma once

#include <cstddef>
#include <string>

#include "platform/core/ActiveList.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Slots.h"

namespace patrol {

class Mixer;

class AudioSource : public Component {
 public:
  PATROL_COMPONENT(AudioSource)
  ~AudioSource() override;

  std::string clip;  // a sound file of the content folder, or a built-in sound (see Mixer.h)
  bool loop = false;
  float volume = 1;
  bool playOnEnable = false;  // starts playing whenever the source becomes enabled
  // Heard from where its object stands: quieter with distance from the listener (the camera
  // that is the view), panned to its side, and higher or lower while the two close or part.
  bool spatial = false;
  float minDistance = 6;    // metres within which a spatial source is at full loudness
  float maxDistance = 250;  // metres beyond which it is not heard
  // A spatial source heard only while its object moves faster than a walk (an animal's voice
  // as it runs): silent once it has stood still for a quarter of a second.
  bool whileMoving = false;
  bool music = false;  // music follows the music volume setting, everything else effects
  float pitch = 1;     // playback speed: 2 is an octave up (engines set it as they rev)

  // Set by code, not content: a loudness factor on top of `volume` (an engine's throttle).
  float level = 1;

  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  // Seconds into the clip (advanced by the mixer; 0 headless).
  double position() const { return position_; }
  void setPlayingQuiet(bool playing) { playing_ = playing; }
  // Counts starts from the beginning (play, play on enable), so the mixer can tell a restart.
  unsigned starts() const { return starts_; }
  void advance(double seconds, double clipLength);
  // Called by the mixer before each mix it makes while this source plays, with the frame's
  // time: sources that follow something (an engine) set their pitch and level here.
  virtual void beforeMix(double /*seconds*/) {}
  // Starts from the beginning without a trace, for sounds the engine plays on its own (an
  // impact), never for the game's.
  void playQuiet();

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, clip);
    PATROL_FIELD(in, loop);
    PATROL_FIELD(in, volume);
    PATROL_FIELD(in, playOnEnable);
    PATROL_FIELD(in, spatial);
    PATROL_FIELD(in, minDistance);
    PATROL_FIELD(in, maxDistance);
    PATROL_FIELD(in, whileMoving);
    PATROL_FIELD(in, music);
    PATROL_FIELD(in, pitch);
  }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class ActiveList<AudioSource>;
  friend class Mixer;
  // What the mixer keeps of this source while it is heard.
  struct Voice {
    bool live = false;
    unsigned starts = 0;        // the source's start count when the cursor was set
    double cursor = 0;          // next clip sample to mix (fractional while pitched)
    float left = 0, right = 0;  // channel gains reached at the end of the last block
    float rate = 1;             // clip samples per output sample reached at the last block
    Vec3 lastPosition;
    bool hasPosition = false;
    Vec3 velocity;
    double stillFor = 1e9;  // seconds since it last moved faster than a walk
  };

  bool playing_ = false;
  double position_ = 0;
  unsigned starts_ = 0;
  std::size_t activeListIndex_ = kAbsentFromList;
  Voice voice_;
};

// The sources that are active and enabled now (kept by the sources themselves).
using AudioSources = ActiveList<AudioSource>;

}  // namespace patrol
