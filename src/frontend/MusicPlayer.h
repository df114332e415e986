// The background music: one object that survives scene loads and falls silent while a career
// level is played.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Slots.h"

namespace patrol {

class MusicPlayer : public Behaviour {
 public:
  PATROL_COMPONENT(MusicPlayer)

  // The live music object, or nullptr.
  static MusicPlayer* Instance();

 protected:
  void awake() override;
  void update() override;

 private:
  // A checked handle: a music object that has gone reads as none.
  static Ref<MusicPlayer> instance;
};

}  // namespace patrol
