// NastavCOM: switches the configured call source on and the other two off,
// with the source indicator, the tray icon and the menu items that go with it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/pump.h"
#include "monitor/core/premenne.h"

namespace vx {

// The parts of the main window that a change of source shows or hides.
enum class SourceItem {
    Zavolat,        // dial entry of the grid menu
    pumAktivuj,
    pumDeaktivuj,
    N3,             // separator above the polling entries
    swLAN,
    swCOMON,
    swCOMOFF,
    swCAPION,
    swCAPIOFF,
};

class ISourceView {
public:
    virtual ~ISourceView() = default;
    virtual void Show(SourceItem item, bool visible) = 0;
    virtual void ZmenIkonu(const std::string& state) = 0;
};

// The embedded telephony control as the monitor uses it. Each member may
// throw; NastavCOM swallows what the source switch must survive.
class ILinkorBinding {
public:
    virtual ~ILinkorBinding() = default;
    virtual bool AppIsRegistered() = 0;
    virtual void StartCapi() = 0;
    virtual void StopCapi() = 0;
    virtual void SetVoiceMailPlayFormat(int v) = 0;
    virtual void SetVoiceMailRecordFormat(int v) = 0;
    virtual void SetAudioFormat(int v) = 0;
    virtual void SetPhoneConversation(bool v) = 0;
};

// The UDP server of the LAN source. A new port given to a listening server
// moves it there at once, so a saved port is the one listened on; a port it
// cannot take raises, and the server goes on where it listened.
class IUdpServerControl {
public:
    virtual ~IUdpServerControl() = default;
    virtual bool Active() const = 0;
    virtual void SetActive(bool on) = 0;
    virtual void SetPort(int port) = 0;
    // The port it listens on, 0 while it listens on none.
    virtual int Port() const = 0;
};

// Keeps the LAN source listening on its configured port. While that port
// cannot be taken (another program still holds it), the server goes on
// where it listened, if anywhere, and the port is tried again every
// kOpakovanieMs on a timer of the user-interface thread, until it is taken,
// another port is configured or another source chosen. The log gets the
// first failure for a port, with the port, and every start of listening on
// a port. The LAN indicator and the tray icon say whether calls can come:
// swLAN and the icon "ON" while the server listens on some port, swLAN
// hidden and the icon "OFF" while it listens on none.
class TPocuvanieLAN {
public:
    using Zapis = std::function<void(const std::string&)>;
    TPocuvanieLAN(IUdpServerControl& udp, ITimerFactory& timers, ISourceView& view, Zapis log);
    TPocuvanieLAN(const TPocuvanieLAN&) = delete;
    TPocuvanieLAN& operator=(const TPocuvanieLAN&) = delete;

    // The LAN is the source, on port: listens there from now on when it can
    // take it; otherwise raises the server's error, trying again meanwhile.
    void Pocuvaj(uint16_t port);
    // The LAN is the source, but its configured port is no port: nothing to
    // try again; the server stays as it was.
    void BezPortu();
    // Another source: the server stops, and so does trying again.
    void Prestan();
    // The port being tried again, 0 when none is.
    uint16_t Skusany() const { return timer_->Enabled() ? ciel_ : 0; }

    static constexpr uint32_t kOpakovanieMs = 3000;

    static std::string RiadokObsadeny(uint16_t port);
    static std::string RiadokPocuvania(uint16_t port);

private:
    // Listens on ciel_ if it does not yet; true when it started to. Raises
    // when the port cannot be taken.
    bool Skus();
    void Opakuj();
    void UkazStav();

    IUdpServerControl& udp_;
    ISourceView& view_;
    Zapis log_;
    std::unique_ptr<ITimer> timer_;
    uint16_t ciel_ = 0;      // the configured port while the LAN is the source
    bool zapisane_ = false;  // ciel_'s failure is in the log
};

// The serial port of the terminal adapter.
class ISerialPortControl {
public:
    virtual ~ISerialPortControl() = default;
    virtual void Close() = 0;
    virtual void SetBaudRate(int bitsPerSecond) = 0;
    virtual void SetDeviceName(const std::string& name) = 0;
};

// Stops the control's CAPI registration when it has one; whatever the
// control answers is swallowed.
void StopCapiIfRegistered(ILinkorBinding* l);

// "br38400" and "br57600" select those speeds; every other text 115,200.
int BaudRateFromConfig(const std::string& COMbaudrate);

struct NastavComContext {
    TPremenne& p;
    ISourceView& view;
    ILinkorBinding* linkor;  // null when no control is embedded
    TPocuvanieLAN& lan;
    ISerialPortControl& comm;
    ITimer& timer100;
    IMessagePump& pump;
};

// Runs the three source blocks in their fixed order. A UDPserverport that is
// no port (not a number, or outside 1 to 65535) raises EConvertError naming
// the key before the server is started: it costs the LAN source alone. A
// port the server cannot take raises the server's error (TPocuvanieLAN).
void NastavCOM(NastavComContext& c);

}  // namespace vx
