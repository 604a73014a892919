#include "monitor/core/nastavcom.h"

#include <utility>

#include "base/errors.h"
#include "monitor/core/config.h"

namespace vx {

int BaudRateFromConfig(const std::string& b) {
    if (b == "br38400") return 38400;
    if (b == "br57600") return 57600;
    return 115200;
}

namespace {

bool IsRegistered(ILinkorBinding* l) {
    if (!l) return false;
    try {
        return l->AppIsRegistered();
    } catch (...) {
        return false;
    }
}

}  // namespace

void StopCapiIfRegistered(ILinkorBinding* l) {
    if (!l) return;
    try {
        if (l->AppIsRegistered()) l->StopCapi();
    } catch (...) {
    }
}

TPocuvanieLAN::TPocuvanieLAN(IUdpServerControl& udp, ITimerFactory& timers, ISourceView& view, Zapis log)
    : udp_(udp), view_(view), log_(std::move(log)), timer_(timers.CreateTimer()) {
    timer_->SetInterval(kOpakovanieMs);
    timer_->OnTimer = [this] { Opakuj(); };
}

std::string TPocuvanieLAN::RiadokObsadeny(uint16_t port) {
    return "Port UDP " + std::to_string(port) + " je obsadený, ďalší pokus o chvíľu";
}

std::string TPocuvanieLAN::RiadokPocuvania(uint16_t port) { return "Počúvanie na porte UDP " + std::to_string(port); }

bool TPocuvanieLAN::Skus() {
    if (udp_.Active() && udp_.Port() == ciel_) return false;
    // A listening server moves to the port, or stays where it was.
    udp_.SetPort(ciel_);
    if (!udp_.Active()) udp_.SetActive(true);
    return true;
}

void TPocuvanieLAN::Pocuvaj(uint16_t port) {
    if (port != ciel_) zapisane_ = false;
    ciel_ = port;
    timer_->SetEnabled(false);
    try {
        if (Skus()) log_(RiadokPocuvania(port));
    } catch (...) {
        if (!zapisane_) log_(RiadokObsadeny(port));
        zapisane_ = true;
        timer_->SetEnabled(true);
        UkazStav();
        throw;
    }
    zapisane_ = false;
    UkazStav();
}

void TPocuvanieLAN::BezPortu() {
    timer_->SetEnabled(false);
    ciel_ = 0;
    zapisane_ = false;
    UkazStav();
}

void TPocuvanieLAN::Prestan() {
    timer_->SetEnabled(false);
    ciel_ = 0;
    zapisane_ = false;
    udp_.SetActive(false);
}

void TPocuvanieLAN::Opakuj() {
    const bool hluchy = !udp_.Active();
    bool zacal = false;
    try {
        zacal = Skus();
    } catch (...) {
        return;  // still held: its line is in the log, its error was shown
    }
    timer_->SetEnabled(false);
    zapisane_ = false;
    if (zacal) log_(RiadokPocuvania(ciel_));
    view_.Show(SourceItem::swLAN, true);
    if (hluchy) view_.ZmenIkonu("ON");
}

void TPocuvanieLAN::UkazStav() {
    // The switch has shown the icon "ON" already.
    const bool pocuva = udp_.Active();
    view_.Show(SourceItem::swLAN, pocuva);
    if (!pocuva) view_.ZmenIkonu("OFF");
}

void NastavCOM(NastavComContext& c) {
    const TConfig& cfg = c.p.Config;
    c.view.ZmenIkonu("ON");
    c.view.Show(SourceItem::Zavolat, cfg.isCOM && cfg.COMdevice == "TODOS");

    if (cfg.isCAPI) {
        c.lan.Prestan();
        c.p.COMAktivny = false;
        c.view.Show(SourceItem::pumAktivuj, false);
        c.view.Show(SourceItem::pumDeaktivuj, false);
        c.view.Show(SourceItem::N3, false);
        c.view.Show(SourceItem::swLAN, false);
        c.view.Show(SourceItem::swCOMON, false);
        c.view.Show(SourceItem::swCOMOFF, false);
        if (c.linkor && !IsRegistered(c.linkor)) {
            try {
                c.linkor->StartCapi();
            } catch (...) {
            }
        }
        bool on = IsRegistered(c.linkor);
        c.view.Show(SourceItem::swCAPION, on);
        c.view.Show(SourceItem::swCAPIOFF, !on);
        c.view.ZmenIkonu(on ? "ON" : "OFF");
        if (c.linkor) {
            try {
                c.linkor->SetVoiceMailPlayFormat(0);
                c.linkor->SetVoiceMailRecordFormat(0);
                c.linkor->SetAudioFormat(0);
                c.linkor->SetPhoneConversation(false);
            } catch (...) {
                // The source is live; a property the control refuses does not change that.
            }
        }
    }

    if (cfg.isCOM) {
        StopCapiIfRegistered(c.linkor);
        c.lan.Prestan();
        c.view.Show(SourceItem::pumAktivuj, false);
        c.view.Show(SourceItem::pumDeaktivuj, true);
        c.view.Show(SourceItem::N3, true);
        c.view.Show(SourceItem::swLAN, false);
        c.view.Show(SourceItem::swCAPION, false);
        c.view.Show(SourceItem::swCAPIOFF, false);
        c.view.Show(SourceItem::swCOMON, true);
        c.view.Show(SourceItem::swCOMOFF, false);
        c.p.COMAktivny = false;
        Cakaj(c.pump, 500, 10);
        c.comm.Close();
        c.comm.SetBaudRate(BaudRateFromConfig(cfg.COMbaudrate));
        c.comm.SetDeviceName(cfg.COMport);
        c.p.COMAktivny = true;
        // A timer with no positive interval never fires, so no poll starts.
        c.timer100.SetEnabled(false);
        if (cfg.COMinterval > 0) {
            c.timer100.SetInterval(static_cast<uint32_t>(cfg.COMinterval));
            c.timer100.SetEnabled(true);
        }
    }

    if (cfg.isnet) {
        // swLAN shows once the server listens (TPocuvanieLAN).
        c.view.Show(SourceItem::swCAPION, false);
        c.view.Show(SourceItem::swCAPIOFF, false);
        c.view.Show(SourceItem::swCOMON, false);
        c.view.Show(SourceItem::swCOMOFF, false);
        c.p.COMAktivny = false;
        c.view.Show(SourceItem::pumAktivuj, false);
        c.view.Show(SourceItem::pumDeaktivuj, false);
        c.view.Show(SourceItem::N3, false);
        StopCapiIfRegistered(c.linkor);
        uint16_t port = 0;
        try {
            port = StrToPort(cfg.UDPserverport);
        } catch (const EConvertError& e) {
            // Never a port the system picks for 0: the user learns which key to mend.
            c.lan.BezPortu();
            throw EConvertError(e.Message() + "\r\nvestrix.ini: UDPserverport");
        }
        c.lan.Pocuvaj(port);
    }
}

}  // namespace vx
