// Mail notification of a call: the dispatch over SMTP (dialling the
// configured dial-up entry first when asked to), the retry queue Fronta and
// its timer, and the handlers of the dial-up component's events.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "base/clock.h"
#include "base/pump.h"
#include "monitor/core/dialup_api.h"
#include "monitor/core/premenne.h"
#include "monitor/core/smtp_client.h"

namespace vx {

class TMailNotifikacia {
public:
    using LogFn = std::function<void(const std::string&)>;
    TMailNotifikacia(TPremenne& p, IDialUp& dialUp, ITcpSocket& socket, ITimerFactory& timers, IMessagePump& pump,
                     IClock& clock, LogFn log);

    // One dispatch: Text is the new mail's subject, or "" for a retry of the
    // queue only. For a new mail, true when the server took that mail for
    // every address; for a retry, when it took the last mail handed to it.
    // Either way, when the dispatch carried the newest call's mail (queued
    // earlier, or given to it while it waited), true when that one went
    // out: the indicators show what became of the latest call's mail.
    bool OdosliNotifikaciu(const std::string& Text);
    // Sends one mail to each configured address over the open connection.
    bool PosliMail(const std::string& Text);
    // Queues a new mail, or ("" ) counts a failed retry for every queued
    // mail; arms Timer6 while the queue holds mails.
    void ZaradDoFronty(const std::string& Text);

    void Timer6Timer();
    void Timer4Timer();
    void DialUp1Connect();
    void DialUp1Error(int ErrorCode, const std::string& ErrorMessage);
    void DialUp1AsyncEvent(int State, int Error, const std::string& MessageText);
    void DialUp1ActiveConnection(const std::string& EntryName);

    ITimer& Timer4() { return *timer4_; }  // time-out of a dial
    ITimer& Timer6() { return *timer6_; }  // retry of the queue

    // Hooks of the main window used by the retry.
    std::function<void()> ZatvorComm;          // take the serial port from polling and close it
    std::function<void()> ObnovPolling;        // hand it back: polling resumes if it is allowed now
    // swNotif / swNotifErr from a retry's result, when it carried the latest
    // call's mail: the retry of an older call's mail leaves them as they are.
    std::function<void(bool)> ZobrazVysledok;
    std::function<std::string()> DatumMailu;   // value of the mail's Date header ("" leaves it out)

private:
    bool Odosli(const std::string& Text);
    bool Posli(const std::string& Text, unsigned& vybavene);
    // Puts a mail into the first free slot, the last one when none is free;
    // returns that slot.
    int VlozDoFronty(const std::string& Text, unsigned vybavene = 0);
    // The dispatch's own mail into the queue, marked the newest unless a
    // call's mail came meanwhile.
    void ZaradVlastnu(const std::string& Text, unsigned vybavene);
    // Drops a queued mail, with its log line.
    void Vymaz(TPolozkaFronty& f);
    void ZapocitajPokus(TPolozkaFronty& f);
    void ZapisPoruchu(TSmtpPorucha p);
    bool FrontaPrazdna() const;
    void Zapis(const std::string& line);
    void HangUpPoOdoslani();

    TPremenne& P;
    IDialUp& DialUp1;
    IMessagePump& pump_;
    LogFn log_;
    TSmtpKlient smtp_;
    std::unique_ptr<ITimer> timer4_, timer6_;
    bool dispatchBezi_ = false;     // a dispatch is under way (its waits let calls in)
    bool spojenieStratene_ = false; // the mail server went away during this dispatch
    bool odlozene_ = false;         // the last mail sent was refused for now for an address
    bool vPokuse_[20] = {};         // slots whose mail the running dispatch tries
    // The newest call's mail while it waits in the queue: its slot, else -1.
    // A dispatch that carries it reports what became of it, as the call's
    // indicators show its own mail.
    int najnovsia_ = -1;
    bool novsia_ = false;    // a call's mail came while the running dispatch waited
    bool dorucena_ = false;  // the running dispatch got the newest call's mail through
    bool nieslaNajnovsiu_ = false;  // the last dispatch carried it
};

}  // namespace vx
