// The machine's own clock: local time and the system's tick count. Safe to
// read from any thread.
#pragma once
#include <windows.h>

#include "base/clock.h"

namespace vx {

class TSystemClock : public IClock {
public:
    DateTime Now() override;
    uint32_t TickCount() override { return GetTickCount(); }
};

}  // namespace vx
