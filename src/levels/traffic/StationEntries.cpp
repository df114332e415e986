// The four station entries, two per duty: the vehicle is held at the barrier until the entry
// control is pressed, the horn sounds, the barrier rises and the vehicle is given back.
#include "career/CareerGamePlay.h"
#include "platform/paths/Animation.h"
#include "platform/physics/Rigidbody.h"

namespace patrol {

// Holds a vehicle at a station barrier and gives it back in two halves joined by a button press.
// The barrier sequence ends once the entry panel is up, so the wait for the press has no time
// limit. The Entry handler then hides the panel and starts the delay sequence, which raises the
// barrier and returns control. The numbered methods only choose the slots; both duties share the
// same shot and horn.
Sequence CareerGamePlay::stationBarrier(ObjectSlot& vehicle, ObjectSlot& controlsUi,
                                        ObjectSlot& entryPanel) {
  co_await wait(1);
  vehicle.component<Rigidbody>().setLinearDrag(kHoldDrag);
  controlsUi->setActive(false);
  entryPanel->setActive(true);
}

// Leaves the shot showing; stationEntryDelay takes it down, so each Entry handler must start that
// sequence afterwards.
void CareerGamePlay::enterStation(ObjectSlot& entryPanel) {
  Scene1Level1->setActive(true);
  HornEntry->play();
  entryPanel->setActive(false);
}

// The slots are held by reference across the waits and must outlive the sequence. Control returns
// four seconds after the start: two before the barrier moves, two while it does.
Sequence CareerGamePlay::stationEntryDelay(ObjectSlot& barrier, ObjectSlot& vehicle,
                                           ObjectSlot& controlsUi) {
  co_await wait(2);
  barrier.component<Animation>().setEnabled(true);
  co_await wait(2);
  // Undoes the hold set by stationBarrier; without it the vehicle would keep the hold drag after
  // its controls return.
  vehicle.component<Rigidbody>().setLinearDrag(kReleaseDrag);
  Scene1Level1->setActive(false);
  controlsUi->setActive(true);
}

// ---- Traffic station 1 ----------------------------------------------------------------
Sequence CareerGamePlay::StationBarrier1() {
  // Not a coroutine itself: it hands on the shared sequence for its caller to run.
  return stationBarrier(BikePlayer, BikeUI, StationEntry1);
}
void CareerGamePlay::Entry1() {
  enterStation(StationEntry1);
  startSequence("StationEntry1delay", StationEntry1delay());
}
Sequence CareerGamePlay::StationEntry1delay() {
  return stationEntryDelay(barrieranimatorstation1, BikePlayer, BikeUI);
}

// ---- Traffic station 2 ----------------------------------------------------------------
Sequence CareerGamePlay::StationBarrier2() {
  return stationBarrier(BikePlayer, BikeUI, StationEntry2);
}
void CareerGamePlay::Entry2() {
  enterStation(StationEntry2);
  startSequence("StationEntry2delay", StationEntry2delay());
}
Sequence CareerGamePlay::StationEntry2delay() {
  return stationEntryDelay(barrieranimatorstation2, BikePlayer, BikeUI);
}

// ---- Forest station 1 -----------------------------------------------------------------
Sequence CareerGamePlay::StationBarrier1F() {
  // The forest pair passes the car and its controls where the traffic pair passes the motorbike's.
  return stationBarrier(playerCar, CarUI, StationEntry1F);
}
void CareerGamePlay::Entry1F() {
  enterStation(StationEntry1F);
  startSequence("StationEntry1Fdelay", StationEntry1Fdelay());
}
Sequence CareerGamePlay::StationEntry1Fdelay() {
  return stationEntryDelay(barrieranimatorstation1F, playerCar, CarUI);
}

// ---- Forest station 2 -----------------------------------------------------------------
Sequence CareerGamePlay::StationBarrier2F() {
  return stationBarrier(playerCar, CarUI, StationEntry2F);
}
void CareerGamePlay::Entry2F() {
  enterStation(StationEntry2F);
  startSequence("StationEntry2Fdelay", StationEntry2Fdelay());
}
Sequence CareerGamePlay::StationEntry2Fdelay() {
  return stationEntryDelay(barrieranimatorstation2F, playerCar, CarUI);
}

}  // namespace patrol
