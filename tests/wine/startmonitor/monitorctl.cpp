// vx_monitorctl.exe: what tests/start-monitor.sh asks of a monitor that runs
// in its Wine prefix, from outside it.
//   front       hand over to it as a second start does (exit 1: none runs)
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

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "front") == 0) return vx::HandOverToRunningCopy() ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "end") == 0) return End(std::strtoul(argv[2], nullptr, 10));
    return 3;
}
