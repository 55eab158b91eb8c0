#pragma once
// A piece of food on the floor. It turns slowly about all three axes and is
// collected by a tap or by the camera running into it: it vanishes at once
// (no longer hit or seen), pops thisFoodPoint hearts and is destroyed a
// second later. Its object is tagged "Food" and carries a trigger collider.

#include "platform/Object.h"

#include <cstdint>

class Food : public platform::Behaviour<Food> {
  WUMBLES_COMPONENT(Food)

 public:
  // Hearts the food pops; set on the template.
  int32_t thisFoodPoint = 0;
  // Turning speed about x, y, z, degrees per second; drawn on the first frame.
  float rotX = 0.0f, rotY = 0.0f, rotZ = 0.0f;

  void Start() override;
  void Update() override;
  // Collects this food; a second call (collider already off) does nothing.
  void GetFood();

  static void RegisterMethods(platform::MethodTable<Food>& t);

 private:
  bool collected = false;
};
