// The calls taken from an adapter's log are kept in vestrix.dav until each
// is recorded: the program ended at any step of a batch (after a removal
// command, after a call's history line, after the file's update) and started
// again records every call in vestrix.hst exactly once. The serial side of
// the monitor runs whole here (adapter link, call routine, history) on a
// real folder, with a simulated adapter on the port.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/cakania.h"
#include "base/pascal.h"
#include "base/stdfiles.h"
#include "base/testing/fakes.h"
#include "base/testing/passthroughfs.h"
#include "base/testing/tempdir.h"
#include "contacts/core/historia.h"
#include "fixture.h"
#include "listings.h"
#include "monitor/core/callroutine.h"
#include "monitor/core/davka.h"
#include "tests/unit/monitor_call/okno_fakes.h"

namespace vx::test {
namespace {

using Replies = std::vector<std::pair<uint32_t, std::string>>;
using Subory = std::map<std::string, std::string>;

// An adapter of one model whose log holds the entries as it prints them:
// TODOS entries (newest first, "AT&U2" removes the first), ZyXEL table
// lines or ZyXEL records "A"/"B" + number ("ATQP3C" clears them all).
struct Adapter {
    std::string model;
    std::vector<std::string> log;
    size_t cursor = 0;

    Replies operator()(const std::string& cmd) {
        if (model == "TODOS") {
            if (cmd == "ATE0&K3&U0\r\n") cursor = 0;
            if (cmd == "AT&K3&U1\r\n") ++cursor;
            if (cmd == "AT&U2\r\n") {
                if (!log.empty()) log.erase(log.begin());
                return {{30, kTodosEmpty}};
            }
            return {{30, cursor < log.size() ? log[cursor] : kTodosEmpty}};
        }
        if (cmd == "ATQP3C\r\n") {
            log.clear();
            return {{30, "\r\nOK\r\n"}};
        }
        if (model == "ZYXELISDN") return {{30, ZyxelListing(log)}};
        std::string s(120, ' ');
        for (const std::string& e : log)
            s += e[0] == 'A' ? Zyxel2Record(e.substr(1), "") : Zyxel2Record("", e.substr(1));
        // Unused records print empty: two of them leave the log alone.
        if (log.empty()) s += Zyxel2Record("", "") + Zyxel2Record("", "");
        return {{30, s + "OK\r\n"}};
    }
};

Adapter STromiVolaniami(const std::string& model) {
    Adapter a{model, {}};
    if (model == "TODOS")
        a.log = {TodosEntry("01", "06121005", "0905333333"), TodosEntry("02", "06121003", "0905222222"),
                 TodosEntry("01", "06121001", "0905111111")};
    else if (model == "ZYXELISDN")
        a.log = {ZyxelLine(1, "0905333333", "12/06/2024", "10:05"), ZyxelLine(2, "0905222222", "12/06/2024", "10:03"),
                 ZyxelLine(3, "0905111111", "12/06/2024", "10:01")};
    else
        a.log = {"A0905333333", "B0905222222", "A0905111111"};
    return a;
}

// The real file system of a folder, telling each change of a file as it is done.
struct HlasenyDisk : fake::PassThroughFs {
    explicit HlasenyDisk(IFileSystem& in) : PassThroughFs(in) {}
    std::function<void(const std::string&)> krok;
    bool plny = false;         // no new file can be written
    bool necitatelny = false;  // vestrix.dav cannot be read (held by another program)
    bool nemenny = false;      // vestrix.dav can be read, but neither replaced nor removed
    bool ReadAll(const std::string& p, std::string& out) override {
        if (necitatelny && Meno(p) == kSuborDavky) return false;
        return in_.ReadAll(p, out);
    }
    bool Nemenny(const std::string& p) const { return nemenny && Meno(p) == kSuborDavky; }
    static std::string Meno(const std::string& p) { return p.substr(p.find_last_of("/\\") + 1); }
    void Hlas(const std::string& s) {
        if (krok) krok(s);
    }
    bool WriteAll(const std::string& p, const std::string& d) override {
        if (plny && p.size() > 4 && p.compare(p.size() - 4, 4, ".tmp") == 0) return false;
        const bool r = in_.WriteAll(p, d);
        Hlas("WriteAll " + Meno(p));
        return r;
    }
    int Append(const std::string& p, const std::string& d) override {
        const int r = in_.Append(p, d);
        Hlas("Append " + Meno(p));
        return r;
    }
    int AppendLine(const std::string& p, const std::string& l) override {
        const int r = in_.AppendLine(p, l);
        Hlas("Append " + Meno(p));
        return r;
    }
    bool Truncate(const std::string& p, int64_t n) override { return in_.Truncate(p, n); }
    bool Flush(const std::string& p) override { return in_.Flush(p); }
    bool Rename(const std::string& a, const std::string& b) override {
        if (Nemenny(a) || Nemenny(b)) return false;
        const bool r = in_.Rename(a, b);
        Hlas("Rename " + Meno(a) + " " + Meno(b));
        return r;
    }
    bool Replace(const std::string& a, const std::string& b) override {
        if (Nemenny(b)) return false;
        const bool r = in_.Replace(a, b);
        Hlas("Replace " + Meno(a) + " " + Meno(b));
        return r;
    }
    bool Remove(const std::string& p) override {
        if (Nemenny(p)) return false;
        const bool r = in_.Remove(p);
        Hlas("Remove " + Meno(p));
        return r;
    }
};

const char kStaryRiadok[] = "01.06.2024  09:00:00;0905000000;Ján Novák;Firma;Port 1";

// One run of the monitor's serial side on a program folder: it starts as
// the program does (the calls an earlier run kept first, then polling) and
// mails each call slowly, as a mail server that answers late.
struct Beh : fake::VirtualTime {
    fake::TempDir dir;
    StdFileSystem disk;
    HlasenyDisk fs{disk};
    TPremenne P;
    FakePort port{timers};
    FakeView view;
    fake::TAktivneOkno okno;
    fake::TZvonec zvonec;
    TMriezka mriezka;
    Adapter adapter;
    std::vector<std::string> log;
    std::unique_ptr<THistoria> historia;
    std::unique_ptr<TUlozenaDavka> davka;
    std::unique_ptr<TCallRoutine> routine;
    std::unique_ptr<TAdapterLink> link;
    // Each change of a file and each command the adapter took, in order.
    std::vector<std::string> kroky;
    std::function<void()> poKroku;

    // priprav runs once the files are in place, before the start's own
    // steps, which already read them.
    Beh(const Adapter& a, const Subory& subory, const DateTime& start, const std::function<void(Beh&)>& priprav = {})
        : adapter(a) {
        clock.now = start;
        for (const auto& [meno, obsah] : subory) std::ofstream(dir / meno, std::ios::binary) << obsah;
        if (priprav) priprav(*this);
        P.CestaProgramu = dir.Dir();
        P.Config.COMdevice = a.model;
        P.Config.COMinterval = 2000;
        P.COMAktivny = true;
        P.Prepinace.notify = true;
        fs.krok = [this](const std::string& s) { Krok(s); };
        port.responder = [this](const std::string& cmd) {
            Replies r = adapter(cmd);
            Krok("port " + TrimRight(cmd));
            return r;
        };
        auto zapis = [this](const std::string& l) { log.push_back(l); };
        historia = std::make_unique<THistoria>(fs, pump, timers, clock, P.CestaProgramu, P.HistoriaObsadena, zapis);
        davka = std::make_unique<TUlozenaDavka>(fs, P.CestaProgramu, zapis);
        routine = std::make_unique<TCallRoutine>(P, mriezka, okno, zvonec, timers, clock);
        TCallHooks& k = routine->Hooks;
        k.ZapisLog = zapis;
        k.ZapisHistoriu = [this](const std::string& r) { ZapisHistoriuVolania(*historia, P, davka.get(), r); };
        k.OdosliNotifikaciu = [this](const std::string&) {
            Cakaj(pump, 3000, 10);
            return false;
        };
        link = std::make_unique<TAdapterLink>(
            P, port, timers, pump, clock, view, zapis,
            [this](const std::string& called, const std::string& calling) { routine->HALOHALO(called, calling); });
        link->Davka = davka.get();
        if (!startVCakani) {
            link->ZaznamenajUlozeneNeskor();
            link->ArmTimer100();
            return;
        }
        // The start is a wait, as the program's is, and its steps let
        // messages through for longer than a poll interval.
        const TCakanie cakanie;
        link->ZaznamenajUlozeneNeskor();
        link->ArmTimer100();
        Cakaj(pump, 3000, 10);
    }
    bool startVCakani = false;
    // A call from elsewhere (the network) comes in at ms and waits for its
    // mail, so that a poll cycle and its batch run inside its wait: the
    // routine takes the batch's calls after it.
    void InyHovor(uint32_t ms) {
        iny_ = timers.CreateTimer();
        iny_->SetInterval(ms);
        iny_->OnTimer = [this] {
            iny_->SetEnabled(false);
            P.Volanie.Datum = "12.06.2024";
            P.Volanie.Cas = "14:30:28";
            routine->HALOHALO("", kInyHovor);
        };
        iny_->SetEnabled(true);
    }
    static constexpr const char* kInyHovor = "0800999999";
    std::unique_ptr<ITimer> iny_;
    void Krok(const std::string& s) {
        kroky.push_back(s);
        if (poKroku) poKroku();
    }
    Subory Obsah() const {
        Subory s;
        for (const auto& e : std::filesystem::directory_iterator(dir.Dir())) {
            if (!e.is_regular_file()) continue;
            std::ifstream f(e.path(), std::ios::binary);
            s[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(f), {});
        }
        return s;
    }
    void Run(uint32_t ms) { timers.Advance(ms); }
    int Count(const std::string& cmd) const {
        return static_cast<int>(std::count(port.written.begin(), port.written.end(), cmd));
    }
    std::vector<std::string> Historia() {
        std::string t;
        disk.ReadAll(dir / kSuborHistorie, t);
        std::vector<std::string> r;
        SplitLines(t, r);
        return r;
    }
};

const DateTime kStart{2024, 6, 12, 14, 30, 27, 0};
// A batch of three calls, each mailed for 3 s, is over within this time,
// also behind another call.
const uint32_t kDavka = 2000 + 1000 + 4 * 3500;

// The history's lines of the adapter's calls, in order of their text.
std::vector<std::string> VolaniaAdaptera(std::vector<std::string> v) {
    v.erase(std::remove_if(v.begin(), v.end(),
                           [](const std::string& r) { return r.find(Beh::kInyHovor) != std::string::npos; }),
            v.end());
    std::sort(v.begin(), v.end());
    return v;
}

// A kill right after the file's update that announces a removal command,
// before the command goes out, is not taken: the two follow each other with
// nothing between.
bool OhlasujeOdstranenie(const std::vector<std::string>& kroky, size_t i) {
    return kroky[i] == std::string("Replace ") + kSuborDavky + ".tmp " + kSuborDavky && i + 1 < kroky.size() &&
           (kroky[i + 1] == "port AT&U2" || kroky[i + 1] == "port ATQP3C");
}

TEST(KeptBatch, AKillAtAnyStepOfABatchLosesAndDoublesNoCall) {
    struct Pripad {
        const char* model;
        bool zaInymHovorom;  // the batch is taken while another call waits
    } pripady[] = {{"TODOS", false}, {"ZYXELISDN", false}, {"ZYXELISDN2", false}, {"TODOS", true}};
    for (const Pripad& p : pripady) {
        const std::string model = p.model;
        const Subory pred = {{kSuborHistorie, std::string(kStaryRiadok) + "\r\n"}};
        // The batch without a kill: what the history must hold in the end.
        Beh cely(STromiVolaniami(model), pred, kStart);
        if (p.zaInymHovorom) cely.InyHovor(1900);
        cely.Run(kDavka);
        const std::vector<std::string> chcem = VolaniaAdaptera(cely.Historia());
        ASSERT_EQ(chcem.size(), 4u) << model;
        ASSERT_EQ(cely.Historia()[0], kStaryRiadok);
        ASSERT_TRUE(cely.adapter.log.empty()) << model;
        ASSERT_FALSE(cely.disk.Exists(cely.dir / kSuborDavky)) << model;
        const std::vector<std::string> kroky = cely.kroky;

        for (size_t smrt = 0; smrt < kroky.size(); ++smrt) {
            if (OhlasujeOdstranenie(kroky, smrt)) continue;
            const std::string kde = model + (p.zaInymHovorom ? " behind another call" : "") + ", killed after step " +
                                    std::to_string(smrt + 1) + " (" + kroky[smrt] + ")";
            Subory disk;
            Adapter adapter;
            {
                Beh prvy(STromiVolaniami(model), pred, kStart);
                if (p.zaInymHovorom) prvy.InyHovor(1900);
                bool mrtvy = false;
                prvy.poKroku = [&] {
                    if (mrtvy || prvy.kroky.size() != smrt + 1) return;
                    mrtvy = true;
                    disk = prvy.Obsah();
                    adapter = prvy.adapter;
                };
                prvy.Run(kDavka);
                ASSERT_TRUE(mrtvy) << kde;
            }
            adapter.cursor = 0;
            Beh druhy(adapter, disk, kStart);
            // Everything kept is recorded before the adapter is polled again.
            bool polovane = false, ulozene = false;
            druhy.poKroku = [&] {
                if (polovane || druhy.kroky.back().rfind("port ", 0) != 0) return;
                polovane = true;
                ulozene = druhy.disk.Exists(druhy.dir / kSuborDavky);
            };
            druhy.Run(2 * kDavka);
            EXPECT_TRUE(polovane && !ulozene) << kde;
            EXPECT_EQ(VolaniaAdaptera(druhy.Historia()), chcem) << kde;
            EXPECT_EQ(druhy.Historia()[0], kStaryRiadok) << kde;
            EXPECT_TRUE(druhy.adapter.log.empty()) << kde;
            EXPECT_FALSE(druhy.disk.Exists(druhy.dir / kSuborDavky)) << kde;
        }
    }
}

// A ZyXEL record has no time of its own: it carries the time it was read,
// also when it is recorded only after a restart an hour later.
TEST(KeptBatch, ARecordRecordedAfterARestartCarriesTheTimeItWasRead) {
    Subory disk;
    {
        Beh prvy(STromiVolaniami("ZYXELISDN2"), {}, kStart);
        // Killed while the first call waits for its mail.
        prvy.poKroku = [&] {
            if (disk.empty() && prvy.Historia().size() == 1 && prvy.kroky.back().rfind("Replace", 0) == 0)
                disk = prvy.Obsah();
        };
        prvy.Run(kDavka);
        ASSERT_FALSE(disk.empty());
    }
    DateTime neskor = kStart;
    neskor.Hour += 1;
    Beh druhy(Adapter{"ZYXELISDN2", {}}, disk, neskor);
    druhy.Run(kDavka);
    // Read at 14:30:29 (the reply 30 ms after the poll two seconds in).
    EXPECT_EQ(druhy.Historia(), (std::vector<std::string>{"12.06.2024  14:30:29;0905333333;;;Port A",
                                                           "12.06.2024  14:30:29;0905222222;;;Port B",
                                                           "12.06.2024  14:30:29;0905111111;;;Port A"}));
    EXPECT_FALSE(druhy.disk.Exists(druhy.dir / kSuborDavky));
}

// A file that is not what the program writes costs only itself: its
// readable calls are recorded, the file is kept aside as it was, the
// history keeps its lines, and the log says what happened.
TEST(KeptBatch, ABrokenOrForeignFileCostsOnlyItself) {
    const std::string hlavicka = "VESTRIX-DAVKA 1\r\nvestrix.hst=0\r\n";
    const std::string dobry = "12.06.2024;10:01:00;Port 1;0905111111;1\r\n";
    struct Pripad {
        const char* co;
        std::string obsah;
        std::vector<std::string> zaznamenane;
    } pripady[] = {
        {"empty", "", {}},
        {"foreign text", "Toto je iný súbor;;;;\r\n12.06.2024;10:01:00;Port 1;0905111111;1\r\n", {}},
        {"binary", std::string("\0\xff\x01VESTRIX\r\n\0\0", 14), {}},
        {"no size of the history", "VESTRIX-DAVKA 1\r\n" + dobry, {}},
        {"a size no history has", "VESTRIX-DAVKA 1\r\nvestrix.hst=9999999999999999999\r\n" + dobry, {}},
        {"a line of four fields", hlavicka + "12.06.2024;10:00:00;Port 2;1\r\n" + dobry,
         {"12.06.2024  10:01:00;0905111111;;;Port 1"}},
        {"a bad escape", hlavicka + "12.06.2024;10:00:00;Port 2;09%Z1;0\r\n" + dobry,
         {"12.06.2024  10:01:00;0905111111;;;Port 1"}},
        {"too large", hlavicka + std::string(2 << 20, 'x'), {}},
    };
    for (const Pripad& p : pripady) {
        Beh b(Adapter{"TODOS", {}}, {{kSuborDavky, p.obsah}, {kSuborHistorie, std::string(kStaryRiadok) + "\r\n"}},
              kStart);
        b.Run(100);
        std::vector<std::string> chcem = {kStaryRiadok};
        chcem.insert(chcem.end(), p.zaznamenane.begin(), p.zaznamenane.end());
        EXPECT_EQ(b.Historia(), chcem) << p.co;
        const Subory s = b.Obsah();
        EXPECT_EQ(s.count(kSuborDavky), 0u) << p.co;
        ASSERT_EQ(s.count(std::string(kSuborDavky) + ".bad"), 1u) << p.co;
        EXPECT_EQ(s.at(std::string(kSuborDavky) + ".bad"), p.obsah) << p.co;
        EXPECT_NE(std::find(b.log.begin(), b.log.end(), "Poškodený súbor vestrix.dav odložený ako vestrix.dav.bad"),
                  b.log.end())
            << p.co;
        // Polling goes on.
        b.Run(2100);
        EXPECT_EQ(b.Count("ATE0&K3&U0\r\n"), 1) << p.co;
    }
}

// A damaged file is kept aside before what could be read of it is written
// anew: a kill at any step of that costs none of its readable calls, and
// each is recorded once.
TEST(KeptBatch, AKillWhileADamagedFileIsKeptAsideLosesNoReadableCall) {
    const std::string obsah =
        "VESTRIX-DAVKA 1\r\nvestrix.hst=0\r\n12.06.2024;10:00:00;Port 2;1\r\n12.06.2024;10:01:00;Port 1;0905111111;1\r\n";
    const Subory pred = {{kSuborDavky, obsah}, {kSuborHistorie, std::string(kStaryRiadok) + "\r\n"}};
    const std::vector<std::string> chcem = {kStaryRiadok, "12.06.2024  10:01:00;0905111111;;;Port 1"};
    Beh cely(Adapter{"TODOS", {}}, pred, kStart);
    cely.Run(kDavka);
    ASSERT_EQ(cely.Historia(), chcem);
    for (size_t smrt = 0; smrt < cely.kroky.size(); ++smrt) {
        const std::string kde = "killed after step " + std::to_string(smrt + 1) + " (" + cely.kroky[smrt] + ")";
        Subory disk;
        {
            Beh prvy(Adapter{"TODOS", {}}, pred, kStart, [&](Beh& b) {
                b.poKroku = [&] {
                    if (disk.empty() && b.kroky.size() == smrt + 1) disk = b.Obsah();
                };
            });
            prvy.Run(kDavka);
            ASSERT_FALSE(disk.empty()) << kde;
        }
        Beh druhy(Adapter{"TODOS", {}}, disk, kStart);
        druhy.Run(kDavka);
        EXPECT_EQ(druhy.Historia(), chcem) << kde;
        const Subory s = druhy.Obsah();
        EXPECT_EQ(s.count(kSuborDavky), 0u) << kde;
        EXPECT_EQ(s.count(std::string(kSuborDavky) + ".bad") ? s.at(std::string(kSuborDavky) + ".bad") : "", obsah)
            << kde;
    }
}

// A file that cannot be read, or a damaged one that cannot be kept aside,
// may be the only record of calls gone from the adapter: it stays byte for
// byte, and the calls of the run go on as they would without the file.
TEST(KeptBatch, AFileThatCannotBeReadOrKeptAsideStaysAsItWas) {
    const std::string hlavicka = "VESTRIX-DAVKA 1\r\nvestrix.hst=0\r\n";
    const std::string dobry = "12.06.2024;10:01:00;Port 1;0905111111;1\r\n";
    struct Pripad {
        const char* co;
        std::string obsah;
        bool necitatelny;
        const char* hlasenie;
    } pripady[] = {
        {"unreadable", hlavicka + dobry, true, "Súbor vestrix.dav sa nedá prečítať"},
        {"damaged, with no room aside", hlavicka + "12.06.2024;10:00:00;Port 2;1\r\n" + dobry, false,
         "Poškodený súbor vestrix.dav sa nedá odložiť"},
    };
    for (const Pripad& p : pripady) {
        Beh b(STromiVolaniami("TODOS"), {{kSuborDavky, p.obsah}}, kStart, [&](Beh& b) {
            // Where the damaged file would go stands a folder that is not empty.
            std::filesystem::create_directories(std::filesystem::path(b.dir / (std::string(kSuborDavky) + ".bad")) / "x");
            b.fs.necitatelny = p.necitatelny;
        });
        b.Run(kDavka);
        EXPECT_EQ(b.Obsah()[kSuborDavky], p.obsah) << p.co;
        EXPECT_EQ(VolaniaAdaptera(b.Historia()),
                  (std::vector<std::string>{"12.06.2024  10:01:00;0905111111;;;Port 1",
                                            "12.06.2024  10:03:00;0905222222;;;Port 2",
                                            "12.06.2024  10:05:00;0905333333;;;Port 1"}))
            << p.co;
        EXPECT_TRUE(b.adapter.log.empty()) << p.co;
        EXPECT_NE(std::find(b.log.begin(), b.log.end(), p.hlasenie), b.log.end()) << p.co;
        auto chyba = [](const std::string& l) { return l.rfind("Nepodarilo sa zapísať do vestrix.dav", 0) == 0; };
        EXPECT_EQ(std::count_if(b.log.begin(), b.log.end(), chyba), 1) << p.co;
    }
}

// A folder where the file cannot be written costs the calls nothing: the
// batch goes on as it would without the file, and the log says so once.
TEST(KeptBatch, AFileThatCannotBeWrittenCostsTheCallsNothing) {
    for (const char* model : {"TODOS", "ZYXELISDN"}) {
        Beh b(STromiVolaniami(model), {}, kStart);
        b.fs.plny = true;
        b.Run(kDavka);
        EXPECT_EQ(b.Historia().size(), 3u) << model;
        EXPECT_TRUE(b.adapter.log.empty()) << model;
        auto chyba = [](const std::string& l) { return l.rfind("Nepodarilo sa zapísať do vestrix.dav", 0) == 0; };
        EXPECT_EQ(std::count_if(b.log.begin(), b.log.end(), chyba), 1) << model;
        EXPECT_FALSE(b.disk.Exists(b.dir / kSuborDavky)) << model;
    }
}

// How often each of the three calls of STromiVolaniami stands in a history.
std::vector<int> Vyskyty(const std::vector<std::string>& historia) {
    std::vector<int> n;
    for (const char* cislo : {";0905111111;", ";0905222222;", ";0905333333;"})
        n.push_back(static_cast<int>(std::count_if(historia.begin(), historia.end(), [cislo](const std::string& r) {
            return r.find(cislo) != std::string::npos;
        })));
    return n;
}

bool MaRiadok(const std::vector<std::string>& log, const std::string& riadok) {
    return std::find(log.begin(), log.end(), riadok) != log.end();
}

// A clearing command that cannot be written leaves the listing in the
// adapter, and the next cycle reads it again: none of its calls is passed
// on or stays kept meanwhile, and the next cycle passes each once. A write
// cut short after its carriage return did reach the adapter.
TEST(KeptBatch, AListingWhoseClearingCommandFailsIsPassedOnByTheNextCycleOnly) {
    struct Pripad {
        const char* model;
        int bajtov;  // of "ATQP3C\r\n" the port takes the first time (-1: the write fails)
        bool zlyhal;
    } pripady[] = {{"ZYXELISDN", -1, true}, {"ZYXELISDN2", -1, true}, {"ZYXELISDN", 5, true},
                   {"ZYXELISDN2", 5, true}, {"ZYXELISDN", 7, false}, {"ZYXELISDN2", 7, false}};
    for (const Pripad& p : pripady) {
        const std::string kde = std::string(p.model) + ", " + std::to_string(p.bajtov) + " bytes written";
        Beh b(STromiVolaniami(p.model), {}, kStart);
        bool prvy = true;
        b.port.writeBytes = [&](const std::string& c) {
            if (c != "ATQP3C\r\n" || !prvy) return static_cast<int>(c.size());
            prvy = false;
            return p.bajtov;
        };
        b.Run(2000 + 500);
        if (p.zlyhal) {
            EXPECT_TRUE(b.Historia().empty()) << kde;
            EXPECT_FALSE(b.disk.Exists(b.dir / kSuborDavky)) << kde;
            EXPECT_EQ(b.adapter.log.size(), 3u) << kde;
        }
        b.Run(2 * kDavka);
        EXPECT_EQ(Vyskyty(b.Historia()), (std::vector<int>{1, 1, 1})) << kde;
        EXPECT_EQ(b.Historia().size(), 3u) << kde;
        EXPECT_TRUE(b.adapter.log.empty()) << kde;
        EXPECT_FALSE(b.disk.Exists(b.dir / kSuborDavky)) << kde;
        EXPECT_EQ(MaRiadok(b.log, "Chyba pri odosielaní príkazu na COM - ATQP3C"), p.zlyhal) << kde;
    }
}

// The same for a TODOS entry whose removal command cannot be written: it
// stays in the adapter and is passed on by the next cycle, once; the
// entries removed before it are passed on at once.
TEST(KeptBatch, AnEntryWhoseRemovalCommandFailsIsPassedOnByTheNextCycleOnly) {
    struct Pripad {
        int bajtov;  // of the second "AT&U2\r\n" the port takes (-1: the write fails)
        bool zlyhal;
    } pripady[] = {{-1, true}, {4, true}, {5, true}, {6, false}};
    for (const Pripad& p : pripady) {
        const std::string kde = std::to_string(p.bajtov) + " bytes written";
        Beh b(STromiVolaniami("TODOS"), {}, kStart);
        int u2 = 0;
        b.port.writeBytes = [&](const std::string& c) {
            if (c == "AT&U2\r\n" && ++u2 == 2) return p.bajtov;
            return static_cast<int>(c.size());
        };
        b.Run(2000 + 1000);
        if (p.zlyhal) {
            // The first cycle removed and passes the newest entry alone.
            EXPECT_EQ(b.adapter.log.size(), 2u) << kde;
            EXPECT_EQ(b.Count("AT&U2\r\n"), 1) << kde;
        }
        b.Run(2 * kDavka);
        EXPECT_EQ(Vyskyty(b.Historia()), (std::vector<int>{1, 1, 1})) << kde;
        EXPECT_EQ(b.Historia().size(), 3u) << kde;
        EXPECT_TRUE(b.adapter.log.empty()) << kde;
        EXPECT_FALSE(b.disk.Exists(b.dir / kSuborDavky)) << kde;
        EXPECT_EQ(MaRiadok(b.log, "Chyba pri odosielaní príkazu na COM - AT&U2"), p.zlyhal) << kde;
    }
}

// A kept file that can be read but no longer rewritten (nor removed) keeps
// the calls it held after they were recorded: no later start records them
// again, however much the history grew meanwhile, and the file stays as it
// was.
TEST(KeptBatch, ACallAlreadyRecordedIsNotRecordedAgainWhenTheFileCannotBeRewritten) {
    const std::string historia = std::string(kStaryRiadok) + "\r\n";
    const std::string dav = "VESTRIX-DAVKA 1\r\nvestrix.hst=" + std::to_string(historia.size()) +
                            "\r\n12.06.2024;10:01:00;Port 1;0905111111;0\r\n"
                            "12.06.2024;10:03:00;Port 2;0905222222;0\r\n"
                            "12.06.2024;10:05:00;Port 1;0905333333;1\r\n";
    Subory disk = {{kSuborDavky, dav}, {kSuborHistorie, historia}};
    for (int start = 1; start <= 4; ++start) {
        Beh b(Adapter{"TODOS", {}}, disk, kStart, [](Beh& b) { b.fs.nemenny = true; });
        b.Run(kDavka);
        EXPECT_EQ(Vyskyty(b.Historia()), (std::vector<int>{1, 1, 1})) << "start " << start;
        EXPECT_EQ(b.Historia()[0], kStaryRiadok) << "start " << start;
        disk = b.Obsah();
        EXPECT_EQ(disk[kSuborDavky], dav) << "start " << start;
        // Other calls meanwhile: tens of kilobytes of history, more each time.
        for (int i = 0; i < 2000 * start; ++i)
            disk[kSuborHistorie] += "13.06.2024  08:00:00;0900" + std::to_string(100000 + i) + ";;;Port 1\r\n";
    }
}

// The calls an earlier run kept are handed over from the loop once the
// start has returned (the program shows its main window in between), never
// from a pass over messages that a step of the start makes; no poll comes
// before them.
TEST(KeptBatch, KeptCallsAreRecordedOnceTheStartHasReturned) {
    fake::FakeSlucka slucka;
    const Subory disk = {
        {kSuborDavky, "VESTRIX-DAVKA 1\r\nvestrix.hst=0\r\n12.06.2024;10:01:00;Port 1;0905111111;1\r\n"}};
    Beh b(Adapter{"TODOS", {}}, disk, kStart, [](Beh& b) { b.startVCakani = true; });
    EXPECT_TRUE(b.Historia().empty());
    EXPECT_TRUE(b.port.written.empty());
    // The loop runs.
    slucka.Bez();
    const std::vector<std::string> chcem = {"12.06.2024  10:01:00;0905111111;;;Port 1"};
    EXPECT_EQ(b.Historia(), chcem);
    EXPECT_TRUE(b.port.written.empty());
    EXPECT_FALSE(b.disk.Exists(b.dir / kSuborDavky));
    // Polling follows.
    b.Run(kDavka);
    EXPECT_GE(b.Count("ATE0&K3&U0\r\n"), 1);
    EXPECT_EQ(b.Historia(), chcem);
}

// What is kept reads back as it was handed over, whatever bytes an adapter
// put into a field; the file goes once nothing is left in it.
TEST(KeptBatch, FieldsReadBackAsTheyWereKept) {
    fake::TempDir dir;
    StdFileSystem fs;
    const std::string cesta = dir.Dir();
    std::vector<std::string> log;
    auto zapis = [&](const std::string& l) { log.push_back(l); };
    std::vector<TVolanieZAdaptera> davka(3);
    davka[0] = {"Port 1", "09;05%41\x01\x7f", "12.06.2024", "10:01:00", false, "", 0, ""};
    davka[1] = {"", "x", "--.06.2024", "10:02:00", false, "Zo ZyXEL LCD vyčítaný nesprávny dátum", 0, ""};
    davka[2] = {"Port A;B", "Číslo 0905", "12.06.2024", "??:??:??", true, "", 0, ""};
    {
        TUlozenaDavka d(fs, cesta, zapis);
        d.ZacniDavku();
        ASSERT_TRUE(d.UlozDavku(davka));
    }
    TUlozenaDavka d(fs, cesta, zapis);
    const std::vector<TVolanieZAdaptera> zvysok = d.Zvysok();
    ASSERT_EQ(zvysok.size(), 2u);  // the entry not handed over is not kept
    for (size_t i = 0; i < 2; ++i) {
        const TVolanieZAdaptera& a = zvysok[i];
        const TVolanieZAdaptera& b = davka[i == 0 ? 0 : 2];
        EXPECT_EQ(a.Volane, b.Volane);
        EXPECT_EQ(a.Volajuce, b.Volajuce);
        EXPECT_EQ(a.Datum, b.Datum);
        EXPECT_EQ(a.Cas, b.Cas);
        EXPECT_EQ(a.Posledny, b.Posledny);
    }
    // The routine stores a ";" as a blank: that is the call.
    TVolanie v{"09 05%41\x01\x7f", "Port 1", "", "", "12.06.2024", "10:01:00"};
    d.Zaznamenane(v);
    EXPECT_EQ(d.Zvysok().size(), 1u);
    v = TVolanie{"Číslo 0905", "Port A B", "Meno", "Firma", "12.06.2024", "??:??:??"};
    d.Zaznamenane(v);
    EXPECT_TRUE(d.Zvysok().empty());
    EXPECT_FALSE(fs.Exists(cesta + kSuborDavky));
    EXPECT_TRUE(log.empty());
}

// After the session's end no poll cycle starts: a cycle still awaiting a
// reply is dropped with nothing taken from the adapter, a batch clearing
// the adapter's log stops clearing, and a batch being handed over ends its
// calls but is not followed by another cycle.
TEST(SessionEnd, NoPollCycleStartsAfterIt) {
    struct Pripad {
        const char* kedy;
        std::function<void(LinkRig&)> koniec;  // arranges when the session ends
        std::vector<std::string> prikazy;      // what the adapter got in the end
        size_t volania, zostava;               // calls handed over, entries left in the adapter
    } pripady[] = {
        {"between two cycles", [](LinkRig& r) { r.Run(1500); r.link->Zastav(); }, {}, 0, 2},
        {"while a cycle awaits a reply",
         [](LinkRig& r) {
             r.Run(2010);
             r.link->Zastav();
         },
         {"ATE0&K3&U0\r\n"}, 0, 2},
        {"while the adapter's log is cleared",
         [](LinkRig& r) {
             r.pump.onProcess = [&r] {
                 if (r.Count("AT&U2\r\n") == 1) r.link->Zastav();
             };
         },
         {"ATE0&K3&U0\r\n", "AT&K3&U1\r\n", "AT&K3&U1\r\n", "AT&U2\r\n"}, 1, 1},
        {"inside a call of a batch",
         [](LinkRig& r) { r.duringCall = [&r] { r.link->Zastav(); }; },
         {"ATE0&K3&U0\r\n", "AT&K3&U1\r\n", "AT&K3&U1\r\n", "AT&U2\r\n", "AT&U2\r\n"}, 2, 0},
    };
    for (const Pripad& p : pripady) {
        LinkRig r("TODOS");
        TodosAdapter a;
        a.log = {TodosEntry("01", "06121001", "2"), TodosEntry("01", "06121000", "1")};
        r.port.responder = [&a](const std::string& c) { return a(c); };
        p.koniec(r);
        r.Run(30000);
        EXPECT_EQ(r.port.written, p.prikazy) << p.kedy;
        EXPECT_EQ(r.calls.size(), p.volania) << p.kedy;
        EXPECT_EQ(a.log.size(), p.zostava) << p.kedy;
        EXPECT_FALSE(r.link->Timer100().Enabled()) << p.kedy;
    }
}

}  // namespace
}  // namespace vx::test
