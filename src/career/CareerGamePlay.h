// The career scene's controller: scene start per duty, skip, pause, completion and failure,
// the panels' buttons, and the level scripts of the traffic and forest duties.
//
// One class keeps the one set of slots the scene binds to and the handlers its buttons call;
// each level's shots, call panel, volumes and catch targets are data in its level file
// (career/LevelTable.h), from which scene start, skip, the contact handler and the bot work.
// Its members are defined in career/ (scene start, skip, pause, completion, failure, buttons),
// levels/ (the scene chain, openings and accept answers), levels/traffic/ (traffic levels and
// the four station entries) and levels/forest/ (forest levels).
#pragma once

#include <vector>

#include "career/LevelTable.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"
#include "platform/core/Slots.h"
#include "platform/vehicle/ControlScheme.h"

namespace patrol {

class CareerGamePlay : public Behaviour {
 public:
  PATROL_COMPONENT(CareerGamePlay)

  // ---- Scene slots, in the order the scene file lists them ----------------------------
  ObjectSlot Complete;
  ObjectSlot Fail;
  ObjectSlot Pause;
  ObjectSlot MainCamera;
  ObjectSlot Transition;
  ObjectSlot Skip;
  ObjectSlot CityMode;
  ObjectSlot ForestMode;
  ObjectSlot VillageMode;
  ObjectSlot AdvertizementPanel;
  ObjectSlot StationEntry1;
  ObjectSlot barrieranimatorstation1;
  ObjectSlot StationEntry2;
  ObjectSlot barrieranimatorstation2;
  ObjectSlot Scene11Level1;
  ObjectSlot Scene111Level1;
  ObjectSlot Scene1111Level1;
  ObjectSlot Scene11111Level1;
  ObjectSlot PoliceCalling;
  ObjectSlot Scene111111Level1;
  ObjectSlot Scene1Level1;
  ObjectSlot Scene2Level1;
  ObjectSlot Scene3Level1;
  ObjectSlot Scene4Level1;
  ObjectSlot Scene5Level1;
  ObjectSlot Scene6Level1;
  ObjectSlot BikePlayer;
  ObjectSlot playerCar;
  ObjectSlot BikeCanvas;
  ObjectSlot CarCanvas;
  ObjectSlot CarUI;
  ObjectSlot BikeUI;
  ObjectSlot jeepchase;
  ObjectSlot Scene1Level2;
  ObjectSlot Scene2Level2;
  ObjectSlot Scene3Level2;
  ObjectSlot Scene4Level2;
  ObjectSlot PoliceCalling2;
  ObjectSlot Scene5Level2;
  ObjectSlot Scene6Level2;
  ObjectSlot Scene7Level2;
  ObjectSlot ChaseJeep;
  ObjectSlot Scene1Level3;
  ObjectSlot Scene2Level3;
  ObjectSlot Scene3Level3;
  ObjectSlot Scene4Level3;
  ObjectSlot PoliceCalling3;
  ObjectSlot Scene5Level3;
  ObjectSlot Scene6Level3;
  ObjectSlot Scene7Level3;
  ObjectSlot Scene8Level3;
  ObjectSlot Scene9Level3;
  ObjectSlot Scene1Level4;
  ObjectSlot Scene2Level4;
  ObjectSlot Scene3Level4;
  ObjectSlot Scene4Level4;
  ObjectSlot Scene5Level4;
  ObjectSlot PoliceCalling4;
  ObjectSlot Scene2Level4D;
  ObjectSlot Scene5Level3D;
  ObjectSlot Scene111111Level1D;
  ObjectSlot Scene6Level4;
  ObjectSlot Scene7Level4;
  ObjectSlot Scene8Level4;
  ObjectSlot Scene9Level4;
  ObjectSlot Scene1Level5;
  ObjectSlot Scene2Level5;
  ObjectSlot Scene111111Level1D5;
  ObjectSlot PoliceCalling5;
  ObjectSlot Scene3Level5;
  ObjectSlot Scene4Level5;
  ObjectSlot Scene5Level5;
  ObjectSlot Scene6Level5;
  ObjectSlot StationEntry1F;
  ObjectSlot barrieranimatorstation1F;
  ObjectSlot StationEntry2F;
  ObjectSlot barrieranimatorstation2F;
  ObjectSlot Scene011Level1F;
  ObjectSlot Scene1Level1F;
  ObjectSlot Scene2Level1F;
  ObjectSlot Scene3Level1F;
  ObjectSlot PoliceCalling1F;
  ObjectSlot Scene4Level2D1;
  ObjectSlot Scene44Level1F;
  ObjectSlot Scene5Level1F;
  ObjectSlot Scene6Level1F;
  ObjectSlot Scene7Level1F;
  ObjectSlot Scene8Level1F;
  ObjectSlot Dog;
  ObjectSlot Scene1Level2F;
  ObjectSlot Scene2Level2F;
  ObjectSlot PoliceCalling2F;
  ObjectSlot Scene4Level2D2F;
  ObjectSlot Scene44Level12F;
  ObjectSlot Scene5Level2F;
  ObjectSlot Scene6Level2F;
  ObjectSlot Scene1Level3F;
  ObjectSlot Scene2Level3F;
  ObjectSlot PoliceCalling3F;
  ObjectSlot Scene4Level2D3F;
  ObjectSlot Scene44Level13F;
  ObjectSlot Scene5Level3F;
  ObjectSlot Scene6Level3F;
  ObjectSlot Scene7Level13F;
  ObjectSlot ChaseTiger;
  ObjectSlot Tigerrunning;
  ObjectSlot tigerchild;
  ObjectSlot Scene1Level4F;
  ObjectSlot Scene2Level4F;
  ObjectSlot Scene3Level4F;
  ObjectSlot Scene4Level4F;
  ObjectSlot PoliceCalling4F;
  ObjectSlot Scene4Level2D4F;
  ObjectSlot Scene44Level14F;
  ObjectSlot Scene5Level4F;
  ObjectSlot Scene6Level4F;
  ObjectSlot Scene7Level14F;
  ObjectSlot Scene1Level5F;
  ObjectSlot Scene2Level5F;
  ObjectSlot PoliceCalling5F;
  ObjectSlot Scene4Level2D5F;
  ObjectSlot Scene44Level15F;
  ObjectSlot Scene3Level5F;
  ObjectSlot chaseMonkey;
  ObjectSlot MonkeyChild;
  ObjectSlot mokeyrunning;
  ObjectSlot Scene4Level5F;
  ObjectSlot pathwaymonkey;
  ObjectListSlot TrafficLevels;
  ObjectListSlot ForestLevels;
  ObjectListSlot VillageLevels;
  ObjectListSlot Players;
  ComponentSlot<AudioSource> click;
  ComponentSlot<AudioSource> HornEntry;
  ComponentSlot<AudioSource> bushorn1;
  ComponentSlot<ControlScheme> controls;

  void inspect(Inspector& in) override {
    PATROL_SLOT(in, Complete);
    PATROL_SLOT(in, Fail);
    PATROL_SLOT(in, Pause);
    PATROL_SLOT(in, MainCamera);
    PATROL_SLOT(in, Transition);
    PATROL_SLOT(in, Skip);
    PATROL_SLOT(in, CityMode);
    PATROL_SLOT(in, ForestMode);
    PATROL_SLOT(in, VillageMode);
    PATROL_SLOT(in, AdvertizementPanel);
    PATROL_SLOT(in, StationEntry1);
    PATROL_SLOT(in, barrieranimatorstation1);
    PATROL_SLOT(in, StationEntry2);
    PATROL_SLOT(in, barrieranimatorstation2);
    PATROL_SLOT(in, Scene11Level1);
    PATROL_SLOT(in, Scene111Level1);
    PATROL_SLOT(in, Scene1111Level1);
    PATROL_SLOT(in, Scene11111Level1);
    PATROL_SLOT(in, PoliceCalling);
    PATROL_SLOT(in, Scene111111Level1);
    PATROL_SLOT(in, Scene1Level1);
    PATROL_SLOT(in, Scene2Level1);
    PATROL_SLOT(in, Scene3Level1);
    PATROL_SLOT(in, Scene4Level1);
    PATROL_SLOT(in, Scene5Level1);
    PATROL_SLOT(in, Scene6Level1);
    PATROL_SLOT(in, BikePlayer);
    PATROL_SLOT(in, playerCar);
    PATROL_SLOT(in, BikeCanvas);
    PATROL_SLOT(in, CarCanvas);
    PATROL_SLOT(in, CarUI);
    PATROL_SLOT(in, BikeUI);
    PATROL_SLOT(in, jeepchase);
    PATROL_SLOT(in, Scene1Level2);
    PATROL_SLOT(in, Scene2Level2);
    PATROL_SLOT(in, Scene3Level2);
    PATROL_SLOT(in, Scene4Level2);
    PATROL_SLOT(in, PoliceCalling2);
    PATROL_SLOT(in, Scene5Level2);
    PATROL_SLOT(in, Scene6Level2);
    PATROL_SLOT(in, Scene7Level2);
    PATROL_SLOT(in, ChaseJeep);
    PATROL_SLOT(in, Scene1Level3);
    PATROL_SLOT(in, Scene2Level3);
    PATROL_SLOT(in, Scene3Level3);
    PATROL_SLOT(in, Scene4Level3);
    PATROL_SLOT(in, PoliceCalling3);
    PATROL_SLOT(in, Scene5Level3);
    PATROL_SLOT(in, Scene6Level3);
    PATROL_SLOT(in, Scene7Level3);
    PATROL_SLOT(in, Scene8Level3);
    PATROL_SLOT(in, Scene9Level3);
    PATROL_SLOT(in, Scene1Level4);
    PATROL_SLOT(in, Scene2Level4);
    PATROL_SLOT(in, Scene3Level4);
    PATROL_SLOT(in, Scene4Level4);
    PATROL_SLOT(in, Scene5Level4);
    PATROL_SLOT(in, PoliceCalling4);
    PATROL_SLOT(in, Scene2Level4D);
    PATROL_SLOT(in, Scene5Level3D);
    PATROL_SLOT(in, Scene111111Level1D);
    PATROL_SLOT(in, Scene6Level4);
    PATROL_SLOT(in, Scene7Level4);
    PATROL_SLOT(in, Scene8Level4);
    PATROL_SLOT(in, Scene9Level4);
    PATROL_SLOT(in, Scene1Level5);
    PATROL_SLOT(in, Scene2Level5);
    PATROL_SLOT(in, Scene111111Level1D5);
    PATROL_SLOT(in, PoliceCalling5);
    PATROL_SLOT(in, Scene3Level5);
    PATROL_SLOT(in, Scene4Level5);
    PATROL_SLOT(in, Scene5Level5);
    PATROL_SLOT(in, Scene6Level5);
    PATROL_SLOT(in, StationEntry1F);
    PATROL_SLOT(in, barrieranimatorstation1F);
    PATROL_SLOT(in, StationEntry2F);
    PATROL_SLOT(in, barrieranimatorstation2F);
    PATROL_SLOT(in, Scene011Level1F);
    PATROL_SLOT(in, Scene1Level1F);
    PATROL_SLOT(in, Scene2Level1F);
    PATROL_SLOT(in, Scene3Level1F);
    PATROL_SLOT(in, PoliceCalling1F);
    PATROL_SLOT(in, Scene4Level2D1);
    PATROL_SLOT(in, Scene44Level1F);
    PATROL_SLOT(in, Scene5Level1F);
    PATROL_SLOT(in, Scene6Level1F);
    PATROL_SLOT(in, Scene7Level1F);
    PATROL_SLOT(in, Scene8Level1F);
    PATROL_SLOT(in, Dog);
    PATROL_SLOT(in, Scene1Level2F);
    PATROL_SLOT(in, Scene2Level2F);
    PATROL_SLOT(in, PoliceCalling2F);
    PATROL_SLOT(in, Scene4Level2D2F);
    PATROL_SLOT(in, Scene44Level12F);
    PATROL_SLOT(in, Scene5Level2F);
    PATROL_SLOT(in, Scene6Level2F);
    PATROL_SLOT(in, Scene1Level3F);
    PATROL_SLOT(in, Scene2Level3F);
    PATROL_SLOT(in, PoliceCalling3F);
    PATROL_SLOT(in, Scene4Level2D3F);
    PATROL_SLOT(in, Scene44Level13F);
    PATROL_SLOT(in, Scene5Level3F);
    PATROL_SLOT(in, Scene6Level3F);
    PATROL_SLOT(in, Scene7Level13F);
    PATROL_SLOT(in, ChaseTiger);
    PATROL_SLOT(in, Tigerrunning);
    PATROL_SLOT(in, tigerchild);
    PATROL_SLOT(in, Scene1Level4F);
    PATROL_SLOT(in, Scene2Level4F);
    PATROL_SLOT(in, Scene3Level4F);
    PATROL_SLOT(in, Scene4Level4F);
    PATROL_SLOT(in, PoliceCalling4F);
    PATROL_SLOT(in, Scene4Level2D4F);
    PATROL_SLOT(in, Scene44Level14F);
    PATROL_SLOT(in, Scene5Level4F);
    PATROL_SLOT(in, Scene6Level4F);
    PATROL_SLOT(in, Scene7Level14F);
    PATROL_SLOT(in, Scene1Level5F);
    PATROL_SLOT(in, Scene2Level5F);
    PATROL_SLOT(in, PoliceCalling5F);
    PATROL_SLOT(in, Scene4Level2D5F);
    PATROL_SLOT(in, Scene44Level15F);
    PATROL_SLOT(in, Scene3Level5F);
    PATROL_SLOT(in, chaseMonkey);
    PATROL_SLOT(in, MonkeyChild);
    PATROL_SLOT(in, mokeyrunning);
    PATROL_SLOT(in, Scene4Level5F);
    PATROL_SLOT(in, pathwaymonkey);
    PATROL_SLOT(in, TrafficLevels);
    PATROL_SLOT(in, ForestLevels);
    PATROL_SLOT(in, VillageLevels);
    PATROL_SLOT(in, Players);
    PATROL_SLOT(in, click);
    PATROL_SLOT(in, HornEntry);
    PATROL_SLOT(in, bushorn1);
    PATROL_SLOT(in, controls);
  }

  // ---- Career control (career/) --------------------------------------------------------
  // Button handlers.
  void skip();
  void restart();
  void retry();
  void home();
  void next();
  void pause();
  void resume();
  void steering();
  void buttons();
  void hornsound1();
  // Records the level and shows the completion panel (started by the forest finales).
  Sequence complete();
  // Shows the failure panel 1 s after a "fail" volume was entered (started by the contact handler),
  // unless the level is complete by then.
  Sequence fail();
  // The completion panel is up.
  bool levelCompleted() const;

  // ---- Traffic levels (levels/traffic/) ------------------------------------------------
  // Call answers: accept starts the level's accept sequence (career/LevelTable.h), decline
  // goes home.
  void yes1();
  void yes2();
  void yes3();
  void yes4();
  void yes5();
  void no1();
  void no2();
  void no3();
  void no4();
  void no5();
  // Finales and the level 2 chase, started by the player's contact handler.
  Sequence CompleteTraffic1();
  Sequence chasejeep();
  Sequence policelevel2();
  Sequence CompleteTraffic3();
  Sequence CompleteTraffic4();
  Sequence CompleteTraffic5();

  // ---- Station entries of both duties (levels/traffic/) --------------------------------
  // Barrier sequences, started by the player's contact handler at the station's volume.
  Sequence StationBarrier1();
  Sequence StationBarrier2();
  Sequence StationBarrier1F();
  Sequence StationBarrier2F();
  // Entry controls of the entry panels.
  void Entry1();
  void Entry2();
  void Entry1F();
  void Entry2F();
  Sequence StationEntry1delay();
  Sequence StationEntry2delay();
  Sequence StationEntry1Fdelay();
  Sequence StationEntry2Fdelay();

  // ---- Forest levels (levels/forest/) --------------------------------------------------
  void yes1F();
  void yes2F();
  void yes3F();
  void yes4F();
  void yes5F();
  void no1F();
  void no2F();
  void no3F();
  void no4F();
  void no5F();
  // Finales, chases and catches, started by the player's contact handler.
  Sequence CompleteForest1();
  Sequence CompleteForest2();
  Sequence CompleteForest4();
  Sequence chaseTiger();
  Sequence TigerCatchLevel3();
  Sequence ChaseMonkey();
  Sequence MonkeyCatchLevel5();

 protected:
  // Scene start: the world, vehicle and level object of the chosen duty, its opening, the banner.
  void start() override;

 private:
  // Advert notice and interstitial after a skip.
  Sequence StartSkipLoading();

  // ---- Level script helpers (levels/) --------------------------------------------------
  // Linear drag that brings a vehicle to a halt while shots play, and the drag that gives it back.
  static constexpr float kHoldDrag = 10;
  static constexpr float kReleaseDrag = 0;
  // One shot of a cut-scene and how long it stays up before the transition.
  struct Shot {
    ObjectSlot* shot;
    float seconds;
  };
  // The scene chain: each shot in turn for its time, then `Transition` for 2 s, then
  // `Transition` and the shot go. Ends with both hidden; the caller shows what comes next.
  // (Coroutines build the list before `co_await sceneChain(...)`: GCC 12 rejects a braced
  // list inside a co_await operand.)
  Sequence sceneChain(std::vector<Shot> shots);
  // A level's table rows as the scene chain takes them.
  std::vector<Shot> chainOf(std::span<const levels::ShotRow> rows);
  // An opening of either duty: `Skip` and the chain of shots, ending on the call panel.
  Sequence opening(std::vector<Shot> shots, ObjectSlot& callPanel);
  // An accept answer of either duty: the call panel goes, the level's accept shots, then the
  // drive (traffic: the motorbike's controls; forest: the car's, and `Dog` rides along).
  void acceptCall(const levels::Level& level);
  Sequence accept(const levels::Level& level);
  // A traffic finale: controls hidden, motorbike held, the shots, then `Complete`.
  Sequence trafficFinale(std::vector<Shot> shots);
  // A forest finale up to its ending: controls and `Dog` hidden, the car held, then the shots.
  Sequence forestFinale(std::vector<Shot> shots);
  // A station entry of either duty: held 1 s after the volume, released 4 s after the press.
  Sequence stationBarrier(ObjectSlot& vehicle, ObjectSlot& controlsUi, ObjectSlot& entryPanel);
  void enterStation(ObjectSlot& entryPanel);
  Sequence stationEntryDelay(ObjectSlot& barrier, ObjectSlot& vehicle, ObjectSlot& controlsUi);
  // Decline of every call, in both duties: click, main menu, banner hidden.
  void declineCall();
};

// The station entry handlers of the level scripts, added to the controller's registration.
void registerTrafficHandlers(ComponentInfoBuilder<CareerGamePlay>& b);
void registerForestHandlers(ComponentInfoBuilder<CareerGamePlay>& b);

}  // namespace patrol
