/*
 * Switches the object at a given place in the list on or off.
 */
#include "platform/ui/Switchboard.h"

namespace patrol {

void Switchboard::show(int index) {
  objects.at(index)->setActive(true);
}

void Switchboard::hide(int index) {
  objects.at(index)->setActive(false);
}

}  // namespace patrol
