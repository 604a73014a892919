// The single-instance hand-over: a start that finds the monitor's main
// window already there has that window shown, restored and in front, and
// starts nothing. The monitor's own second start and the starter script's second
// run both hand over this way.
#pragma once
#include <windows.h>

#include "monitor/win32/ids.h"

namespace vx {

// True when a running copy was found and handed over to.
inline bool HandOverToRunningCopy() {
    HWND prva = FindWindowW(ids::kMainClass, nullptr);
    if (!prva) return false;
    // A window the user cannot see (closed to the tray, minimised) is shown
    // by the running copy itself, which may then take the foreground that
    // this start, the program the user just started, holds.
    DWORD pid = 0;
    GetWindowThreadProcessId(prva, &pid);
    if (pid) AllowSetForegroundWindow(pid);
    if (!IsWindowVisible(prva) || IsIconic(prva)) PostMessageW(prva, ids::kDruhyStart, 0, 0);
    SetForegroundWindow(prva);
    return true;
}

}  // namespace vx
