#include "base/win32/msgloop.h"

#include <optional>

#include "base/cakania.h"

namespace vx {

namespace {

// A WM_QUIT taken from the queue. It goes back when the loop that took it
// returns: posted again at once it would be the next message of every pass,
// ahead of the timers and the input, and a wait would spin on it.
class TQuitHeld {
public:
    TQuitHeld() = default;
    TQuitHeld(const TQuitHeld&) = delete;
    TQuitHeld& operator=(const TQuitHeld&) = delete;
    ~TQuitHeld() {
        if (held_) PostQuitMessage(code_);
    }
    void Hold(WPARAM code) {
        held_ = true;
        code_ = static_cast<int>(code);
    }

private:
    bool held_ = false;
    int code_ = 0;
};

enum class TPass { Empty, Done, Quit };

// One pass over what is pending now; `dispatched` counts the messages handed
// to a window. `uroven` is the loop's level: whatever the peeks ran inside
// them (sent messages and the passes of their handlers) is over when they
// return.
TPass DispatchPending(const TMessageLoop& l, size_t uroven, TQuitHeld& quit, int& dispatched) {
    MSG m;
    for (;;) {
        const BOOL vzata = PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE | l.which);
        SpatVSlucke(uroven);
        if (!vzata) return TPass::Empty;
        if (m.message == WM_QUIT) {
            quit.Hold(m.wParam);
            if (l.endOnQuit) return TPass::Quit;
            continue;
        }
        if (!l.dialog || !IsDialogMessageW(l.dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        ++dispatched;
        if (l.done && l.done()) return TPass::Done;
    }
}

}  // namespace

TLoopEnd RunMessageLoop(const TMessageLoop& l) {
    // The main loop and a modal window's loop are no waits (the caller of a
    // modal one holds its modal frame).
    std::optional<TCakanie> cakanie;
    if (!l.endOnQuit) cakanie.emplace();
    const size_t uroven = UrovenSlucky();
    TQuitHeld quit;
    const DWORD start = GetTickCount();
    for (;;) {
        if (l.done && l.done()) return TLoopEnd::Done;
        int dispatched = 0;
        switch (DispatchPending(l, uroven, quit, dispatched)) {
        case TPass::Done:
            return TLoopEnd::Done;
        case TPass::Quit:
            return TLoopEnd::Quit;
        case TPass::Empty:
            break;
        }
        DWORD wait = INFINITE;
        if (l.timeoutMs != INFINITE) {
            DWORD spent = GetTickCount() - start;
            if (spent >= l.timeoutMs) return TLoopEnd::TimedOut;
            wait = l.timeoutMs - spent;
        }
        // Wakes for messages that came after the pass, and for the handle.
        const DWORD n = l.handle ? 1 : 0;
        DWORD r = MsgWaitForMultipleObjects(n, &l.handle, FALSE, wait, QS_ALLINPUT);
        if (n && r == WAIT_OBJECT_0) return TLoopEnd::Signalled;
        if (r == WAIT_FAILED) return TLoopEnd::Failed;
    }
}

bool WaitServingSentMessages(HANDLE handle, DWORD timeoutMs) {
    const TCakanie cakanie;
    const size_t uroven = UrovenSlucky();
    const DWORD start = GetTickCount();
    for (;;) {
        DWORD left = INFINITE;
        if (timeoutMs != INFINITE) {
            const DWORD spent = GetTickCount() - start;
            left = spent >= timeoutMs ? 0 : timeoutMs - spent;
        }
        const DWORD r = MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0) return true;
        if (r != WAIT_OBJECT_0 + 1) return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
        // Peeking delivers the sent messages; nothing is taken off the queue.
        MSG m;
        PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        SpatVSlucke(uroven);
    }
}

void ProcessPendingMessages(DWORD waitMs) {
    const TCakanie cakanie;
    const size_t uroven = UrovenSlucky();
    TQuitHeld quit;
    TMessageLoop l;
    int dispatched = 0;
    DispatchPending(l, uroven, quit, dispatched);
    if (dispatched > 0 || waitMs == 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs, QS_ALLINPUT);
    DispatchPending(l, uroven, quit, dispatched);
}

void ProcessPendingMessagesLeavingPaint() {
    const TCakanie cakanie;
    const size_t uroven = UrovenSlucky();
    TQuitHeld quit;
    TMessageLoop l;
    l.which = PM_QS_INPUT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
    int dispatched = 0;
    DispatchPending(l, uroven, quit, dispatched);
}

namespace {

const UINT kOznam = WM_APP + 0x0C0;
const wchar_t kTriedaOznamov[] = L"VxOdlozene";

// Sees every message taken from this thread's queue, by whatever code: a
// message taken by anything but a loop of this module opens a foreign pass
// (base/cakania.h); one taken by such a loop is closed again as its peek
// returns.
LRESULT CALLBACK VzataSprava(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && wp == PM_REMOVE) CudziPrechod();
    return CallNextHookEx(nullptr, code, wp, lp);
}

LRESULT CALLBACK OznamyProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != kOznam) return DefWindowProcW(w, msg, wp, lp);
    // Every error is caught inside: none may unwind through the system.
    VykonajOdlozene();
    return 0;
}

}  // namespace

void PripojOdlozene() {
    static HWND okno = nullptr;
    if (okno && IsWindow(okno)) return;
    HINSTANCE modul = GetModuleHandleW(nullptr);
    WNDCLASSW c{};
    c.lpfnWndProc = OznamyProc;
    c.hInstance = modul;
    c.lpszClassName = kTriedaOznamov;
    RegisterClassW(&c);
    okno = CreateWindowExW(0, kTriedaOznamov, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, modul, nullptr);
    if (!okno) return;
    HWND w = okno;
    NastavOznamovanie([w] { return PostMessageW(w, kOznam, 0, 0) != FALSE; });
    SetWindowsHookExW(WH_GETMESSAGE, VzataSprava, nullptr, GetCurrentThreadId());
}

}  // namespace vx
