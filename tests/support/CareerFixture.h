// A career scene for tests: a CareerGamePlay controller whose every slot is bound to an object
// named after the slot, both player vehicles with their contact handler, and helpers that
// deliver trigger entries and collisions to the vehicle of the current duty.
//
//   TEST_F(CareerFixture, Something) {
//     options.mode = 2;
//     options.forestLevel = 3;
//     load();                      // scene start has run
//     enter("CompleteForest4");    // the car drives into a tagged volume
//     w.seconds(2);
//     EXPECT_TRUE(w.active("Complete"));
//   }
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "career/CareerGamePlay.h"
#include "career/PlayerGamePlay.h"
#include "support/TestWorld.h"

namespace patrol::test {

struct CareerOptions {
  int mode = 1;  // written to the settings store under "mode" before the scene loads
  int trafficLevel = 0;
  int forestLevel = 0;
  int villageLevel = 0;
  std::set<std::string> leaveUnbound;  // slots of the controller left unbound
  std::size_t listSize = 5;            // entries of each level list
  // Runs after the slots are bound, on every load of the scene (reloads included).
  std::function<void(Scene&, CareerGamePlay&)> dress;
};

// The career scene and the main menu in a TestWorld. The selected-level indices are
// process-wide, so they are set on load() and put back to 0 when the world goes.
class CareerWorld {
 public:
  static constexpr const char* kController = "GamePlay";  // object carrying CareerGamePlay

  CareerWorld();
  ~CareerWorld();
  CareerWorld(const CareerWorld&) = delete;
  CareerWorld& operator=(const CareerWorld&) = delete;

  TestWorld w;
  CareerOptions options;

  // Writes "mode" and the three indices, loads "CareerGamePlay" and runs one frame, so the
  // scene start has run (its first opening step included).
  void load();

  CareerGamePlay& career();
  // The vehicle of the current duty: BikePlayer for "mode" 1, playerCar otherwise.
  GameObject& vehicle();
  PlayerGamePlay& handler() { return vehicle().component<PlayerGamePlay>(); }

  // A trigger volume at the scene root bearing `tag`, named `name` (the tag if empty).
  GameObject& volume(const std::string& tag, const std::string& name = "");
  // A solid target at the scene root bearing `tag`.
  GameObject& target(const std::string& tag, const std::string& name = "");
  // The vehicle of the current duty enters `volume` (its trigger collider).
  void enter(GameObject& volume);
  // Makes a fresh volume with `tag` and enters it; the handle goes empty once it is removed.
  Ref<GameObject> enter(const std::string& tag);
  // The vehicle of the current duty begins touching `target`.
  void collide(GameObject& target);
  Ref<GameObject> collide(const std::string& tag);

  bool active(const std::string& name) { return w.active(name); }
  int setting(const std::string& key) { return w.rt.prefs().getInt(key); }

 private:
  void build(Scene& scene);
  int volumes_ = 0;
};

// The same as a GoogleTest fixture.
class CareerFixture : public ::testing::Test, public CareerWorld {};

}  // namespace patrol::test
