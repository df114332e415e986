// The game's own sounds, made by code at start-up: engines, sirens, horns, crashes, the phone,
// chimes, the worlds' ambience and the menu music. The same samples on every run and machine
// that rounds floats the same way (no recorded files, nothing random but a seeded generator).
//
// Names (all mono at the mixer's rate; loops are seamless where noted):
//   tone:<hz>                        a second of a sine (1..20000 Hz)
//   click                            a UI click
//   horn, bushorn                    a car's twin horn, a bus's deep one
//   siren, siren:wail, siren:yelp, siren:hilo    police siren loops
//   engine, engine:bike, engine:car, engine:bus, engine:jeep
//                                    one-second engine loops at idle; pitch them up to rev
//   skid                             a tyre screech loop
//   impact                           a crunch (half a second)
//   explosion                        a crash's blast (two seconds)
//   phone                            the police call's ring (a three-second loop)
//   chime                            a checkpoint passed
//   ambience:city, ambience:forest, ambience:village, ambience:night
//                                    twelve-second loops of a world's background
//   music                            the menu music: 96 seconds before it repeats
//   tiger:..., monkey:...            the animals' voices (AnimalVoices.h)
#pragma once

#include <string_view>
#include <vector>

namespace patrol {

// True for a name above (content may use them in place of a file).
bool isBuiltInSound(std::string_view name);

// The samples of a built-in sound; empty for a name that is not one.
std::vector<float> synthesize(std::string_view name, int rate);

// The length in seconds of the ones that take a while to make (music, ambience, the animals'
// voices) without making them, so a run that plays nothing aloud never pays for them and a
// window makes them off the game thread; 0 for every other name.
double synthesizedSeconds(std::string_view name);

}  // namespace patrol
