// vestrix.dav as any file (section 1) beside a history (section 2): the
// calls an earlier run kept, as the start reads them. What must hold: the
// history is never changed; a file that is changed is kept aside as it was
// (vestrix.dav.bad) unless only calls recorded in the history left it; what
// is left reads back the same from the file it was written to, and kept
// calls with any bytes in their fields read back as they were kept.
#include "fuzz_support.h"
#include "contacts/core/historia.h"
#include "monitor/core/davka.h"

using namespace vx;
using namespace vx::fuzz;

namespace {
bool Rovnake(const std::vector<TVolanieZAdaptera>& a, const std::vector<TVolanieZAdaptera>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Volane != b[i].Volane || a[i].Volajuce != b[i].Volajuce || a[i].Datum != b[i].Datum ||
            a[i].Cas != b[i].Cas || a[i].Posledny != b[i].Posledny)
            return false;
    return true;
}
}  // namespace

VX_FUZZ_TARGET(davka) {
    const TVstup in(data, size);
    TPamatoveSubory fs;
    const std::string cesta = "C:\\Vestrix\\";
    const std::string dav = cesta + kSuborDavky, hst = cesta + kSuborHistorie;
    fs.subory[dav] = in[1];
    if (in.Pocet() > 2) fs.subory[hst] = in[2];
    std::vector<std::string> log;
    auto zapis = [&log](const std::string& l) { log.push_back(l); };

    TUlozenaDavka d(fs, cesta, zapis);
    const std::vector<TVolanieZAdaptera> zvysok = d.Zvysok();
    VX_CHECK(in.Pocet() <= 2 ? !fs.Exists(hst) : fs.Obsah(hst) == in[2], "the history was changed");
    if (fs.Exists(dav + ".bad")) VX_CHECK(fs.Obsah(dav + ".bad") == in[1], "the file kept aside is not the file");
    VX_CHECK(!fs.Exists(dav + ".tmp"), "a new file is left beside it");
    for (const std::string& l : log) VX_CHECK(!MaZlom(l), Ukaz(l));

    // What is left is what the file now holds.
    TUlozenaDavka znova(fs, cesta, zapis);
    VX_CHECK(Rovnake(znova.Zvysok(), zvysok), "what is left reads back differently");
    VX_CHECK(zvysok.empty() == !fs.Exists(dav), "a file without calls, or calls without a file");

    // The input's bytes as the fields of a batch: kept and read back whole.
    std::vector<TVolanieZAdaptera> davka;
    for (size_t i = 3; i + 3 < in.Pocet(); i += 4) {
        TVolanieZAdaptera z;
        z.Volane = in[i];
        z.Volajuce = in[i + 1];
        z.Datum = in[i + 2];
        z.Cas = in[i + 3];
        z.Posledny = i & 4;
        davka.push_back(z);
    }
    TPamatoveSubory fs2;
    {
        TUlozenaDavka k(fs2, cesta, zapis);
        k.ZacniDavku();
        k.UlozDavku(davka);
    }
    TUlozenaDavka k(fs2, cesta, zapis);
    VX_CHECK(Rovnake(k.Zvysok(), davka), "a kept batch reads back differently");
}
