// The animals' voices, made by code like the rest of the game's sounds (see Synth.h):
//   tiger:roar      a tigress's roar (two seconds)
//   tiger:growl     her low, rough growl, breathing in and out (two and a half seconds)
//   tiger:chase     a six-second loop for the run: a roar, a growl, a breath of quiet
//   monkey:chatter  a monkey's quick chattering calls (a second and a half)
//   monkey:screech  two shrieks (under a second)
//   monkey:chase    a four-second loop for the run: a screech, chatter, a breath of quiet
#pragma once

#include <string_view>
#include <vector>

namespace patrol {

// True for one of the names above.
bool isAnimalVoice(std::string_view name);

// How long the named voice is, without making it; 0 for a name that is not one.
double animalVoiceSeconds(std::string_view name);

// The samples of the named voice (mono at `rate`); empty for a name that is not one.
std::vector<float> animalVoice(std::string_view name, int rate);

}  // namespace patrol
