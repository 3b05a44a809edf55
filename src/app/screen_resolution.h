// The screen as resolution scaling needs it. A front end with a window provides one as a
// world service (world.AddService<entourage::IScreenResolution>(...)); headless runs have
// none, and scaling is then skipped.
#pragma once

#include "platform/engine/world.h"

namespace entourage {

class IScreenResolution : public engine::WorldService {
 public:
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual void SetResolution(int width, int height, bool full_screen) = 0;
};

}  // namespace entourage
