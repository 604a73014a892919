// What waits for the user opens only outside the waits of other code: a
// command asked for inside a wait is carried out once the wait has returned,
// from the loop that then runs; a window's commands go with it; nothing
// opens after the end; an error of another thread reaches the handler on
// the user-interface thread only.
#include "base/cakania.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/errors.h"
#include "base/guard.h"
#include "base/testing/fakes.h"

namespace vx {
namespace {

class Cakania : public ::testing::Test {
protected:
    fake::FakeSlucka slucka;
    std::vector<std::string> stopa;  // what happened, in order
    // A command that notes itself, and whether a wait was open around it.
    std::function<void()> Prikaz(const std::string& meno) {
        return [this, meno] { stopa.push_back(meno + (VCakani() ? " in a wait" : "")); };
    }
};

// The shapes a call's routine takes (waits inside waits, one wait after
// another whose pass takes the first one's notice): the command asked for
// inside runs once the last wait has returned, from the loop, after the
// code that waited has gone on to its end; inside a modal window, from that
// window's loop.
TEST_F(Cakania, ACommandInsideAWaitRunsFromTheLoopOnceTheWaitHasReturned) {
    auto pozadaj = [&] { MimoCakania(Prikaz("command")); };
    auto pass = [&] { slucka.Bez(); };  // a pass over the pending messages
    struct {
        const char* popis;
        std::function<void()> rutina;
    } pripady[] = {
        {"three waits, one inside the other",
         [&] {
             const TCakanie a;
             pass();
             {
                 const TCakanie b;
                 {
                     const TCakanie c;
                     pozadaj();
                     pass();
                 }
                 pass();
             }
             pass();
         }},
        {"the forwarding's wait, then the mail's, whose pass takes the notice",
         [&] {
             const TCakanie rutina;
             {
                 const TCakanie preposielanie;
                 pozadaj();
             }
             {
                 const TCakanie mail;
                 pass();
                 pass();
             }
         }},
        {"two waits in a row over the main loop",
         [&] {
             {
                 const TCakanie prva;
                 pozadaj();
             }
             const TCakanie druha;
             pass();
         }},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.popis);
        stopa.clear();
        p.rutina();
        stopa.push_back("the code that waited has returned");
        slucka.Bez();
        EXPECT_EQ(stopa, (std::vector<std::string>{"the code that waited has returned", "command"}));
    }

    stopa.clear();
    slucka.Modalne(&stopa, [&] {
        {
            const TCakanie cakanie;
            pozadaj();
            pass();
        }
        stopa.push_back("the code that waited has returned");
    });
    EXPECT_EQ(stopa, (std::vector<std::string>{"the code that waited has returned", "command"}));
}

// A notice the loop never got is sent again at the next occasion: what was
// kept then runs, also what is kept later.
TEST_F(Cakania, ANoticeThatCouldNotBeSentIsSentAgain) {
    slucka.StratDalsiOznam();
    {
        const TCakanie cakanie;
        MimoCakania(Prikaz("first"));
    }
    slucka.Bez();
    EXPECT_TRUE(stopa.empty());
    {
        const TCakanie cakanie;
        MimoCakania(Prikaz("second"));
    }
    slucka.Bez();
    EXPECT_EQ(stopa, (std::vector<std::string>{"first", "second"}));
}

// Outside every wait, and inside a modal window's own loop, a command runs
// at once.
TEST_F(Cakania, OutsideAWaitTheCommandRunsAtOnce) {
    MimoCakania(Prikaz("from the main loop"));
    slucka.Modalne(&stopa, [&] { MimoCakania(Prikaz("from a modal window")); });
    EXPECT_EQ(stopa, (std::vector<std::string>{"from the main loop", "from a modal window"}));
}

// A pass over the messages that neither the main loop nor a modal window's
// loop makes (the control's, as it goes on handling the call whose routine
// kept a command; a system box's or menu's) is a wait too, whoever made it:
// neither what was kept nor what is asked for inside it opens there; both
// open, in order, once the loop runs again. Made inside a wait, it is over
// with that wait.
TEST_F(Cakania, APassOfOtherCodeIsAWait) {
    auto pass = [&] {
        slucka.Cudzi([&] {
            MimoCakania(Prikaz("asked for in the pass"));
            stopa.push_back("the pass goes on");
        });
        stopa.push_back("the pass is over");
    };
    {
        const TCakanie rutina;  // the call's routine, inside the control's event
        MimoCakania(Prikaz("kept"));
    }
    pass();
    slucka.Bez();
    EXPECT_EQ(stopa, (std::vector<std::string>{"the pass goes on", "the pass is over", "kept", "asked for in the pass"}));

    stopa.clear();
    slucka.Modalne(&stopa, [&] {
        pass();
        stopa.push_back("the window's loop runs");
    });
    EXPECT_EQ(stopa, (std::vector<std::string>{"the pass goes on", "the pass is over", "the window's loop runs",
                                               "asked for in the pass"}));

    stopa.clear();
    {
        const TCakanie zmena;  // a switch of the call source stops the control
        pass();
    }
    MimoCakania(Prikaz("after the wait"));
    EXPECT_EQ(stopa, (std::vector<std::string>{"the pass goes on", "the pass is over", "after the wait"}));
    slucka.Bez();
    EXPECT_EQ(stopa.back(), "asked for in the pass");
}

// A command that opens a modal window: the commands kept behind it are
// carried out from that window's loop, not once it has closed.
TEST_F(Cakania, CommandsKeptBehindAModalWindowRunFromItsLoop) {
    {
        const TCakanie cakanie;
        MimoCakania([&] {
            stopa.push_back("window opens");
            slucka.Modalne(&stopa, [&] { stopa.push_back("user works"); });
            stopa.push_back("window closed");
        });
        MimoCakania(Prikaz("error box"));
    }
    slucka.Bez();
    EXPECT_EQ(stopa, (std::vector<std::string>{"window opens", "error box", "user works", "window closed"}));
}

// The same command asked for twice while it is kept, or again while it
// runs, runs once; other commands and commands without a key are not
// merged.
TEST_F(Cakania, TheSameCommandAskedForTwiceRunsOnce) {
    const char kniha = 0, historia = 0;
    {
        const TCakanie cakanie;
        MimoCakania(Prikaz("book"), nullptr, &kniha);
        MimoCakania(Prikaz("book"), nullptr, &kniha);
        MimoCakania(Prikaz("history"), nullptr, &historia);
        MimoCakania(Prikaz("error"));
        MimoCakania(Prikaz("error"));
    }
    slucka.Bez();
    EXPECT_EQ(stopa, (std::vector<std::string>{"book", "history", "error", "error"}));

    stopa.clear();
    MimoCakania(
        [&] {
            stopa.push_back("book opens");
            slucka.Modalne(&kniha, [&] { MimoCakania(Prikaz("book"), nullptr, &kniha); });
        },
        nullptr, &kniha);
    EXPECT_EQ(stopa, (std::vector<std::string>{"book opens"}));
}

// A window's commands kept meanwhile go with it when it closes, and when one
// of its commands fails; the failure goes on to the caller, and another
// window's commands stay.
TEST_F(Cakania, AWindowsKeptCommandsGoWithItAndWithItsFailure) {
    const char kniha = 0, historia = 0;
    {
        const TCakanie cakanie;
        MimoCakania(Prikaz("close the book"), &kniha);
        MimoCakania(Prikaz("close the history"), &historia);
    }
    ZahodOdlozene(&kniha);
    slucka.Bez();
    EXPECT_EQ(stopa, (std::vector<std::string>{"close the history"}));

    stopa.clear();
    auto zlyha = [&] {
        {
            const TCakanie ukladanie;  // the save lets messages through
            MimoCakania(Prikaz("close the book"), &kniha);
            MimoCakania(Prikaz("close the history"), &historia);
        }
        throw EInOutError(32);
    };
    EXPECT_THROW(MimoCakania(zlyha, &kniha), EInOutError);
    slucka.Bez();
    EXPECT_EQ(stopa, (std::vector<std::string>{"close the history"}));

    // The same failure in a command carried out from the loop is reported.
    stopa.clear();
    std::vector<std::string> chyby;
    SetExceptionHandler([&](const std::string& m) { chyby.push_back(m); });
    {
        const TCakanie cakanie;
        MimoCakania(zlyha, &kniha);
    }
    slucka.Bez();
    SetExceptionHandler(nullptr);
    EXPECT_EQ(stopa, (std::vector<std::string>{"close the history"}));
    EXPECT_EQ(chyby, (std::vector<std::string>{"I/O error 32"}));
}

// Once the program was told to end, inside a wait: nothing kept opens after
// the wait, and nothing asked for later opens at all.
TEST_F(Cakania, NothingOpensAfterTheProgramWasToldToEnd) {
    {
        const TCakanie cakanie;
        MimoCakania(Prikaz("book"));
        UkonciOdlozene();
    }
    slucka.Bez();
    MimoCakania(Prikaz("history"));
    EXPECT_TRUE(stopa.empty());
}

// An error raised on another thread (a listener, a serial event thread, a
// name's helper) reaches the handler on the user-interface thread, from its
// loop, and never on the thread that raised it.
TEST_F(Cakania, AnErrorOfAnotherThreadIsReportedOnTheUserInterfaceThread) {
    const std::thread::id ui = std::this_thread::get_id();
    std::vector<std::pair<std::string, bool>> chyby;  // message, on the UI thread
    SetExceptionHandler([&](const std::string& m) { chyby.emplace_back(m, std::this_thread::get_id() == ui); });
    std::thread t([] { Chranene([] { throw std::runtime_error("listener failed"); }); });
    t.join();
    EXPECT_TRUE(chyby.empty()) << "the handler ran on the thread that raised the error";
    EXPECT_EQ(slucka.Oznamy(), 1);
    slucka.Bez();
    SetExceptionHandler(nullptr);
    ASSERT_EQ(chyby.size(), 1u);
    EXPECT_EQ(chyby[0].first, "listener failed");
    EXPECT_TRUE(chyby[0].second);
}

}  // namespace
}  // namespace vx
