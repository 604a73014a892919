// Call-log readers of the terminal adapters: they walk the entries stored
// in one poll cycle and hand each call to the central call routine.
#pragma once
#include <functional>
#include <string>

#include "base/clock.h"
#include "base/pump.h"
#include "monitor/core/davka.h"
#include "monitor/core/mriezka.h"
#include "monitor/core/premenne.h"

namespace vx {

// Dialogue state of the serial link, touched only by the user-interface thread.
struct TSerialDialog {
    static constexpr int MaxZaznamov = 40;
    std::string PoslednyPrikaz;  // last command written, with its CR LF
    std::string Odpoved;         // everything received since it was last cleared
    bool VyprsalCas = false;     // the reply time-out of the last armed command ran out
    int Krok = 1;                // 1-based next free slot of Zaznamy
    int PocetZaznamov = 0;
    std::string Zaznamy[MaxZaznamov + 1];  // slots 1..40; slot 0 unused

    // Stores a log entry in slot Krok; a 41st entry is refused.
    bool Uloz(const std::string& e);
};

// Hands one call to the central call routine (HALOHALO(Sender, CalledNr,
// CallingNr)). Before the call the reader has filled Volanie.Datum and
// Volanie.Cas, PoslednyVDavke and, for the 3Com adapter, Aktualny3COM.
using TCallHook = std::function<void(const std::string& calledNr, const std::string& callingNr)>;
using TLogHook = std::function<void(const std::string& line)>;

struct TReaderContext {
    TPremenne& P;
    TSerialDialog& D;
    IClock& Clock;
    IMessagePump& Pump;
    TLogHook Log;
    TCallHook HALOHALO;
    // Where the calls taken from the adapter are kept until each is
    // recorded; none: they are not kept.
    TUlozenaDavka* Davka = nullptr;

    void Zapis(const std::string& line) const;       // a log failure never stops a batch
    void Odovzdaj(const std::string& called, const std::string& calling) const;  // errors ignored
};

// The entry in the answer of a TODOS adapter, as "\r\n", the entry, "\r\nOK\r\n"
// ("\r\nOK\r\n" when it holds none): the lines before the answer's own
// final "OK", less the unsolicited result codes and blank lines among them
// and whatever an earlier command's final result code ("OK", "ERROR") ends
// (left over from before a kill). An answer without an "OK" line stays as
// it is.
std::string ZaznamTODOS(const std::string& odpoved);

// The calls of a batch in the order they are handed over: each entry read
// as its reader reads it, dated as at teraz, the time the entries were
// taken from the adapter.
// TODOS SurfLITE / ISDN TA: the first pocet entries stored, last read first.
std::vector<TVolanieZAdaptera> RozoberTODOS(const TSerialDialog& d, int pocet, const DateTime& teraz);
// ZyXEL table: the stored lines in their order.
std::vector<TVolanieZAdaptera> RozoberZyXEL(const TSerialDialog& d, const DateTime& teraz);
// ZyXEL records: "A"/"B" + number as ports A and B, with the date and time
// of teraz ("??:??:??" for the first reading after the start).
std::vector<TVolanieZAdaptera> RozoberZyXEL2(const TSerialDialog& d, const DateTime& teraz, bool prveCitanie);

// Hands a batch to the call routine in its order: clears SpojenieVytocene,
// then for each call sets the call's date and time and PoslednyVDavke and
// hands it over (an entry not handed over writes its log line instead),
// sleeping pauzaMs after each without letting messages through. A call kept
// in c.Davka that failed in the routine before its history step is done.
void OdovzdajDavku(const TReaderContext& c, const std::vector<TVolanieZAdaptera>& davka, uint32_t pauzaMs);

// Each reader over its stored entries, taken now.
void SpracujTODOS(const TReaderContext& c);

// ZyXEL table ("<Dial In  Log>"): stores up to twenty lines of the reply
// (what is left of the header line counts as the first).
void UlozZyXEL(TSerialDialog& d);
void SpracujZyXEL(const TReaderContext& c);

// ZyXEL records "30.(" ... ")": stores "A"/"B" + number, at most twenty records.
void UlozZyXEL2(TSerialDialog& d);
void SpracujZyXEL2(const TReaderContext& c, bool prveCitanie);

// 3Com incoming call log: stores up to nineteen lines below the header.
void Uloz3COM(TSerialDialog& d);
void Spracuj3COM(const TReaderContext& c);
// What the 3Com reader takes as passed at start: the newest call of the
// last-calls grid (empty when that row has no number).
T3COMZaznam Posledny3COMZMriezky(const TMriezka& m);

}  // namespace vx
