// The police station briefing: the drive through the barrier, the meeting cut-scene, the duty
// choice and its acceptance or refusal.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/core/Slots.h"

namespace patrol {

class PoliceMeeting : public Behaviour {
 public:
  PATROL_COMPONENT(PoliceMeeting)

  static constexpr float kHoldDrag = 10;  // brings the vehicle to a halt
  static constexpr float kFreeDrag = 0;   // gives it back to the player

  ObjectSlot UI;
  ObjectSlot MainCamera;
  ObjectSlot tranisitionPanel;
  ObjectSlot StartButton;  // bound by the scene; nothing here uses it
  ObjectSlot StationOpenBarrier;
  ObjectSlot barrieranimator;
  ObjectSlot Players;
  ObjectSlot Advertisement;  // bound by the scene; nothing here uses it
  ObjectSlot OfficerCome;
  ObjectSlot EnviournmentPolice;
  ObjectSlot RolePanel;
  ObjectSlot acceptancepanel;
  ObjectSlot accepttraffic;
  ObjectSlot notaccepttraffic;
  ObjectSlot acceptancepanelforest;
  ObjectSlot acceptforest;
  ObjectSlot notacceptforest;
  ObjectSlot acceptancepanelvillage;
  ObjectSlot acceptvillage;
  ObjectSlot notacceptvillage;
  ObjectListSlot levels;  // bound by the scene; nothing here uses it
  ComponentSlot<AudioSource> click;
  ComponentSlot<AudioSource> hornopen;
  ComponentSlot<AudioSource> barriermotor;  // the arm's whirr: 2 s of quiet, then the lift

  void inspect(Inspector& in) override {
    PATROL_SLOT(in, UI);
    PATROL_SLOT(in, MainCamera);
    PATROL_SLOT(in, tranisitionPanel);
    PATROL_SLOT(in, StartButton);
    PATROL_SLOT(in, StationOpenBarrier);
    PATROL_SLOT(in, barrieranimator);
    PATROL_SLOT(in, Players);
    PATROL_SLOT(in, Advertisement);
    PATROL_SLOT(in, OfficerCome);
    PATROL_SLOT(in, EnviournmentPolice);
    PATROL_SLOT(in, RolePanel);
    PATROL_SLOT(in, acceptancepanel);
    PATROL_SLOT(in, accepttraffic);
    PATROL_SLOT(in, notaccepttraffic);
    PATROL_SLOT(in, acceptancepanelforest);
    PATROL_SLOT(in, acceptforest);
    PATROL_SLOT(in, notacceptforest);
    PATROL_SLOT(in, acceptancepanelvillage);
    PATROL_SLOT(in, acceptvillage);
    PATROL_SLOT(in, notacceptvillage);
    PATROL_SLOT(in, levels);
    PATROL_SLOT(in, click);
    PATROL_SLOT(in, hornopen);
    PATROL_SLOT(in, barriermotor);
  }

  // Button handlers.
  void startButton();
  void StationBarrier();
  void trafficbutton();
  void Forestbutton();
  void Villagebutton();
  void Trafficmode();
  void Forestmode();
  void Villagemode();
  void acceptTraf();
  void notacceptTraf();
  void acceptfor();
  void notacceptfor();
  void acceptvil();
  void notacceptvil();
  void skipstation();

  // Timed sequences. The first two of them are started by the vehicle's trigger handler.
  Sequence HornOpenPoliceBarrier();
  Sequence MeetingPolice();
  Sequence StationBarrierdelay();
  Sequence traffic();
  Sequence AcceptTraffic();
  Sequence NotAcceptTraffic();
  Sequence Forest();
  Sequence Acceptforest();
  Sequence NotAcceptForest();
  Sequence Village();
  Sequence AcceptVillage();
  Sequence NotAcceptvil();

 protected:
  void start() override;

 private:
  void hold();
  void release();
  // A duty's panel comes up a second after its button; the room stays silent.
  Sequence showDutyPanel(ObjectSlot& panel);
  // Sound back on, the duty's reply shown for a while, then the next scene.
  Sequence accept(ObjectSlot& reply);
  Sequence decline(ObjectSlot& reply);
};

}  // namespace patrol
