// The mail indicators of the main window when calls overlap a retry of the
// queue: a call that comes while the retry waits has its mail queued, and
// the panel ends showing what became of that call's own mail, whatever the
// other mails of the same dispatch met. The call routine and the mail
// dispatch as the program joins them, against a scripted SMTP peer, in
// virtual time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/testing/fakes.h"
#include "monitor/core/callroutine.h"
#include "monitor/core/mail_notifikacia.h"
#include "tests/unit/monitor_call/okno_fakes.h"
#include "tests/unit/notify/fakes_notify.h"

namespace vx {
namespace {

class MailIndikatory : public ::testing::Test, protected fake::VirtualTime {
protected:
    void SetUp() override { Zacni(); }
    // A fresh start for the next case of a table: monitor, server and log.
    void Zacni() {
        m.reset();
        routine.reset();
        log.clear();
        smtp = std::make_unique<fake::FakeSmtpPeer>();
        smtp->cas = &timers;
        P = TPremenne{};
        P.Config.isCAPI = true;
        P.Config.SMTPaddress = "127.0.0.1";
        P.Config.email1 = "a@example.com";
        P.Config.repeatafter = 60000;
        P.Config.maxtries = 10;
        P.Prepinace = TPrepinace{true, false, false, false};
        clock.now = DateTime{2024, 3, 7, 14, 5, 9, 0};
        view = std::make_unique<fake::TAktivneOkno>();
        routine = std::make_unique<TCallRoutine>(P, grid, *view, zvonec, timers, clock);
        m = std::make_unique<TMailNotifikacia>(P, dial, *smtp, timers, pump, clock,
                                               [this](const std::string& s) { log.push_back(s); });
        PripojAkoProgram();
        pump.onProcess = [this] { dial.Deliver(); };
    }
    // The joints the program makes between the routine and the dispatch.
    void PripojAkoProgram() {
        routine->Hooks.Text = [](int n) { return n == 126 ? std::string("Volanie z čísla") : std::string("o"); };
        routine->Hooks.OdosliNotifikaciu = [this](const std::string& s) { return m->OdosliNotifikaciu(s); };
        m->ZobrazVysledok = [this](bool ok) { routine->ZobrazVysledokMailu(ok); };
    }
    void Volanie(const std::string& cislo) { routine->Linkor1InComingCall("021", cislo, ""); }
    // The subject of the mail of a call from the number at the start.
    static std::string Predmet(const std::string& cislo) { return "Volanie z cisla " + cislo + " (o 14:05:09)"; }
    // The call's mail was put into the queue (at whatever time it came).
    bool Zaradeny(const std::string& cislo) const {
        const std::string z = "Zaradenie mailu Volanie z cisla " + cislo + " (";
        for (const std::string& l : log)
            if (l.rfind(z, 0) == 0) return true;
        return false;
    }
    // What the panel shows of the mail: "ok", "err", or what else it shows.
    std::string Indikator() const {
        auto ukazany = [&](TIndikator i) {
            auto it = view->panel.ind.find(i);
            return it != view->panel.ind.end() && it->second;
        };
        const bool ok = ukazany(TIndikator::swNotif), err = ukazany(TIndikator::swNotifErr);
        return ok && !err ? "ok" : err && !ok ? "err" : ok ? "both" : "none";
    }
    // The call comes while the dispatch waits for the reply to the
    // transaction's n-th command "MAIL FROM" (0: for the greeting).
    void VolaniePocas(int n, const std::string& cislo) {
        const size_t od = smtp->commands.size();
        std::function<void()> straz = [this, n, od, cislo, &straz] {
            int mail = 0;
            for (size_t i = od; i < smtp->commands.size(); ++i) mail += smtp->commands[i].rfind("MAIL FROM", 0) == 0;
            if (mail == n && (n == 0 || smtp->commands.back().rfind("MAIL FROM", 0) == 0))
                Volanie(cislo);
            else
                smtp->onReceive = straz;
        };
        smtp->onReceive = straz;
        timers.Advance(P.Config.repeatafter);  // the retry
        smtp->onReceive = nullptr;
    }
    // The calling numbers of the mails the server took, in order.
    std::vector<std::string> Prijate() const {
        std::vector<std::string> out;
        for (const auto& t : smtp->mails) {
            size_t a = t.data.find("Subject: Volanie z cisla ") + 25;
            out.push_back(t.data.substr(a, t.data.find(" (", a) - a));
        }
        return out;
    }
    int Obsadene() const {
        int n = 0;
        for (const auto& f : P.Fronta) n += !f.Text.empty();
        return n;
    }

    TPremenne P;
    TMriezka grid;
    fake::TZvonec zvonec;
    fake::FakeDialUp dial;
    std::unique_ptr<fake::FakeSmtpPeer> smtp;
    std::unique_ptr<fake::TAktivneOkno> view;
    std::unique_ptr<TCallRoutine> routine;
    std::unique_ptr<TMailNotifikacia> m;
    std::vector<std::string> log;
};

// Two calls whose mails the server turned away wait in the queue; a retry
// gets the first through and the second is put off, which leaves the first
// slot free. The next retry takes a third call's mail too, which came while
// it waited: at the greeting into the free slot, so it goes before the
// queued one; or while the queued one goes, so it waits for the retry
// after. The panel ends showing what became of that call's own mail, after
// that retry and after the next.
TEST_F(MailIndikatory, ACallsMailQueuedDuringARetryShowsWhatBecameOfIt) {
    struct Pripad {
        const char* meno;
        int kedy;                                         // VolaniePocas
        std::function<void(fake::FakeSmtpPeer&)> server;  // at that retry
        std::vector<std::string> prijate;                 // what the server took by then
        const char* potom;                                // the panel after that retry
        const char* nakoniec;                             // and after the next
    } pripady[] = {
        {"its mail taken, the queued one after it refused", 0,
         [](fake::FakeSmtpPeer& s) { s.dataReplies[4] = "554 5.7.1 refused\r\n"; }, {"0901", "0903"}, "ok", "ok"},
        {"its mail refused, the queued one after it taken", 0,
         [](fake::FakeSmtpPeer& s) { s.dataReplies[3] = "554 5.7.1 refused\r\n"; }, {"0901", "0902"}, "err",
         "err"},
        {"both taken", 0, [](fake::FakeSmtpPeer&) {}, {"0901", "0903", "0902"}, "ok", "ok"},
        {"its mail left for the next retry", 1, [](fake::FakeSmtpPeer&) {}, {"0901", "0902"}, "err", "ok"},
        {"the server says nothing", 0, [](fake::FakeSmtpPeer& s) { s.silent = true; }, {"0901"}, "err", "ok"},
    };
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.meno);
        Zacni();
        smtp->refuse = true;
        Volanie("0901");
        Volanie("0902");
        ASSERT_EQ(Indikator(), "err");
        smtp->refuse = false;
        smtp->dataReplies[2] = "451 4.3.0 try again later\r\n";
        timers.Advance(P.Config.repeatafter);
        ASSERT_EQ(P.Fronta[0].Text, "");
        ASSERT_EQ(P.Fronta[1].Text, Predmet("0902"));
        ASSERT_EQ(Indikator(), "err");

        smtp->dataReplies.clear();
        c.server(*smtp);
        VolaniePocas(c.kedy, "0903");
        ASSERT_TRUE(Zaradeny("0903")) << "the call did not come during the retry";
        EXPECT_EQ(Prijate(), c.prijate);
        EXPECT_EQ(Indikator(), c.potom);

        smtp->silent = false;
        smtp->dataReplies.clear();
        timers.Advance(P.Config.repeatafter);
        EXPECT_EQ(Obsadene(), 0);
        EXPECT_EQ(Indikator(), c.nakoniec);
    }
}

// The latest call's mail is done with (taken, or refused) while an older
// call's mail, put off, still waits: the retry that then takes or refuses
// that one leaves the panel showing the latest call's mail.
TEST_F(MailIndikatory, ARetryOfAnOlderCallsMailLeavesTheLatestCallsIndicators) {
    for (bool prijata : {true, false}) {
        SCOPED_TRACE(prijata ? "the latest call's mail taken" : "the latest call's mail refused");
        Zacni();
        smtp->refuse = true;
        Volanie("0901");
        smtp->refuse = false;
        // The latest call's mail goes first, then the queued one, put off.
        if (!prijata) smtp->dataReplies[1] = "554 5.7.1 refused\r\n";
        smtp->dataReplies[2] = "451 4.3.0 try again later\r\n";
        Volanie("0902");
        ASSERT_EQ(P.Fronta[0].Text, Predmet("0901"));
        EXPECT_EQ(Indikator(), prijata ? "ok" : "err");
        smtp->dataReplies.clear();
        smtp->dataReplies[3] = prijata ? "554 5.7.1 refused\r\n" : "250 queued\r\n";
        timers.Advance(P.Config.repeatafter);
        EXPECT_EQ(Obsadene(), 0);
        EXPECT_EQ(Prijate(), prijata ? std::vector<std::string>{"0902"} : std::vector<std::string>{"0901"});
        EXPECT_EQ(Indikator(), prijata ? "ok" : "err");
    }
}

}  // namespace
}  // namespace vx
