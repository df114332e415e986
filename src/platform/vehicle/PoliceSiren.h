// A police siren: light bar and siren sound, on or off.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class PoliceSiren : public Component {
 public:
  PATROL_COMPONENT(PoliceSiren)

  enum class Light { Off, Red, Blue };

  float flashSeconds = 0.25f;        // each colour of the light bar stays lit this long
  ComponentSlot<AudioSource> sound;  // optional: the siren's wail, played while on

  void SetSiren(bool on);
  bool on() const { return on_; }
  // The lit half of the light bar now (game time): red and blue take turns while on.
  Light light() const;

  void inspect(Inspector& in) override {
    in.field("on", on_);
    PATROL_FIELD(in, flashSeconds);
    PATROL_SLOT(in, sound);
  }

 private:
  bool on_ = false;
  double onSince_ = 0;
};

}  // namespace patrol
