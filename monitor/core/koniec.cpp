#include "monitor/core/koniec.h"

#include <string>

#include "base/pascal.h"

namespace vx {

void ZavriLog(TLog* log) {
    if (!log || log->Zavrety()) return;
    log->Add("Ukončenie programu Vestrix");
    log->Add(std::string(42, '-'));
    log->Zavri();
}

void ZapisChybuNaKonci(TLog* log, const std::string& sprava) {
    if (log) log->Add("Chyba pri ukončení programu: " + BlankLineBreaks(sprava));
}

void KoniecRelacie(TLog* log, ILinkorBinding* linkor) {
    ZavriLog(log);
    StopCapiIfRegistered(linkor);
}

}  // namespace vx
