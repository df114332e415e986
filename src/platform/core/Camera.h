// A camera component: while enabled, its object's transform is a view the renderer may draw;
// and which of the enabled cameras is the view the player sees.
#pragma once

#include "platform/core/ActiveList.h"
#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class Runtime;

class Camera : public Component {
 public:
  PATROL_COMPONENT(Camera)
  ~Camera() override;

  float fieldOfView = 60;  // vertical, degrees
  float nearPlane = 0.1f;
  float farPlane = 800;
  int depth = 0;  // among enabled cameras, the highest depth is the one shown
  Color background{0.55f, 0.7f, 0.85f, 1};  // the sky, and the colour distance fades into
  float fogStart = 80;                      // metres of clear view before the haze begins
  float fogEnd = 450;                       // where everything has faded into the sky

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, fieldOfView);
    PATROL_FIELD(in, nearPlane);
    PATROL_FIELD(in, farPlane);
    PATROL_FIELD(in, depth);
    PATROL_FIELD(in, background);
    PATROL_FIELD(in, fogStart);
    PATROL_FIELD(in, fogEnd);
  }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class ActiveList<Camera>;
  std::size_t activeListIndex_ = kAbsentFromList;
};

// The camera the player sees through: among enabled cameras on objects active in hierarchy,
// the one of highest depth (on a tie, the later in tree order, so a cut-scene shot placed after
// the world wins). nullptr if there is none: only the sky and the UI are drawn. Found from the
// cameras' own list of those active and enabled, without walking the tree.
Camera* viewCamera(const Runtime& runtime);

}  // namespace patrol
