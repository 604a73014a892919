// The entries taken from a terminal adapter's call log, kept in vestrix.dav
// in the program directory from before they leave the adapter until each
// one's call is recorded in the history: a kill, a crash or the session's
// end in the middle of a batch costs none of them, and the next start
// records what is left. An entry is kept as the call its reader hands over,
// dated as it was taken, so a call recorded after a restart carries the
// time it was taken, not the restart's.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/files.h"
#include "monitor/core/premenne.h"

namespace vx {

class THistoria;

extern const char* const kSuborDavky;  // "vestrix.dav"

// One entry of an adapter's log as its reader hands it over: the port text
// and the number, the date and time the reader gave it, whether it is the
// last of its batch. An entry that is not handed over (a line with a date
// that is no date) carries instead the log line written in its place; one
// that is handed over with only part of it read carries the log line
// written before it.
struct TVolanieZAdaptera {
    std::string Volane, Volajuce, Datum, Cas;
    bool Posledny = false;
    std::string Chyba;
    uint64_t Id = 0;  // which kept entry it is (0: not kept)
    std::string Hlasenie;
};

class TUlozenaDavka {
public:
    using TLogFn = std::function<void(const std::string&)>;
    // The file lies in the folder that CestaProgramu names when it is first
    // needed (the program's folder is known only once the start has run).
    TUlozenaDavka(IFileSystem& fs, const std::string& CestaProgramu, TLogFn log);

    // A batch begins to be taken.
    void ZacniDavku();
    // The calls of the batch being taken, as they will be handed over, take
    // the place of what it kept so far, and the file is written whole before
    // this returns; the kept ones get their Id. False when the file could
    // not be written (logged once per batch): the calls then go on
    // unprotected, as they would without the file.
    bool UlozDavku(std::vector<TVolanieZAdaptera>& davka);
    // The history step of call v has run: the first kept entry that is this
    // call is recorded and leaves the file.
    void Zaznamenane(const TVolanie& v);
    // Entry id was handed to the call routine, which then held call v: when
    // that is the entry and it is still kept, the routine is done with it
    // (it failed before its history step). An entry the routine queued
    // behind a call under way stays until its own history step.
    void Vybavene(uint64_t id, const TVolanie& v);
    // Reads the file once: what an earlier run left. A call whose history
    // line was written just before that run ended is recorded. Every other
    // operation reads it first when it has not been read.
    void Nacitaj();
    // What is kept, oldest first: at the start, what an earlier run left.
    std::vector<TVolanieZAdaptera> Zvysok();

    // Where the file lies.
    std::string Cesta() const;

private:
    bool Zapis();
    // The kept calls whose lines stand in the history from offset od on are
    // recorded and go; true when any went.
    bool OdoberZaznamenane(int64_t od);
    bool NezapisaneHlas(int kod);
    void Odober(size_t i);

    IFileSystem& fs_;
    const std::string& cestaProgramu_;
    TLogFn log_;
    bool nacitane_ = false;
    std::vector<TVolanieZAdaptera> polozky_;
    uint64_t dalsieId_ = 1;
    uint64_t zaciatokDavky_ = 1;  // the ids of the batch being taken begin here
    bool chybaHlasena_ = false;   // this batch's failed write is in the log
    bool nedotknutelny_ = false;  // the file could not be read or kept aside: it stays as it is
    std::string zapisane_;        // what the file holds now ("" when it is absent)
};

// The history step of a call: its line into the history, and an entry taken
// from an adapter that is this call counts as recorded from then on, with
// nothing in between that would let a message through.
void ZapisHistoriuVolania(THistoria& historia, const TPremenne& P, TUlozenaDavka* davka,
                          const std::string& riadok);

}  // namespace vx
