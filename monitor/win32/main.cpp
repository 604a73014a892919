// Vestrix.exe: one running copy; a second start has the first one's window
// shown in front (also from the tray) and ends.
#include <windows.h>

#include "base/win32/msgloop.h"
#include "monitor/win32/handover.h"
#include "monitor/win32/vestrixform.h"
#include "widgets/control.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    using namespace vx;
    // The program-wide values take their built-in defaults with the window.
    if (HandOverToRunningCopy()) return 0;

    SetResourceModule(instance);
    // What waits for the user and comes inside a wait, and the errors of
    // other threads, are carried out from this thread's loops.
    PripojOdlozene();
    TVestrixForm form;
    SetExceptionHandler([&form](const std::string& msg) { form.ZobrazChybu(msg); });
    if (!form.Vytvor()) return 1;
    form.FormCreate();
    ShowWindow(form.Handle(), SW_SHOW);
    SetForegroundWindow(form.Handle());

    // The main loop: what was kept for the end of a wait, also one that the
    // control made while it handed a call over, runs from here.
    TMessageLoop hlavna;
    hlavna.endOnQuit = true;
    RunMessageLoop(hlavna);
    // Every call has been handled to its end: the window and what it owns go.
    form.Znic();
    SetExceptionHandler(nullptr);
    return 0;
}
