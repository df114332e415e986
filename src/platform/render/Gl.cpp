/*
 * Fills the table by asking the loader for each function in list order and stopping at the first
 * null, so later members keep the value they had.
 */
#include "platform/render/Gl.h"

namespace patrol {

bool Gl::load(Loader loader, std::string* error) {
#define PATROL_GL_LOAD(type, name)                                            \
  name = reinterpret_cast<type>(loader("gl" #name));                          \
  if (!name) {                                                                \
    if (error) *error = "the OpenGL driver lacks gl" #name " (needs GL 3.3)"; \
    return false;                                                             \
  }
  PATROL_GL_FUNCTIONS(PATROL_GL_LOAD)
#undef PATROL_GL_LOAD
  return true;
}

}  // namespace patrol
