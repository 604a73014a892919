#include "monitor/core/nastavcom.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "base/errors.h"
#include "base/pascal.h"
#include "base/testing/fakes.h"

using namespace vx;

namespace {

struct View : ISourceView {
    std::map<SourceItem, bool> shown;
    std::vector<std::string> icons;
    void Show(SourceItem i, bool v) override { shown[i] = v; }
    void ZmenIkonu(const std::string& s) override { icons.push_back(s); }
    bool Is(SourceItem i) { return shown.count(i) && shown[i]; }
};

struct Linkor : ILinkorBinding {
    bool registered = false;
    bool canRegister = true;
    std::vector<std::string> calls;
    std::map<std::string, int> props;
    bool AppIsRegistered() override { return registered; }
    void StartCapi() override {
        calls.push_back("StartCapi");
        if (!canRegister) throw Exception("Unsupported CAPI DLL!");
        registered = true;
    }
    void StopCapi() override {
        calls.push_back("StopCapi");
        registered = false;
    }
    void SetVoiceMailPlayFormat(int v) override { props["VoiceMailPlayFormat"] = v; }
    void SetVoiceMailRecordFormat(int v) override { props["VoiceMailRecordFormat"] = v; }
    void SetAudioFormat(int v) override { props["AudioFormat"] = v; }
    void SetPhoneConversation(bool v) override { props["PhoneConversation"] = v ? 1 : 0; }
};

// A new port moves a listening server at once, as the Winsock server does;
// a port another program holds is refused, and the server stays where it was.
struct Udp : IUdpServerControl {
    bool active = false;
    int port = 0, listeningOn = 0;
    std::set<int> held;  // ports another program holds
    bool Active() const override { return active; }
    int Port() const override { return active ? listeningOn : 0; }
    void SetActive(bool on) override {
        if (on && !active) {
            if (held.count(port)) throw Exception(kObsadeny);
            listeningOn = port;
        }
        active = on;
    }
    void SetPort(int p) override {
        if (active && p != listeningOn) {
            if (held.count(p)) throw Exception(kObsadeny);
            listeningOn = p;
        }
        port = p;
    }
    static constexpr const char* kObsadeny = "Could not bind socket. Address and port are already in use.";
};

struct Comm : ISerialPortControl {
    int closes = 0, baud = 0;
    std::string name;
    void Close() override { ++closes; }
    void SetBaudRate(int b) override { baud = b; }
    void SetDeviceName(const std::string& n) override { name = n; }
};

struct Fixture : ::testing::Test, fake::VirtualTime {
    std::unique_ptr<ITimer> timer100 = timers.CreateTimer();
    TPremenne p;
    View view;
    Linkor linkor;
    Udp udp;
    std::vector<std::string> log;
    TPocuvanieLAN lan{udp, timers, view, [this](const std::string& s) { log.push_back(s); }};
    Comm comm;
    void Source(bool capi, bool com, bool net) {
        p.Config.isCAPI = capi;
        p.Config.isCOM = com;
        p.Config.isnet = net;
    }
    void Run() {
        NastavComContext c{p, view, &linkor, lan, comm, *timer100, pump};
        NastavCOM(c);
    }
};

}  // namespace

TEST_F(Fixture, ControlSourceRegistersOnce) {
    Source(true, false, false);
    Run();
    EXPECT_TRUE(view.Is(SourceItem::swCAPION));
    EXPECT_FALSE(view.Is(SourceItem::swCAPIOFF));
    EXPECT_FALSE(view.Is(SourceItem::Zavolat));
    EXPECT_FALSE(view.Is(SourceItem::pumDeaktivuj));
    EXPECT_EQ(view.icons.back(), "ON");
    EXPECT_EQ(linkor.props["PhoneConversation"], 0);
    EXPECT_EQ(linkor.props["AudioFormat"], 0);
    Run();  // already registered: no second StartCapi
    EXPECT_EQ(linkor.calls, std::vector<std::string>{"StartCapi"});
}

TEST_F(Fixture, ControlThatCannotRegisterShowsOff) {
    Source(true, false, false);
    linkor.canRegister = false;
    Run();
    EXPECT_TRUE(view.Is(SourceItem::swCAPIOFF));
    EXPECT_FALSE(view.Is(SourceItem::swCAPION));
    EXPECT_EQ(view.icons.back(), "OFF");
}

TEST_F(Fixture, SerialSourceArmsPollingAtTheConfiguredSpeed) {
    Source(false, true, false);
    p.Config.COMdevice = "TODOS";
    p.Config.COMport = "Com5";
    p.Config.COMbaudrate = "br9600";
    p.Config.COMinterval = 2000;
    linkor.registered = true;
    Run();
    EXPECT_EQ(linkor.calls, std::vector<std::string>{"StopCapi"});
    EXPECT_TRUE(view.Is(SourceItem::pumDeaktivuj));
    EXPECT_TRUE(view.Is(SourceItem::Zavolat));
    EXPECT_TRUE(view.Is(SourceItem::swCOMON));
    EXPECT_EQ(comm.closes, 1);
    EXPECT_EQ(comm.baud, 115200);
    EXPECT_EQ(comm.name, "Com5");
    EXPECT_TRUE(p.COMAktivny);
    EXPECT_TRUE(timer100->Enabled());
    EXPECT_EQ(timer100->Interval(), 2000u);
    EXPECT_GE(pump.processed, 50);  // the half-second wait lets messages through
}

TEST_F(Fixture, BaudRates) {
    EXPECT_EQ(BaudRateFromConfig("br38400"), 38400);
    EXPECT_EQ(BaudRateFromConfig("br57600"), 57600);
    EXPECT_EQ(BaudRateFromConfig("br115200"), 115200);
    EXPECT_EQ(BaudRateFromConfig("BR57600"), 115200);
}

TEST_F(Fixture, ZyxelHidesDialEntry) {
    Source(false, true, false);
    p.Config.COMdevice = "ZYXELISDN";
    Run();
    EXPECT_TRUE(view.Is(SourceItem::pumDeaktivuj));
    EXPECT_FALSE(view.Is(SourceItem::Zavolat));
}

// A save with a new port while the LAN source listens: the source listens
// on the saved port from then on, not on the old one until a restart.
TEST_F(Fixture, LanSourceListensOnTheSavedPortAtOnce) {
    Source(false, false, true);
    p.Config.UDPserverport = "8888";
    Run();
    EXPECT_TRUE(view.Is(SourceItem::swLAN));
    EXPECT_TRUE(udp.active);
    EXPECT_EQ(udp.listeningOn, 8888);
    p.Config.UDPserverport = "9999";
    Run();
    EXPECT_TRUE(udp.active);
    EXPECT_EQ(udp.listeningOn, 9999);
}

// A port that is no port (vestrix.ini edited by hand) costs the LAN source
// alone: the server is not started, never on a port the system would pick
// for 0, and the error names the key. Everything else of the switch is done;
// the LAN indicator and the tray icon show that no call can come.
TEST_F(Fixture, LanPortThatIsNoPortLeavesTheServerStoppedAndNamesTheKey) {
    const std::pair<const char*, const char*> pripady[] = {
        {"88x", "'88x' is not a valid integer value\r\nvestrix.ini: UDPserverport"},
        {"", "'' is not a valid integer value\r\nvestrix.ini: UDPserverport"},
        {"0", "'0' is not a valid port number (1-65535)\r\nvestrix.ini: UDPserverport"},
        {"-1", "'-1' is not a valid port number (1-65535)\r\nvestrix.ini: UDPserverport"},
        {"70000", "'70000' is not a valid port number (1-65535)\r\nvestrix.ini: UDPserverport"},
        {"65536", "'65536' is not a valid port number (1-65535)\r\nvestrix.ini: UDPserverport"},
    };
    for (const auto& [port, sprava] : pripady) {
        SCOPED_TRACE(port);
        udp = Udp();
        view = View();
        linkor.registered = true;
        Source(false, false, true);
        p.Config.UDPserverport = port;
        try {
            Run();
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), sprava);
        }
        EXPECT_FALSE(view.Is(SourceItem::swLAN));
        EXPECT_EQ(view.icons.back(), "OFF");
        EXPECT_FALSE(linkor.registered);
        EXPECT_FALSE(udp.active);
        EXPECT_EQ(udp.listeningOn, 0);
        EXPECT_EQ(lan.Skusany(), 0) << "nothing to try again";
    }
    // The bounds themselves are ports.
    for (const char* port : {"1", "65535"}) {
        udp = Udp();
        p.Config.UDPserverport = port;
        EXPECT_NO_THROW(Run());
        EXPECT_TRUE(udp.active);
        EXPECT_EQ(udp.listeningOn, StrToInt(port));
    }
}

TEST_F(Fixture, ControlAndLanBothSetEndsListeningOnLan) {
    Source(true, false, true);
    Run();
    EXPECT_EQ(linkor.calls, (std::vector<std::string>{"StartCapi", "StopCapi"}));
    EXPECT_TRUE(udp.active);
    EXPECT_FALSE(view.Is(SourceItem::swCAPION));
}

TEST_F(Fixture, NoSourceOnlyChangesIconAndDialEntry) {
    Source(false, false, false);
    p.COMAktivny = true;
    Run();
    EXPECT_EQ(view.icons, std::vector<std::string>{"ON"});
    EXPECT_EQ(view.shown.size(), 1u);
    EXPECT_TRUE(p.COMAktivny);
}

// ------------------------------------------------------------ a port another program holds

const std::string kObsadeny8888 = "Port UDP 8888 je obsadený, ďalší pokus o chvíľu";
const std::string kPocuva8888 = "Počúvanie na porte UDP 8888";

// The start finds the port held (a copy of the monitor still ending): the
// error goes to the start's message, the log says so once, and the
// indicators show that no call can come. The port is tried again on the
// timer without a further line, and taken as soon as it is free.
TEST_F(Fixture, APortHeldAtTheStartIsTakenAsSoonAsItIsFree) {
    Source(false, false, true);
    p.Config.UDPserverport = "8888";
    udp.held = {8888};
    try {
        Run();
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Udp::kObsadeny);
    }
    EXPECT_FALSE(udp.active);
    EXPECT_FALSE(view.Is(SourceItem::swLAN));
    EXPECT_EQ(view.icons.back(), "OFF");
    EXPECT_EQ(log, std::vector<std::string>{kObsadeny8888});
    EXPECT_EQ(lan.Skusany(), 8888);

    timers.Advance(5 * TPocuvanieLAN::kOpakovanieMs);
    EXPECT_FALSE(udp.active);
    EXPECT_EQ(log, std::vector<std::string>{kObsadeny8888}) << "the failure is logged once";

    udp.held.clear();
    timers.Advance(TPocuvanieLAN::kOpakovanieMs);
    EXPECT_TRUE(udp.active);
    EXPECT_EQ(udp.listeningOn, 8888);
    EXPECT_TRUE(view.Is(SourceItem::swLAN));
    EXPECT_EQ(view.icons.back(), "ON");
    EXPECT_EQ(log, (std::vector<std::string>{kObsadeny8888, kPocuva8888}));
    EXPECT_EQ(lan.Skusany(), 0);
    timers.Advance(5 * TPocuvanieLAN::kOpakovanieMs);
    EXPECT_EQ(log.size(), 2u);
}

// A save to a port another program holds: the error goes to the save, the
// calls keep coming on the old port, indicators as they were, and the
// server moves as soon as the new port is free.
TEST_F(Fixture, ASaveToAHeldPortKeepsTheOldPortUntilTheNewOneIsFree) {
    Source(false, false, true);
    p.Config.UDPserverport = "8888";
    Run();
    EXPECT_EQ(log, std::vector<std::string>{kPocuva8888});
    udp.held = {9999};
    p.Config.UDPserverport = "9999";
    const size_t ikony = view.icons.size();
    EXPECT_THROW(Run(), Exception);
    EXPECT_TRUE(udp.active);
    EXPECT_EQ(udp.listeningOn, 8888);
    EXPECT_TRUE(view.Is(SourceItem::swLAN));
    EXPECT_EQ(view.icons.back(), "ON");
    // The same port saved again: the error again, no second line.
    EXPECT_THROW(Run(), Exception);
    timers.Advance(3 * TPocuvanieLAN::kOpakovanieMs);
    EXPECT_EQ(udp.listeningOn, 8888);
    const std::vector<std::string> pred = {kPocuva8888, "Port UDP 9999 je obsadený, ďalší pokus o chvíľu"};
    EXPECT_EQ(log, pred);

    udp.held.clear();
    timers.Advance(TPocuvanieLAN::kOpakovanieMs);
    EXPECT_EQ(udp.listeningOn, 9999);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log.back(), "Počúvanie na porte UDP 9999");
    EXPECT_TRUE(view.Is(SourceItem::swLAN));
    for (size_t i = ikony; i < view.icons.size(); ++i) EXPECT_EQ(view.icons[i], "ON") << "it never stopped listening";
    // A save that changes nothing starts nothing anew.
    Run();
    EXPECT_EQ(log.size(), 3u);
}

// Trying again stops when another source is chosen or another port is
// configured: freeing the held port then changes nothing.
TEST_F(Fixture, TryingAgainStopsWithAnotherSourceOrAnotherPort) {
    struct Pripad {
        const char* popis;
        std::function<void(Fixture&)> zmena;
        bool pocuva;     // the server listens afterwards
        int port;        // on this port
        int skusany;     // the port tried again afterwards
        size_t riadkov;  // log lines after the held port's
    } pripady[] = {
        {"the control", [](Fixture& f) { f.Source(true, false, false); }, false, 0, 0, 0},
        {"the adapter", [](Fixture& f) { f.Source(false, true, false); }, false, 0, 0, 0},
        {"a free port", [](Fixture& f) { f.p.Config.UDPserverport = "7777"; }, true, 7777, 0, 1},
        {"another held port",
         [](Fixture& f) {
             f.udp.held.insert(7777);
             f.p.Config.UDPserverport = "7777";
         },
         false, 0, 7777, 1},
        {"a port that is no port", [](Fixture& f) { f.p.Config.UDPserverport = "x"; }, false, 0, 0, 0},
    };
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.popis);
        udp = Udp();
        log.clear();
        Source(false, false, true);
        p.Config.UDPserverport = "8888";
        udp.held = {8888};
        EXPECT_THROW(Run(), Exception);
        c.zmena(*this);
        try {
            Run();
        } catch (const Exception&) {
        }
        udp.held.erase(8888);
        timers.Advance(3 * TPocuvanieLAN::kOpakovanieMs);
        EXPECT_EQ(udp.active, c.pocuva);
        EXPECT_EQ(udp.Port(), c.port);
        EXPECT_EQ(lan.Skusany(), c.skusany);
        ASSERT_EQ(log.size(), 1 + c.riadkov);
        EXPECT_EQ(log[0], kObsadeny8888);
        for (const std::string& l : log) EXPECT_NE(l, kPocuva8888);
    }
}
