#pragma once
// The ports of the creatures layer: what the wumbles ask of the layers above
// them (the sweat particle the room holds, the advert that cuts the wait for
// the next wumble). Found by type like the state's ports (state/Ports.h);
// each names the manager that implements it.

#include "platform/Object.h"
#include "world/Ports.h"

// The room's particle templates that a wumble copies.
class WumbleParticles : public Port<WumbleParticles> {
 public:
  static constexpr const char* kPortOwner = "TouchManager";
  [[nodiscard]] virtual platform::ObjectHandle SweatTemplate() const = 0;

 protected:
  ~WumbleParticles() = default;
};

// The rewarded video that cuts the wait for the next wumble.
class WaitAdverts : public Port<WaitAdverts> {
 public:
  static constexpr const char* kPortOwner = "AdManager";
  [[nodiscard]] virtual bool RewardReady() const = 0;
  virtual void ShowTimeVideo() = 0;

 protected:
  ~WaitAdverts() = default;
};
