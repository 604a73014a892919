// The waits of the user-interface thread, and what may open inside them.
//
// Code that lets window messages through for other code opens a wait for
// that time: a pass over the pending messages, a loop that waits for a
// socket, a name or a thread, and as a whole a call's routine, a load or
// save of a contacts window, a switch of the call source, the start. Every
// modal window opens a modal frame for the time the user works in it.
//
// Whatever waits for the user (a modal window, a question, a message box, a
// popup menu) opens only where no wait is open above the innermost modal
// frame, or above the main loop when there is none: opened inside a wait it
// would hold the code below it, and every call after that code, until the
// user closes it. A command that would open one there is kept and carried
// out once that wait has returned, from the loop that then runs (the main
// loop or the loop of the modal window the user works in), never from the
// stack of the code that waited. While something that waits for the user is
// shown, it is itself a wait for the code that showed it.
//
// The frames and the kept commands belong to the user-interface thread (the
// one that set up the notices; before that, frames count for nothing); the
// one way in from another thread is NaVlaknoOkien.
#include <cstddef>
#pragma once
#include <functional>

namespace vx {

// A wait for its own lifetime, on the user-interface thread (elsewhere it
// counts for nothing).
class TCakanie {
public:
    TCakanie();
    ~TCakanie();
    TCakanie(const TCakanie&) = delete;
    TCakanie& operator=(const TCakanie&) = delete;

private:
    const bool plati_;
};

// A modal frame for its own lifetime: `okno` is where the user works.
class TModalnyRamec {
public:
    explicit TModalnyRamec(const void* okno);
    ~TModalnyRamec();
    TModalnyRamec(const TModalnyRamec&) = delete;
    TModalnyRamec& operator=(const TModalnyRamec&) = delete;

private:
    const bool plati_;
};

// True while a wait is open above the innermost modal frame.
bool VCakani();

// A pass over the thread's messages that neither the program's main loop
// nor a loop of this module makes (the control's passes, the system's menu
// and message box loops, any nested loop, whoever's code it is) is a wait
// too. It has no scope the program sees: a hook that sees every message
// taken from the queue opens one (CudziPrechod; one is enough while it is
// the innermost), and it is over once control is back in a loop of the
// program (SpatVSlucke with the loop's level) or once a frame opened
// before it closes.
void CudziPrechod();
// The level of a loop entered now: the frames up to its own (its wait, or
// the modal window it runs; none for the main loop).
size_t UrovenSlucky();
// Control is back in the loop of that level: the foreign passes above it
// are over.
void SpatVSlucke(size_t uroven);

// The window of the innermost modal frame that `plati` takes (a window
// still shown), or null.
const void* NajvnutornejsieModalne(const std::function<bool(const void* okno)>& plati);

// The one entry of everything that waits for the user. Carries `prikaz` out
// now when no wait is open above the innermost modal frame; else keeps it
// and carries it out once that wait has returned.
// - `vlastnik` (a window, or null) groups commands: those kept for a window
//   go with it (ZahodOdlozene), and when one of its commands fails, the
//   ones kept for it meanwhile go too, so that the window stays as the
//   failure left it. The failure itself goes on to the caller.
// - `kluc` (or null): a command asked for again while one with the same
//   owner and key is kept or still being carried out is not carried out
//   again (a window asked for twice opens once).
// Once the program was told to end, nothing is carried out any more.
void MimoCakania(std::function<void()> prikaz, const void* vlastnik = nullptr, const void* kluc = nullptr);

// The commands kept for a window go (it closed).
void ZahodOdlozene(const void* vlastnik);

// The program was told to end: the kept commands go, and none is carried
// out from now on.
void UkonciOdlozene();

// The loop's side. `oznam` has the thread's loop call VykonajOdlozene soon
// (on Win32 a message posted to a hidden window), false when the notice
// could not be sent; any thread may call it. Called on the user-interface
// thread, which it names as such.
void NastavOznamovanie(std::function<bool()> oznam);
// Called by the loop when that notice arrives: runs what other threads
// handed over, then the first kept command if no wait is open above the
// innermost modal frame (a wait that is open notices again as it returns).
void VykonajOdlozene();

// From any thread: f runs on the user-interface thread, from its loop, in
// the order handed over. False when no loop takes notices (f is dropped).
bool NaVlaknoOkien(std::function<void()> f);

// For tests: everything kept, the notices and the end are forgotten.
void VynulujCakania();

}  // namespace vx
