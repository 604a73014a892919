// The end of a Windows session delivered from inside each wait of the
// monitor: what must be done before its message returns is done there (the
// history lines of the calls taken in, the log's closing lines, the end of
// the CAPI registration), and the frame below goes on with everything it
// holds; the window's own end later adds no second closing.
#include "monitor/core/koniec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/stdfiles.h"
#include "base/testing/fakes.h"
#include "base/testing/tempdir.h"
#include "contacts/core/historia.h"
#include "monitor/core/callroutine.h"
#include "tests/unit/monitor_call/okno_fakes.h"

namespace vx {
namespace {

// A control whose stop waits, letting messages through, before it ends the
// registration (a controller that answers the LISTEN_REQ late).
struct Linkor : ILinkorBinding {
    std::function<void()> waitOfStop;
    bool registered = true;
    int stops = 0, stopsInsideAStop = 0;
    bool stopping = false;
    bool AppIsRegistered() override { return registered; }
    void StartCapi() override { registered = true; }
    void StopCapi() override {
        ++stops;
        if (stopping) {
            ++stopsInsideAStop;
            return;
        }
        stopping = true;
        if (waitOfStop) waitOfStop();
        stopping = false;
        registered = false;
    }
    void SetVoiceMailPlayFormat(int) override {}
    void SetVoiceMailRecordFormat(int) override {}
    void SetAudioFormat(int) override {}
    void SetPhoneConversation(bool) override {}
};

struct SourceView : ISourceView {
    void Show(SourceItem, bool) override {}
    void ZmenIkonu(const std::string&) override {}
};
struct Udp : IUdpServerControl {
    bool active = false;
    bool Active() const override { return active; }
    void SetActive(bool on) override { active = on; }
    void SetPort(int) override {}
    int Port() const override { return active ? 8888 : 0; }
};
struct Comm : ISerialPortControl {
    int closes = 0;
    void Close() override { ++closes; }
    void SetBaudRate(int) override {}
    void SetDeviceName(const std::string&) override {}
};
const char kKoniec[] = "Ukončenie programu Vestrix";

class KoniecRelacieVCakani : public ::testing::Test, protected fake::VirtualTime {
protected:
    KoniecRelacieVCakani() { clock.now = DateTime{2026, 12, 10, 14, 30, 0, 0}; }

    // The session's end is delivered by the first pass of messages.
    void KoniecPriPrvomPriechode() {
        pump.onProcess = [this] {
            if (relacie++ == 0) KoniecRelacie(&log, &linkor);
        };
    }
    void NastavCOMTeraz() {
        NastavComContext c{p, view, &linkor, lan, comm, *timer100, pump};
        NastavCOM(c);
    }
    // The log's messages, without date and time.
    std::vector<std::string> Spravy() {
        std::string s;
        disk.ReadAll(dir / "vestrix.log", s);
        std::vector<std::string> out;
        size_t od = 0;
        while (od < s.size()) {
            size_t k = s.find("\r\n", od);
            out.push_back(s.substr(od + 21, k - od - 21));
            od = k + 2;
        }
        return out;
    }
    // The log ends with its closing lines, and holds them once.
    void ZatvorenyRaz() {
        // The window's end, once the main loop has returned, asks again.
        ZavriLog(&log);
        std::vector<std::string> s = Spravy();
        ASSERT_GE(s.size(), 2u);
        EXPECT_EQ(s[s.size() - 2], kKoniec);
        EXPECT_EQ(s.back(), std::string(42, '-'));
        EXPECT_EQ(std::count(s.begin(), s.end(), std::string(kKoniec)), 1);
    }

    fake::TempDir dir;
    StdFileSystem disk;
    TLog log{disk, clock, dir / "vestrix.log", 1000000, 2000};
    TPremenne p;
    Linkor linkor;
    SourceView view;
    Udp udp;
    TPocuvanieLAN lan{udp, timers, view, [this](const std::string& s) { log.Add(s); }};
    Comm comm;
    std::unique_ptr<ITimer> timer100 = timers.CreateTimer();
    int relacie = 0;
};

// A save switches the source to the serial adapter: the wait for the port
// lets messages through.
TEST_F(KoniecRelacieVCakani, InTheWaitForTheSerialPort) {
    p.Config.isCOM = true;
    p.Config.COMinterval = 2000;
    linkor.registered = false;
    KoniecPriPrvomPriechode();
    NastavCOMTeraz();
    EXPECT_EQ(relacie > 0, true);
    EXPECT_EQ(comm.closes, 1) << "the switch went on with its port";
    EXPECT_TRUE(timer100->Enabled());
    ZatvorenyRaz();
}

// A save switches the source away from the ISDN card while the control's
// stop waits for its controller: the session's end asks the control to end
// its registration from inside that stop.
TEST_F(KoniecRelacieVCakani, InTheWaitOfTheControlsStop) {
    p.Config.isnet = true;
    linkor.waitOfStop = [this] { pump.ProcessMessages(); };
    KoniecPriPrvomPriechode();
    NastavCOMTeraz();
    EXPECT_EQ(linkor.stopsInsideAStop, 1);
    EXPECT_FALSE(linkor.registered);
    EXPECT_TRUE(udp.active) << "the switch went on to the LAN";
    ZatvorenyRaz();
}

// A call's forwarding resolves a host name and lets messages through: the
// session's end records the call, which goes on to its last step after it
// without a second history line, and writes nothing after the closing lines.
TEST_F(KoniecRelacieVCakani, InTheWaitOfACallsForwarding) {
    fake::TAktivneOkno okno;
    fake::TZvonec ring;
    TMriezka grid;
    TCallRoutine routine(p, grid, okno, ring, timers, clock);
    p.Config.isCAPI = true;
    p.Config.sendUDP = true;
    std::vector<std::string> historia;
    int trims = 0;
    routine.Hooks.ZapisLog = [this](const std::string& s) { log.Add(s); };
    routine.Hooks.PosliPoSieti = [this](const std::string&) {
        log.Add("Poslanie info po sieti na adresu pomaly.test:8888");
        pump.ProcessMessages();
        log.Add("Poslanie info na adresu pomaly.test:8888 sa nepodarilo");
    };
    routine.Hooks.ZapisHistoriu = [&](const std::string& r) {
        historia.push_back(r);
        log.Add("Volanie z čísla 0905123456 10.12.2026 14:30:00");
    };
    routine.Hooks.TrimLog = [&] {
        ++trims;
        log.Trim();
    };
    std::vector<std::string> historiaPriKonci;
    pump.onProcess = [&] {
        if (relacie++ > 0) return;
        routine.KoniecRelacie();
        KoniecRelacie(&log, &linkor);
        historiaPriKonci = historia;
    };
    routine.Linkor1InComingCall("021234", "0905123456", "Telephony");
    EXPECT_EQ(linkor.stops, 1);
    const std::vector<std::string> riadok{"10.12.2026  14:30:00;0905123456;;;021234"};
    EXPECT_EQ(historiaPriKonci, riadok) << "the call was not recorded by the time the session's end returned";
    EXPECT_EQ(historia, riadok);
    EXPECT_EQ(trims, 1);
    EXPECT_EQ(grid.Cell(1, 0), "0905123456");
    ZatvorenyRaz();
    EXPECT_EQ(Spravy(), (std::vector<std::string>{"Poslanie info po sieti na adresu pomaly.test:8888",
                                                  "Volanie z čísla 0905123456 10.12.2026 14:30:00", kKoniec,
                                                  std::string(42, '-')}));
}

// A call under way lets messages through in one of its waits, two more
// calls are handed over meanwhile and wait behind it, and then the session
// ends in that wait: by the time the end returns, all three calls are in
// vestrix.hst, in the order they came, with their names, and the log has
// each call's line, a line for each waiting call whose notifications are
// left out, and its closing lines last. The call under way then goes on to
// its end: no line twice, no mail for the calls that waited, nothing after
// the closing lines.
enum class Cakanie { Preposlanie, Historia, Mail };

std::string Vynechane(const std::string& cislo) {
    return "Koniec relácie: notifikácie volania z čísla " + cislo + " vynechané";
}

struct VolaniaNaKonci : fake::VirtualTime {
    explicit VolaniaNaKonci(Cakanie c) : cakanie(c) {
        clock.now = DateTime{2026, 12, 10, 14, 30, 0, 0};
        p.Config.isCAPI = true;
        p.Config.history = true;
        TCallHooks& k = routine.Hooks;
        k.HladajVolajuceho = [](const std::string& cislo, std::string& meno, std::string& firma) {
            if (cislo == "0905111222") meno = "Ján Novák", firma = "Účtovníctvo";
            if (cislo == "0911333444") firma = "Mobilná sieť";
        };
        k.ZapisLog = [this](const std::string& s) { log.Add(s); };
        k.ZapisHistoriu = [this](const std::string& r) {
            historia.ZapisHistoriu(r, p.Volanie.Cislo, p.Volanie.Datum, p.Volanie.Cas, p.Config.history);
        };
        k.Text = [](int n) { return n == 126 ? std::string("Volanie z cisla") : std::string("cas"); };
        k.OdosliNotifikaciu = [this](const std::string& predmet) {
            maily.push_back(predmet);
            if (cakanie == Cakanie::Mail) pump.ProcessMessages();
            return false;
        };
        k.PosliPoSieti = [this](const std::string&) {
            if (cakanie != Cakanie::Preposlanie) return;
            pump.ProcessMessages();
            pump.ProcessMessages();
        };
        // The history's wait makes a pass on every call, and more while a
        // rewrite holds the history: the first pass takes two calls, the
        // second brings the end.
        obsadena = cakanie == Cakanie::Historia;
        pump.onProcess = [this] {
            if (++priechody == 1) {
                Odovzdaj("14:30:05", "022", "0905111222");
                Odovzdaj("14:30:07", "023", "0911333444");
            } else if (priechody == 2) {
                historia.KoniecRelacie();
                routine.KoniecRelacie();
                KoniecRelacie(&log, nullptr);
                hstPriKonci = Subor("vestrix.hst");
                logPriKonci = Spravy();
            }
        };
    }
    // Another source hands over a call.
    void Odovzdaj(const char* cas, const char* volane, const char* cislo) {
        p.Volanie.Datum = "10.12.2026";
        p.Volanie.Cas = cas;
        routine.HALOHALO(volane, cislo);
    }
    std::string Subor(const char* meno) {
        std::string s;
        disk.ReadAll(dir / meno, s);
        return s;
    }
    std::vector<std::string> Spravy() {
        std::vector<std::string> out;
        std::string s = Subor("vestrix.log");
        for (size_t od = 0, k; (k = s.find("\r\n", od)) != std::string::npos; od = k + 2)
            out.push_back(s.substr(od + 21, k - od - 21));
        return out;
    }

    const Cakanie cakanie;
    fake::TempDir dir;
    StdFileSystem disk;
    TLog log{disk, clock, dir / "vestrix.log", 1000000, 2000};
    TPremenne p;
    bool obsadena = false;
    THistoria historia{disk, pump, timers, clock, dir.Dir(), obsadena, [this](const std::string& s) { log.Add(s); }};
    fake::TAktivneOkno okno;
    fake::TZvonec ring;
    TMriezka grid;
    TCallRoutine routine{p, grid, okno, ring, timers, clock};
    int priechody = 0;
    std::vector<std::string> maily;
    std::string hstPriKonci;
    std::vector<std::string> logPriKonci;
};

TEST(KoniecRelacieSVolaniami, EveryCallTakenInIsRecordedBeforeTheEndReturnsAndOnlyOnce) {
    const struct {
        const char* popis;
        Cakanie cakanie;
        bool sendUDP, notify;
        std::vector<std::string> log;  // up to the closing lines
    } pripady[] = {
        {"in the mail's wait, after the call's history step", Cakanie::Mail, false, true,
         {"Volanie z čísla 0905123456 10.12.2026 14:30:00", "Volanie z čísla 0905111222 10.12.2026 14:30:05",
          Vynechane("0905111222"), "Volanie z čísla 0911333444 10.12.2026 14:30:07",
          Vynechane("0911333444")}},
        {"in the forwarding's wait, before the call's history step", Cakanie::Preposlanie, true, false,
         {"Volanie z čísla 0905123456 10.12.2026 14:30:00", "Volanie z čísla 0905111222 10.12.2026 14:30:05",
          Vynechane("0905111222"), "Volanie z čísla 0911333444 10.12.2026 14:30:07",
          Vynechane("0911333444")}},
        // Nothing to notify: no line says that anything was left out.
        {"in the history's own wait", Cakanie::Historia, false, false,
         {"Volanie z čísla 0905123456 10.12.2026 14:30:00", "Volanie z čísla 0905111222 10.12.2026 14:30:05",
          "Volanie z čísla 0911333444 10.12.2026 14:30:07"}},
    };
    const std::string hst =
        "10.12.2026  14:30:00;0905123456;;;021\r\n"
        "10.12.2026  14:30:05;0905111222;Ján Novák;Účtovníctvo;022\r\n"
        "10.12.2026  14:30:07;0911333444;;Mobilná sieť;023\r\n";
    for (const auto& c : pripady) {
        SCOPED_TRACE(c.popis);
        VolaniaNaKonci t(c.cakanie);
        t.p.Config.sendUDP = c.sendUDP;
        t.p.Prepinace.notify = c.notify;
        t.routine.Linkor1InComingCall("021", "0905123456", "Telephony");
        ASSERT_GE(t.priechody, 2) << "the session did not end inside the call";

        std::vector<std::string> log = c.log;
        log.push_back(kKoniec);
        log.push_back(std::string(42, '-'));
        EXPECT_EQ(t.hstPriKonci, hst) << "not every call was in the history when the end returned";
        EXPECT_EQ(t.logPriKonci, log);
        // The call under way ended as it stood: nothing twice, nothing more.
        EXPECT_EQ(t.Subor("vestrix.hst"), hst);
        EXPECT_EQ(t.Spravy(), log);
        const std::vector<std::string> maily =
            c.notify ? std::vector<std::string>{"Volanie z cisla 0905123456 (cas 14:30:00)"} : std::vector<std::string>{};
        EXPECT_EQ(t.maily, maily) << "a call that waited was mailed";
        EXPECT_EQ(t.grid.Cell(1, 0), "0905123456");
        EXPECT_EQ(t.grid.Cell(1, 1), "") << "a call that waited was handled after the end";
    }
}

// A call handed over after the session's end (the LAN listener hands over
// what it still holds) is recorded at once, whether or not a call is under
// way, and gets no notifications; the data of the call under way stay.
TEST(KoniecRelacieSVolaniami, ACallHandedOverAfterTheEndIsOnlyRecorded) {
    for (bool podVolanim : {false, true}) {
        SCOPED_TRACE(podVolanim ? "inside a call's wait" : "with no call under way");
        VolaniaNaKonci t(Cakanie::Mail);
        t.p.Prepinace.notify = true;
        std::string cisloPod;
        t.pump.onProcess = [&] {
            if (++t.priechody > 1) return;
            t.historia.KoniecRelacie();
            t.routine.KoniecRelacie();
            t.Odovzdaj("14:31:00", "024", "0905111222");
            cisloPod = t.p.Volanie.Cislo;
            KoniecRelacie(&t.log, nullptr);
        };
        if (podVolanim) {
            t.routine.Linkor1InComingCall("021", "0905123456", "Telephony");
            EXPECT_EQ(cisloPod, "0905123456") << "the call under way lost its data";
        } else {
            t.pump.ProcessMessages();
        }
        std::string hst = "10.12.2026  14:31:00;0905111222;Ján Novák;Účtovníctvo;024\r\n";
        if (podVolanim) hst = "10.12.2026  14:30:00;0905123456;;;021\r\n" + hst;
        EXPECT_EQ(t.Subor("vestrix.hst"), hst);
        EXPECT_EQ(t.maily.size(), podVolanim ? 1u : 0u);
        const std::vector<std::string> s = t.Spravy();
        ASSERT_GE(s.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(s.end() - 4, s.end()),
                  (std::vector<std::string>{"Volanie z čísla 0905111222 10.12.2026 14:31:00",
                                            Vynechane("0905111222"), kKoniec,
                                            std::string(42, '-')}));
    }
}

// An error raised once the end was chosen goes to the log, on one line,
// ahead of the closing lines; after them it is lost and they stay last.
TEST_F(KoniecRelacieVCakani, AnErrorOnceTheEndWasChosenGoesToTheLogBeforeTheClosingLines) {
    ZapisChybuNaKonci(&log, "I/O error 5\r\nC:\\Vestrix\\vestrix.hst");
    ZavriLog(&log);
    ZapisChybuNaKonci(&log, "I/O error 32");
    EXPECT_EQ(Spravy(), (std::vector<std::string>{"Chyba pri ukončení programu: I/O error 5  C:\\Vestrix\\vestrix.hst",
                                                  kKoniec, std::string(42, '-')}));
}

}  // namespace
}  // namespace vx
