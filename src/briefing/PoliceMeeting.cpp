/*
 * Runs the station briefing from the barrier through the meeting to the choice of a duty, as
 * button handlers that start timed sequences. The vehicle's trigger volumes start
 * HornOpenPoliceBarrier and MeetingPolice; the handlers start the rest. A sequence holds the
 * vehicle, swaps panels and cameras between waits, and either releases the vehicle or leaves the
 * next panel up for the player to answer. The chosen duty travels to later scenes only through the
 * stored mode, and accepting or declining ends the scene by loading another.
 */
#include "briefing/PoliceMeeting.h"

#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/paths/Animation.h"
#include "platform/physics/Rigidbody.h"
#include "state/Catalogue.h"

namespace patrol {

namespace {
// Lengths of the waits in the sequences below. The meeting adds up to 2 + 15 + 2 + 10 + 2 = 31
// before the role panel appears.
constexpr float kTransition = 2;
constexpr float kOfficerShot = 15;
constexpr float kSurroundingsShot = 10;
constexpr float kDutyPanelDelay = 1;
constexpr float kAcceptShown = 4.5f;
constexpr float kDeclineShown = 5.5f;
}  // namespace

void PoliceMeeting::start() {
  // The driving controls stay hidden until startButton shows them.
  UI->setActive(false);
  runtime().setScreenNeverSleep(true);
  runtime().setTimeScale(1);
}

// Stops the vehicle through its drag, leaving the body in the simulation. The autoplay bot takes
// any drag above zero as held, so kHoldDrag must stay above zero and kFreeDrag must not.
void PoliceMeeting::hold() {
  Players.component<Rigidbody>().setLinearDrag(kHoldDrag);
}

void PoliceMeeting::release() {
  Players.component<Rigidbody>().setLinearDrag(kFreeDrag);
}

// ---- Handlers -----------------------------------------------------------------------------

void PoliceMeeting::startButton() {
  UI->setActive(true);
}

void PoliceMeeting::StationBarrier() {
  hornopen->play();
  barriermotor->play();
  // Hidden before the sequence starts, so the horn cannot be pressed a second time while the
  // barrier is opening.
  StationOpenBarrier->setActive(false);
  startSequence("StationBarrierdelay", StationBarrierdelay());
}

void PoliceMeeting::trafficbutton() {
  click->play();
  startSequence("traffic", traffic());
}

void PoliceMeeting::Forestbutton() {
  click->play();
  startSequence("Forest", Forest());
}

void PoliceMeeting::Villagebutton() {
  click->play();
  startSequence("Village", Village());
}

void PoliceMeeting::Trafficmode() {
  // Only stores the duty; the acceptance panel is opened by trafficbutton. The value outlives this
  // scene, and the career scene starts in the duty it names.
  runtime().prefs().setInt(state::kMode, static_cast<int>(state::Duty::Traffic));
}

void PoliceMeeting::Forestmode() {
  runtime().prefs().setInt(state::kMode, static_cast<int>(state::Duty::Forest));
}

void PoliceMeeting::Villagemode() {
  runtime().prefs().setInt(state::kMode, static_cast<int>(state::Duty::Village));
}

// The reply takes several seconds to show, so the handler only starts the sequence and returns at
// once.
void PoliceMeeting::acceptTraf() {
  startSequence("AcceptTraffic", AcceptTraffic());
}

void PoliceMeeting::notacceptTraf() {
  startSequence("NotAcceptTraffic", NotAcceptTraffic());
}

void PoliceMeeting::acceptfor() {
  startSequence("Acceptforest", Acceptforest());
}

void PoliceMeeting::notacceptfor() {
  startSequence("NotAcceptForest", NotAcceptForest());
}

void PoliceMeeting::acceptvil() {
  startSequence("AcceptVillage", AcceptVillage());
}

void PoliceMeeting::notacceptvil() {
  startSequence("NotAcceptvil", NotAcceptvil());
}

void PoliceMeeting::skipstation() {
  click->play();
  runtime().loadScene(state::kMainMenu);
  runtime().setMasterVolume(1);
  runtime().ads().HideTopBanner();
  runtime().ads().HideTopLeftBanner();
}

// ---- The barrier --------------------------------------------------------------------------

// The horn control comes a frame after the hold, so the press that stopped the vehicle cannot
// also land on it.
Sequence PoliceMeeting::HornOpenPoliceBarrier() {
  hold();
  UI->setActive(false);
  co_await wait(0);
  StationOpenBarrier->setActive(true);
}

// The barrier starts to move after 2 and the vehicle is let go after another 2. Releasing it
// together with the animation would let the player drive into a barrier that is still closing the
// road.
Sequence PoliceMeeting::StationBarrierdelay() {
  co_await wait(2);
  barrieranimator.component<Animation>().setEnabled(true);
  co_await wait(2);
  release();
  UI->setActive(true);
}

// ---- The meeting --------------------------------------------------------------------------

// The shots bring their own view, so the main camera is off while they show. The vehicle stays
// held: the briefing ends on the role panel.
Sequence PoliceMeeting::MeetingPolice() {
  // Hold before the first wait, or the vehicle would roll on behind the transition panel.
  hold();
  tranisitionPanel->setActive(true);
  co_await wait(kTransition);
  tranisitionPanel->setActive(false);
  OfficerCome->setActive(true);
  MainCamera.component<Camera>().setEnabled(false);
  // The controls go away for good here: unlike the barrier sequence, this one never shows them
  // again.
  UI->setActive(false);
  co_await wait(kOfficerShot);
  tranisitionPanel->setActive(true);
  co_await wait(kTransition);
  tranisitionPanel->setActive(false);
  OfficerCome->setActive(false);
  EnviournmentPolice->setActive(true);
  co_await wait(kSurroundingsShot);
  tranisitionPanel->setActive(true);
  co_await wait(kTransition);
  tranisitionPanel->setActive(false);
  EnviournmentPolice->setActive(false);
  MainCamera.component<Camera>().setEnabled(true);
  RolePanel->setActive(true);
  // Silent while the player chooses; accept and decline turn the sound back on.
  runtime().setMasterVolume(0);
}

// ---- Duty choice --------------------------------------------------------------------------

Sequence PoliceMeeting::showDutyPanel(ObjectSlot& panel) {
  // The slot is held by reference across the wait, so it must outlive the sequence. The callers
  // pass members of this controller; a local or temporary slot would be gone by the time the panel
  // is shown.
  co_await wait(kDutyPanelDelay);
  panel->setActive(true);
  runtime().setMasterVolume(0);
}

Sequence PoliceMeeting::traffic() {
  co_await showDutyPanel(acceptancepanel);
}

Sequence PoliceMeeting::Forest() {
  co_await showDutyPanel(acceptancepanelforest);
}

Sequence PoliceMeeting::Village() {
  co_await showDutyPanel(acceptancepanelvillage);
}

// ---- Accepting and declining --------------------------------------------------------------

// Full volume whatever the menu's sound choice: the level selection and the career levels are
// meant to be heard.
Sequence PoliceMeeting::accept(ObjectSlot& reply) {
  runtime().setMasterVolume(1);
  reply->setActive(true);
  co_await wait(kAcceptShown);
  reply->setActive(false);
  // All three duties go to the same scene, so the stored mode is the only thing that tells them
  // apart from here on.
  runtime().loadScene(state::kCityLevelSelect);
}

// The counterpart of accept: a longer reply, then back to the main menu with both top banners
// hidden, as skipstation leaves it.
Sequence PoliceMeeting::decline(ObjectSlot& reply) {
  runtime().setMasterVolume(1);
  reply->setActive(true);
  co_await wait(kDeclineShown);
  reply->setActive(false);
  runtime().loadScene(state::kMainMenu);
  runtime().ads().HideTopBanner();
  runtime().ads().HideTopLeftBanner();
}

// Does not store the duty. Trafficmode has to have run by the time the level selection loads, or
// that scene finds the mode stored earlier.
Sequence PoliceMeeting::AcceptTraffic() {
  co_await accept(accepttraffic);
}

Sequence PoliceMeeting::NotAcceptTraffic() {
  co_await decline(notaccepttraffic);
}

Sequence PoliceMeeting::Acceptforest() {
  co_await accept(acceptforest);
}

Sequence PoliceMeeting::NotAcceptForest() {
  co_await decline(notacceptforest);
}

Sequence PoliceMeeting::AcceptVillage() {
  co_await accept(acceptvillage);
}

// Like the other five, only picks the reply to show; timing, sound and the scene to load are set
// in accept and decline for all duties alike.
Sequence PoliceMeeting::NotAcceptvil() {
  co_await decline(notacceptvillage);
}

}  // namespace patrol
