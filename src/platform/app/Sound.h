// Wiring the mixer into a run: where it listens from, and the sound device.
#pragma once

#include <iosfwd>

#include "platform/audio/Mixer.h"
#include "platform/core/Runtime.h"

namespace patrol {

// The listener is the camera that is the view, facing where it faces.
void listenFromActiveCamera(Mixer& mixer, Runtime& runtime);

// Opens the sound device, keeping the audio libraries' own complaints off the terminal. With
// none it says one line of its own on `err` and the game plays silent. True if it opened.
bool openSoundDevice(Mixer& mixer, std::ostream& err);

}  // namespace patrol
