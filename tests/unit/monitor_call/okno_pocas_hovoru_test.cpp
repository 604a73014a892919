// A window asked for while a call's routine waits (for a forwarding target's
// name, for the mail server): it opens once the call has been handled to its
// end, and the calls that come while it stands open are handled in full, as
// they are when it was opened from the idle main loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cakania.h"
#include "base/testing/fakes.h"
#include "monitor/core/callroutine.h"
#include "okno_fakes.h"

namespace vx {
namespace {

class OknoPocasHovoru : public ::testing::Test, protected fake::VirtualTime {
protected:
    OknoPocasHovoru() {
        clock.now = DateTime{2024, 3, 7, 14, 5, 9, 0};
        p.Config.isCAPI = true;
        p.Config.isnet = false;
        p.Config.sendUDP = true;
        p.Prepinace = TPrepinace{true, true, false, false};
        TCallHooks& k = routine.Hooks;
        k.HladajVolajuceho = [](const std::string& c, std::string& m, std::string& f) {
            m = "Meno " + c;
            f = "Firma " + c;
        };
        k.ZapisHistoriu = [this](const std::string& l) { stopa.push_back("history " + l); };
        k.PosliPoSieti = [this](const std::string&) { Cakaj("forwarding"); };
        k.OdosliNotifikaciu = [this](const std::string& predmet) {
            Cakaj("mail");
            stopa.push_back("mail " + predmet);
            return true;
        };
        k.SpustiProgram = [this](const std::string& c, const std::string&) {
            stopa.push_back("program " + c);
            return true;
        };
        k.Text = [](int n) { return n == 126 ? std::string("Volanie z čísla") : std::string("o"); };
    }

    // A step that waits, as the forwarding's name and the mail's server do:
    // a few passes over the pending messages.
    void Cakaj(const std::string& krok) {
        for (int i = 0; i < 3; ++i) {
            if (pocasKroku && krok == kdeKlikne) pocasKroku();
            pump.ProcessMessages();
        }
    }

    // The address book from the menu: it opens modally, records what the
    // monitor shows at that moment, and a call comes while it stands open.
    void OtvorAdresar() {
        stopa.push_back("book opens over " + grid.Cell(1, 0));
        slucka.Modalne(&adresar, [&] {
            clock.Advance(60000);
            routine.Linkor1InComingCall("022", "0911222333", "");
            stopa.push_back("while the book is open, the grid shows " + grid.Cell(1, 0));
        });
        stopa.push_back("book closed");
    }

    fake::FakeSlucka slucka;
    TPremenne p;
    TMriezka grid;
    fake::TAktivneOkno view;
    fake::TZvonec ring;
    TCallRoutine routine{p, grid, view, ring, timers, clock};
    std::vector<std::string> stopa;
    std::string kdeKlikne;               // the step during whose wait the user acts
    std::function<void()> pocasKroku;    // what the user does then, once
    const char adresar = 0;
};

TEST_F(OknoPocasHovoru, TheBookAskedForInsideACallsWaitOpensAfterTheCallAndLaterCallsAreHandledWhileItIsOpen) {
    for (const char* krok : {"forwarding", "mail"}) {
        SCOPED_TRACE(krok);
        stopa.clear();
        grid = TMriezka();
        kdeKlikne = krok;
        bool klikol = false;
        pocasKroku = [&] {
            if (klikol) return;
            klikol = true;
            MimoCakania([this] { OtvorAdresar(); }, nullptr, &adresar);
        };
        routine.Linkor1InComingCall("021", "0905123456", "");
        slucka.Bez();  // the main loop
        EXPECT_EQ(stopa, (std::vector<std::string>{
                             "history 07.03.2024  14:05:09;0905123456;Meno 0905123456;Firma 0905123456;021",
                             "mail Volanie z cisla 0905123456 - Meno 0905123456, Firma 0905123456 (o 14:05:09)",
                             "program 0905123456",
                             "book opens over 0905123456",
                             "history 07.03.2024  14:06:09;0911222333;Meno 0911222333;Firma 0911222333;022",
                             "mail Volanie z cisla 0911222333 - Meno 0911222333, Firma 0911222333 (o 14:06:09)",
                             "program 0911222333",
                             "while the book is open, the grid shows 0911222333",
                             "book closed",
                         }));
        clock.now = DateTime{2024, 3, 7, 14, 5, 9, 0};
    }
}

// The same book asked for twice inside the wait opens once; and once the
// program was told to end (the session ends inside the wait), it does not
// open at all, while the call is still handled to its end.
TEST_F(OknoPocasHovoru, TheBookAskedForTwiceOpensOnceAndNotAtAllAfterTheEnd) {
    kdeKlikne = "mail";
    int otvorene = 0;
    pocasKroku = [&] { MimoCakania([&] { ++otvorene; }, nullptr, &adresar); };
    routine.Linkor1InComingCall("021", "0905123456", "");
    slucka.Bez();
    EXPECT_EQ(otvorene, 1);

    stopa.clear();
    pocasKroku = [&] {
        MimoCakania([&] { ++otvorene; }, nullptr, &adresar);
        UkonciOdlozene();
    };
    routine.Linkor1InComingCall("021", "0905123456", "");
    slucka.Bez();
    EXPECT_EQ(otvorene, 1) << "a window opened after the program was told to end";
    ASSERT_EQ(stopa.size(), 3u);
    EXPECT_EQ(stopa[2], "program 0905123456");
}

}  // namespace
}  // namespace vx
