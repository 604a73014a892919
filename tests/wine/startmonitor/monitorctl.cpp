// vx_monitorctl.exe: what tests/start-monitor.sh asks of a monitor that runs
// in its Wine prefix, from outside it.
//   front SECONDS
//               hand over to it as a second start does and wait at most
//               SECONDS for its window to be shown, not minimised, in front
//               (exit 1: none runs, 2: its window did not come forward)
//   end SECONDS choose its tray menu's exit entry, so it ends as a user ends
//               it, with its closing lines; wait at most SECONDS for its
//               window to be there and for the monitor to end (exit 1: no
//               monitor came, 2: it still runs)
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "monitor/win32/handover.h"
#include "monitor/win32/ids.h"

namespace {

int End(DWORD seconds) {
    const DWORD deadline = GetTickCount() + seconds * 1000;
    auto left = [deadline] {
        const LONG d = static_cast<LONG>(deadline - GetTickCount());
        return d > 0 ? static_cast<DWORD>(d) : 0;
    };
    // A monitor still starting has no window yet.
    HWND w;
    while (!(w = FindWindowW(vx::ids::kMainClass, nullptr))) {
        if (!left()) return 1;
        Sleep(100);
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, pid);
    // The menu's command as the tray menu sends it.
    if (!PostMessageW(w, WM_COMMAND, MAKEWPARAM(vx::ids::pumUkoncit, 0), 0)) {
        if (p) CloseHandle(p);
        return IsWindow(w) ? 2 : 0;
    }
    if (!p) return 2;
    const DWORD r = WaitForSingleObject(p, left());
    CloseHandle(p);
    return r == WAIT_OBJECT_0 ? 0 : 2;
}

int Front(DWORD seconds) {
    if (!vx::HandOverToRunningCopy()) return 1;
    const DWORD start = GetTickCount();
    for (;;) {
        // In front: the main window, or a window of the monitor's above it
        // (one of its modal windows, say).
        const HWND w = FindWindowW(vx::ids::kMainClass, nullptr);
        const HWND popredi = GetForegroundWindow();
        DWORD monitor = 0, vpredu = 0;
        if (w) GetWindowThreadProcessId(w, &monitor);
        if (popredi) GetWindowThreadProcessId(popredi, &vpredu);
        if (w && IsWindowVisible(w) && !IsIconic(w) && monitor && vpredu == monitor) return 0;
        if (GetTickCount() - start >= seconds * 1000) return 2;
        Sleep(100);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "front") == 0) return Front(std::strtoul(argv[2], nullptr, 10));
    if (argc == 3 && std::strcmp(argv[1], "end") == 0) return End(std::strtoul(argv[2], nullptr, 10));
    return 3;
}
