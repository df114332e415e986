// Small scene pieces shared by the props tests: a computer-driven car on a straight path, and a
// trigger volume with a tag.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/paths/PathFollower.h"
#include "props/Rotatewheels.h"

namespace patrol::test {

struct Car {
  GameObject* object = nullptr;
  PathFollower* follower = nullptr;
  Rotatewheels* wheels = nullptr;
  Collider* collider = nullptr;
};

// A car driving at 10 m/s along a 1 km straight path, wheels spinning at 360 degrees a second.
inline Car makeCar(Scene& scene, const std::string& name, const std::string& tag) {
  GameObject& road = scene.createObject(name + "Road");
  road.addComponent<Path>().points = {{0, 0, 0}, {0, 0, 1000}};

  Car car;
  car.object = &scene.createObject(name);
  car.object->setTag(tag);
  car.follower = &car.object->addComponent<PathFollower>();
  car.follower->path.bind(&road);
  car.follower->speed = 10;
  car.follower->loop = false;
  car.wheels = &car.object->addComponent<Rotatewheels>();
  car.wheels->speed = 360;
  for (ObjectSlot* wheel : {&car.wheels->FL, &car.wheels->BL, &car.wheels->FR, &car.wheels->BR})
    wheel->bind(&car.object->addChild(name + "Wheel"));
  car.collider = &car.object->addComponent<Collider>();
  return car;
}

// An object with a trigger collider bearing `tag`.
inline Collider& makeVolume(Scene& scene, const std::string& name, const std::string& tag) {
  GameObject& volume = scene.createObject(name);
  volume.setTag(tag);
  Collider& collider = volume.addComponent<Collider>();
  collider.isTrigger = true;
  return collider;
}

}  // namespace patrol::test
