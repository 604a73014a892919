// The single-instance hand-over: a start that finds the monitor's main
// window already there brings that window to the foreground and starts
// nothing. The monitor's own second start and the starter script's second
// run both hand over this way.
#pragma once
#include <windows.h>

#include "monitor/win32/ids.h"

namespace vx {

// True when a running copy was found and handed over to.
inline bool HandOverToRunningCopy() {
    HWND prva = FindWindowW(ids::kMainClass, nullptr);
    if (!prva) return false;
    // The first copy has no handler for WM_USER: a hidden copy stays hidden.
    if (!IsWindowVisible(prva)) PostMessageW(prva, WM_USER, 0, 0);
    SetForegroundWindow(prva);
    return true;
}

}  // namespace vx
