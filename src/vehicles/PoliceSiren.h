// A police siren: light bar and siren sound, on or off.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Slots.h"
#include "platform/render/ShapeTint.h"

namespace patrol {

class PoliceSiren : public ShapeTint {
 public:
  PATROL_COMPONENT(PoliceSiren)

  enum class Light { Off, Red, Blue };

  float flashSeconds = 0.25f;        // each colour of the light bar stays lit this long
  ComponentSlot<AudioSource> sound;  // optional: the siren's wail, played while on

  void SetSiren(bool on);
  bool on() const { return on_; }
  // The lit half of the light bar now (game time): red and blue take turns while on.
  Light light() const;
  // The light bar's shapes in the lit colour: red, then blue; their own colours while off.
  std::optional<Color> tint() const override;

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
