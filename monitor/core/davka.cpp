#include "monitor/core/davka.h"

#include <algorithm>
#include <cstdio>

#include "base/pascal.h"
#include "contacts/core/historia.h"

namespace vx {

const char* const kSuborDavky = "vestrix.dav";

namespace {

// The file: this line, then the history's size when it was written, then
// one line per kept call: date;time;port;number;last (1 or 0), each field
// with "%", ";" and control characters written as "%" and two hex digits.
const char kHlavicka[] = "VESTRIX-DAVKA 1";
const char kKotva[] = "vestrix.hst=";
const char kCrLf[] = "\r\n";
// A batch holds at most 40 calls: a larger file is no file of ours.
constexpr int64_t kNajviac = 1 << 20;
// The history is read in pieces of this size to find the lines of kept
// calls that were recorded after the file was written.
constexpr int64_t kKus = 1 << 16;

std::string Zakoduj(const std::string& s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (c == '%' || c == ';' || c < 0x20 || c == 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Dekoduj(const std::string& s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size()) return false;
        const int a = Hex(s[i + 1]), b = Hex(s[i + 2]);
        if (a < 0 || b < 0) return false;
        out += static_cast<char>(a * 16 + b);
        i += 2;
    }
    return true;
}

bool RiadokNaVolanie(const std::string& riadok, TVolanieZAdaptera& z) {
    std::vector<std::string> polia;
    size_t od = 0;
    for (;;) {
        const size_t k = riadok.find(';', od);
        polia.push_back(riadok.substr(od, k == std::string::npos ? std::string::npos : k - od));
        if (k == std::string::npos) break;
        od = k + 1;
    }
    if (polia.size() != 5 || (polia[4] != "0" && polia[4] != "1")) return false;
    z = TVolanieZAdaptera{};
    z.Posledny = polia[4] == "1";
    return Dekoduj(polia[0], z.Datum) && Dekoduj(polia[1], z.Cas) && Dekoduj(polia[2], z.Volane) &&
           Dekoduj(polia[3], z.Volajuce);
}

bool CeleCislo(const std::string& s, int64_t& out) {
    // No history comes near 19 digits; more could overflow.
    if (s.empty() || s.size() > 18) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = s[0] == '-' ? -v : v;
    return true;
}

// The routine stores a call's fields with every ";" as a blank.
bool JeVolanie(const TVolanieZAdaptera& z, const TVolanie& v) {
    return BlankSemicolons(z.Datum) == v.Datum && BlankSemicolons(z.Cas) == v.Cas &&
           BlankSemicolons(z.Volajuce) == v.Cislo && BlankSemicolons(z.Volane) == v.VolaneCislo;
}

// The history line the routine writes for the call, whatever name and firm
// the lookup gave it.
bool JeRiadok(const TVolanieZAdaptera& z, const TZaznamHistorie& h) {
    return h.DatumCas == BlankSemicolons(z.Datum) + "  " + BlankSemicolons(z.Cas) &&
           h.Cislo == BlankSemicolons(z.Volajuce) && h.VolaneCislo == BlankSemicolons(z.Volane);
}

}  // namespace

TUlozenaDavka::TUlozenaDavka(IFileSystem& fs, const std::string& CestaProgramu, TLogFn log)
    : fs_(fs), cestaProgramu_(CestaProgramu), log_(std::move(log)) {}

std::string TUlozenaDavka::Cesta() const { return cestaProgramu_ + kSuborDavky; }

void TUlozenaDavka::Nacitaj() {
    if (nacitane_) return;
    nacitane_ = true;
    const std::string dav = Cesta();
    // A write cut short leaves its new file beside a whole one; a lone one
    // is from a first write, cut short before any entry left the adapter.
    if (fs_.Exists(dav + ".tmp")) fs_.Remove(dav + ".tmp");
    if (!fs_.Exists(dav)) return;
    const int64_t dlzka = fs_.Size(dav);
    std::string text;
    if (dlzka < 0 || (dlzka <= kNajviac && !fs_.ReadAll(dav, text))) {
        // What it holds may be the only record of calls already gone from
        // the adapter: it stays as it is for a later start.
        if (log_) log_("Súbor " + std::string(kSuborDavky) + " sa nedá prečítať");
        nedotknutelny_ = true;
        return;
    }
    // A foreign file gives nothing; in ours, a line that cannot be read
    // costs only itself.
    bool cudzi = dlzka > kNajviac, zlyRiadok = false;
    int64_t kotva = -1;
    if (!cudzi) {
        std::vector<std::string> riadky;
        SplitLines(text, riadky);
        cudzi = riadky.size() < 2 || riadky[0] != kHlavicka || riadky[1].rfind(kKotva, 0) != 0 ||
                !CeleCislo(riadky[1].substr(sizeof kKotva - 1), kotva);
        for (size_t i = 2; !cudzi && i < riadky.size(); ++i) {
            TVolanieZAdaptera z;
            if (riadky[i].empty()) continue;
            if (!RiadokNaVolanie(riadky[i], z)) {
                zlyRiadok = true;
                continue;
            }
            z.Id = dalsieId_++;
            polozky_.push_back(z);
        }
    }
    const bool chybny = cudzi || zlyRiadok;
    zapisane_ = text;
    if (chybny) {
        // Kept aside as it is, for whoever wants to look, before what could
        // be read of it is written anew: until then the file itself stays,
        // so an end in between loses none of its calls. One too large to be
        // read holds none.
        const std::string bokom = dav + ".bad";
        bool odlozeny;
        if (dlzka > kNajviac) {
            if (fs_.Exists(bokom)) fs_.Remove(bokom);
            odlozeny = fs_.Rename(dav, bokom);
            if (odlozeny) zapisane_.clear();
        } else {
            odlozeny = WriteWhole(fs_, bokom + ".tmp", bokom, text);
            // With no call to write anew the file goes now, also one that
            // held nothing at all.
            if (odlozeny && polozky_.empty() && fs_.Remove(dav)) zapisane_.clear();
        }
        if (log_)
            log_("Poškodený súbor " + std::string(kSuborDavky) +
                 (odlozeny ? " odložený ako " + std::string(kSuborDavky) + ".bad" : " sa nedá odložiť"));
        if (!odlozeny) {
            // Rewritten, it would lose what could not be read; its calls
            // wait for a start that can keep it aside, and are not recorded
            // now so that they are not recorded twice.
            nedotknutelny_ = true;
            polozky_.clear();
            return;
        }
    }

    // The end came between a call's history line and this file's update,
    // or the file could not be updated since: the call's line stands in what
    // the history gained since the file was written, however much that is,
    // and the call is recorded. Nothing before that point is looked at: an
    // alike line there is an earlier call (one number twice in a minute).
    bool zmena = chybny;
    if (!cudzi) zmena = OdoberZaznamenane(kotva < 0 ? 0 : kotva) || zmena;
    // A file with nothing left in it goes.
    if (zmena || polozky_.empty()) Zapis();
    zaciatokDavky_ = dalsieId_;
}

bool TUlozenaDavka::OdoberZaznamenane(int64_t od) {
    const std::string hst = cestaProgramu_ + kSuborHistorie;
    const int64_t koniec = fs_.Size(hst);
    bool zmena = false;
    std::string text;  // read and not yet looked at: whole lines, the last one perhaps cut
    while (!polozky_.empty() && od < koniec) {
        std::string kus;
        if (!fs_.ReadRange(hst, od, static_cast<size_t>(std::min(kKus, koniec - od)), kus) || kus.empty()) break;
        od += static_cast<int64_t>(kus.size());
        text += kus;
        // A line that the piece cut waits for the next one, unless the end
        // of the file ends it.
        size_t cele = text.size();
        if (od < koniec) {
            const size_t z = text.find_last_of("\r\n");
            cele = z == std::string::npos ? 0 : z + 1;
        }
        ForEachLine(std::string_view(text).substr(0, cele), [&](std::string_view r) {
            if (r.empty() || polozky_.empty()) return;
            const TZaznamHistorie h = RozdelZaznam(std::string(r));
            for (size_t i = 0; i < polozky_.size(); ++i)
                if (JeRiadok(polozky_[i], h)) {
                    polozky_.erase(polozky_.begin() + static_cast<std::ptrdiff_t>(i));
                    zmena = true;
                    break;
                }
        });
        text.erase(0, cele);
    }
    return zmena;
}

bool TUlozenaDavka::Zapis() {
    const std::string dav = Cesta();
    // Calls that come meanwhile go on unprotected; a batch with none costs
    // no line.
    if (nedotknutelny_) return polozky_.empty() || NezapisaneHlas(0);
    if (polozky_.empty()) {
        if (zapisane_.empty()) return true;
        if (fs_.Remove(dav) || !fs_.Exists(dav)) {
            zapisane_.clear();
            return true;
        }
    }
    std::string text = std::string(kHlavicka) + kCrLf + kKotva +
                       IntToStr(fs_.Size(cestaProgramu_ + kSuborHistorie)) + kCrLf;
    for (const TVolanieZAdaptera& z : polozky_)
        text += Zakoduj(z.Datum) + ";" + Zakoduj(z.Cas) + ";" + Zakoduj(z.Volane) + ";" + Zakoduj(z.Volajuce) + ";" +
                (z.Posledny ? "1" : "0") + kCrLf;
    if (text == zapisane_) return true;
    int kod = 0;
    if (!WriteWhole(fs_, dav + ".tmp", dav, text, &kod)) return NezapisaneHlas(kod);
    zapisane_ = text;
    return true;
}

bool TUlozenaDavka::NezapisaneHlas(int kod) {
    if (!chybaHlasena_ && log_)
        log_("Nepodarilo sa zapísať do " + std::string(kSuborDavky) + (kod > 0 ? " (chyba " + IntToStr(kod) + ")" : ""));
    chybaHlasena_ = true;
    return false;
}

void TUlozenaDavka::ZacniDavku() {
    Nacitaj();
    zaciatokDavky_ = dalsieId_;
    chybaHlasena_ = false;
}

bool TUlozenaDavka::UlozDavku(std::vector<TVolanieZAdaptera>& davka) {
    Nacitaj();
    size_t k = 0;
    while (k < polozky_.size() && polozky_[k].Id < zaciatokDavky_) ++k;
    polozky_.resize(k);
    for (TVolanieZAdaptera& z : davka) {
        if (!z.Chyba.empty()) continue;
        z.Id = dalsieId_++;
        polozky_.push_back(z);
    }
    return Zapis();
}

void TUlozenaDavka::Odober(size_t i) {
    polozky_.erase(polozky_.begin() + static_cast<std::ptrdiff_t>(i));
    Zapis();
}

void TUlozenaDavka::Zaznamenane(const TVolanie& v) {
    Nacitaj();
    for (size_t i = 0; i < polozky_.size(); ++i)
        if (JeVolanie(polozky_[i], v)) return Odober(i);
}

void TUlozenaDavka::Vybavene(uint64_t id, const TVolanie& v) {
    for (size_t i = 0; i < polozky_.size(); ++i)
        if (polozky_[i].Id == id) {
            if (JeVolanie(polozky_[i], v)) Odober(i);
            return;
        }
}

std::vector<TVolanieZAdaptera> TUlozenaDavka::Zvysok() {
    Nacitaj();
    return polozky_;
}

void ZapisHistoriuVolania(THistoria& historia, const TPremenne& P, TUlozenaDavka* davka,
                          const std::string& riadok) {
    // The call as it stands now: the history's wait may let another call
    // be handed over meanwhile.
    const TVolanie v = P.Volanie;
    historia.ZapisHistoriu(riadok, v.Cislo, v.Datum, v.Cas, P.Config.history);
    if (davka) davka->Zaznamenane(v);
}

}  // namespace vx
