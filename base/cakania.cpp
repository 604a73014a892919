#include "base/cakania.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "base/guard.h"

namespace vx {

namespace {

struct TRamec {
    bool modalne;
    const void* okno;
    // A pass over the messages made by code other than the program's loops:
    // it has no scope of its own and ends once control is back in a loop of
    // the program or in a frame opened before it.
    bool cudzi;
};

// The user-interface thread's frames (no thread-local storage: that would
// keep a DLL built with this code from being unloaded).
std::vector<TRamec> g_ramce;

struct TPrikaz {
    std::function<void()> f;
    const void* vlastnik;
    const void* kluc;
};

// The user-interface thread's alone.
std::deque<TPrikaz> g_fronta;                             // kept, oldest first
std::vector<std::pair<const void*, const void*>> g_beziace;  // owner and key of those being carried out
bool g_koniec = false;

// Shared with the other threads.
std::mutex g_zamok;
std::function<bool()> g_oznam;
bool g_maVlakno = false;
std::thread::id g_vlakno;
std::vector<std::function<void()>> g_zInychVlakien;
// A notice is on its way to the loop: one is enough.
std::atomic<bool> g_oznamene{false};

void Oznam() {
    if (g_oznamene.exchange(true)) return;
    std::function<bool()> oznam;
    {
        std::lock_guard<std::mutex> z(g_zamok);
        oznam = g_oznam;
    }
    // A notice that did not go (a full queue) is not on its way: the next
    // occasion sends one, or nothing kept would ever run again.
    if (!oznam || !oznam()) g_oznamene = false;
}

// Frames count on the user-interface thread only (before a loop takes
// notices, on none): another thread's pass decides nothing.
bool VlaknoRamcov() {
    std::lock_guard<std::mutex> z(g_zamok);
    return g_maVlakno && g_vlakno == std::this_thread::get_id();
}

void Vloz(bool modalne, const void* okno) { g_ramce.push_back(TRamec{modalne, okno, false}); }

// The foreign passes above `uroven` are over.
bool VyberCudzie(size_t uroven) {
    bool vybrane = false;
    while (g_ramce.size() > uroven && g_ramce.back().cudzi) {
        g_ramce.pop_back();
        vybrane = true;
    }
    return vybrane;
}

// What was kept for the end of the waits may go now.
void OznamPoCakani() {
    if (g_koniec || g_fronta.empty() || VCakani()) return;
    Oznam();
}

// A frame has gone, with the foreign passes made inside it.
void Vyber() {
    VyberCudzie(0);
    if (!g_ramce.empty()) g_ramce.pop_back();
    OznamPoCakani();
}

bool RovnakyPrikaz(const void* vlastnik, const void* kluc, const void* v, const void* k) {
    return kluc && v == vlastnik && k == kluc;
}

void Vykonaj(const TPrikaz& p) {
    g_beziace.emplace_back(p.vlastnik, p.kluc);
    struct Dobehol {
        ~Dobehol() { g_beziace.pop_back(); }
    } dobehol;
    try {
        p.f();
    } catch (...) {
        if (p.vlastnik) ZahodOdlozene(p.vlastnik);
        throw;
    }
}

}  // namespace

TCakanie::TCakanie() : plati_(VlaknoRamcov()) {
    if (plati_) Vloz(false, nullptr);
}

TCakanie::~TCakanie() {
    if (plati_) Vyber();
}

TModalnyRamec::TModalnyRamec(const void* okno) : plati_(VlaknoRamcov()) {
    if (plati_) Vloz(true, okno);
}

TModalnyRamec::~TModalnyRamec() {
    if (plati_) Vyber();
}

bool VCakani() { return !g_ramce.empty() && !g_ramce.back().modalne; }

void CudziPrechod() {
    if (!g_ramce.empty() && g_ramce.back().cudzi) return;
    if (!VlaknoRamcov()) return;
    g_ramce.push_back(TRamec{false, nullptr, true});
}

size_t UrovenSlucky() {
    size_t n = g_ramce.size();
    while (n > 0 && g_ramce[n - 1].cudzi) --n;
    return n;
}

void SpatVSlucke(size_t uroven) {
    if (VyberCudzie(uroven)) OznamPoCakani();
}

const void* NajvnutornejsieModalne(const std::function<bool(const void*)>& plati) {
    for (auto it = g_ramce.rbegin(); it != g_ramce.rend(); ++it)
        if (it->modalne && it->okno && (!plati || plati(it->okno))) return it->okno;
    return nullptr;
}

void MimoCakania(std::function<void()> prikaz, const void* vlastnik, const void* kluc) {
    if (g_koniec || !prikaz) return;
    for (const TPrikaz& p : g_fronta)
        if (RovnakyPrikaz(vlastnik, kluc, p.vlastnik, p.kluc)) return;
    for (const auto& b : g_beziace)
        if (RovnakyPrikaz(vlastnik, kluc, b.first, b.second)) return;
    TPrikaz p{std::move(prikaz), vlastnik, kluc};
    if (VCakani()) {
        g_fronta.push_back(std::move(p));
        return;
    }
    Vykonaj(p);
}

void ZahodOdlozene(const void* vlastnik) {
    if (!vlastnik) return;
    g_fronta.erase(std::remove_if(g_fronta.begin(), g_fronta.end(),
                                  [vlastnik](const TPrikaz& p) { return p.vlastnik == vlastnik; }),
                   g_fronta.end());
}

void UkonciOdlozene() {
    g_koniec = true;
    g_fronta.clear();
}

void NastavOznamovanie(std::function<bool()> oznam) {
    std::lock_guard<std::mutex> z(g_zamok);
    g_oznam = std::move(oznam);
    g_maVlakno = true;
    g_vlakno = std::this_thread::get_id();
}

void VykonajOdlozene() {
    g_oznamene = false;
    std::vector<std::function<void()>> zInych;
    {
        std::lock_guard<std::mutex> z(g_zamok);
        zInych.swap(g_zInychVlakien);
    }
    for (const std::function<void()>& f : zInych) Chranene(f);
    if (g_koniec || g_fronta.empty() || VCakani()) return;
    TPrikaz p = std::move(g_fronta.front());
    g_fronta.pop_front();
    // The rest are noticed before this one runs: it may open a modal window,
    // and they are carried out from its loop.
    if (!g_fronta.empty()) Oznam();
    Chranene([&p] { Vykonaj(p); });
}

bool NaVlaknoOkien(std::function<void()> f) {
    {
        std::lock_guard<std::mutex> z(g_zamok);
        if (!g_oznam) return false;
        g_zInychVlakien.push_back(std::move(f));
    }
    Oznam();
    return true;
}

void VynulujCakania() {
    g_ramce.clear();
    g_fronta.clear();
    g_beziace.clear();
    g_koniec = false;
    std::lock_guard<std::mutex> z(g_zamok);
    g_oznam = nullptr;
    g_maVlakno = false;
    g_zInychVlakien.clear();
    g_oznamene = false;
}

}  // namespace vx
