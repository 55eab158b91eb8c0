#pragma once
// The ports of the picture book's own pieces: what its boxes, pages and
// turntable need of the book's controller above them, found by type like
// the state's ports (state/Ports.h); each names the component that
// implements it.

#include "platform/Object.h"
#include "state/Ports.h"

#include <cstdint>

class ZukanBoxInfo;

// The book's controller (ZukanScript) as its pieces see it.
class BookDirector : public Port<BookDirector> {
 public:
  static constexpr const char* kPortOwner = "ZukanScript";
  // The page of the wumbles of the clear, shown only after the clear.
  [[nodiscard]] virtual const platform::ObjectHandle& ClearGroupField() const = 0;
  // The detail view's model; empty when the view is closed.
  [[nodiscard]] virtual const platform::ObjectHandle& ModelNowField() const = 0;
  virtual void DisplayWumble(int32_t No) = 0;
  // A box whose model is still to be dressed.
  virtual void RequestDress(ZukanBoxInfo& box) = 0;

 protected:
  ~BookDirector() = default;
};
