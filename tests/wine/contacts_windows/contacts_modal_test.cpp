// What the user does in a modal contacts window while other things happen:
// the program's error message shown over it is owned by the window the user
// works in, so that after OK that window is in front again and every window
// below it is still disabled; a close asked for while the window's work lets
// messages through is carried out once that work is over, and only after
// work that went through.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "contacts/win32/kontakty_ids.h"
#include "monitor/win32/ids.h"
#include "tests/wine/contacts_windows/kontakty_fixture.h"

namespace vx {
namespace {

class ChybaVModalnomOkne : public KontaktneOkna {
protected:
    const std::string kniha_ = "Ján;Novák;0905111222;;Účtovníctvo Novák\r\n";
    // The monitor with a book of one contact, its main window in w, and the
    // book open: its window.
    HWND OtvorKnihu(HWND& w) {
        Zapis(L"vestrix.adr", kniha_);
        w = Spusti();
        EXPECT_TRUE(w);
        HWND a = w ? OtvorAdresar(w) : nullptr;
        EXPECT_TRUE(a) << "the address book did not open";
        return a;
    }
};

// No Outlook here: the import window's connection fails as it opens, and
// it opens all the same.
TEST_F(ChybaVModalnomOkne, AnErrorInTheImportWindowLeavesItInFrontWithTheWindowsBelowDisabled) {
    HWND w = nullptr;
    HWND a = OtvorKnihu(w);
    ASSERT_TRUE(a);
    Klik(a, kids::btOutlook);
    HWND sprava = CakajNaSpravu();
    ASSERT_TRUE(sprava) << "no error message";
    EXPECT_EQ(TextSpravy(sprava), "Outlook registration failed");
    HWND o = Okno(kids::kImportClass);
    ASSERT_TRUE(o) << "the import window did not open";
    EXPECT_EQ(GetWindow(sprava, GW_OWNER), o) << "the message belongs to another window";
    Odpovedz(sprava, IDOK);

    ASSERT_TRUE(CakajNa([&] { return GetForegroundWindow() == o; }, kCas)) << "the import window is not in front";
    EXPECT_TRUE(IsWindowEnabled(o));
    EXPECT_FALSE(IsWindowEnabled(a)) << "the address book takes input under the import window";
    EXPECT_FALSE(IsWindowEnabled(w)) << "the main window takes input under the modal windows";

    PostMessageW(o, WM_CLOSE, 0, 0);
    ASSERT_TRUE(CakajNaZatvorenie(kids::kImportClass));
    ASSERT_TRUE(CakajNa([&] { return GetForegroundWindow() == a; }, kCas)) << "the address book is not in front";
    EXPECT_TRUE(IsWindowEnabled(a));
    EXPECT_FALSE(IsWindowEnabled(w)) << "the main window takes input under the address book";

    // The import marked the book changed: the close asks, Cancel leaves the file.
    Klik(a, kids::bbtZrus);
    HWND otazka = CakajNaSpravu();
    ASSERT_TRUE(otazka) << "no question of the close";
    Odpovedz(otazka, IDCANCEL);
    ASSERT_TRUE(CakajNaZatvorenie(kids::kAdresarClass));
    EXPECT_TRUE(CakajNa([&] { return IsWindowEnabled(w) != FALSE; }, kCas));
    EXPECT_EQ(Subor(L"vestrix.adr"), kniha_);
}

// The title bar's close while the name fill-in of a long history runs (its
// gauge shows): the fill-in goes on to its end, and then the window closes,
// with every line filled in.
TEST_F(ChybaVModalnomOkne, ACloseDuringTheFillInClosesTheHistoryWindowOnceItIsOver) {
    Zapis(L"vestrix.adr", "Ján;Novák;0905111222;;Účtovníctvo Novák\r\n");
    const int n = 300000;
    std::string hst;
    hst.reserve(static_cast<size_t>(n) * 48);
    for (int i = 0; i < n; ++i) hst += "07.03.2024  14:05:09;0905111222;;;Port 1\r\n";
    Zapis(L"vestrix.hst", hst);
    HWND w = Spusti("history=-1\r\ncuthistory=0\r\n");
    ASSERT_TRUE(w);
    HWND h = OtvorHistoriu(w, n);
    ASSERT_TRUE(h) << "the history window did not open";
    Klik(h, kids::btDopl);
    ASSERT_TRUE(CakajNa([&] { return Viditelny(h, kids::HistoriaGauge); }, kCas)) << "the fill-in did not start";
    PostMessageW(h, WM_CLOSE, 0, 0);
    ASSERT_TRUE(CakajNa([&] { return Okno(kids::kHistoriaClass) == nullptr; }, 60000))
        << "the close was lost: the window stays open after the fill-in";
    const std::string po = Subor(L"vestrix.hst");
    const std::string riadok = "07.03.2024  14:05:09;0905111222;Ján Novák;Účtovníctvo Novák;Port 1\r\n";
    EXPECT_EQ(po.size(), static_cast<size_t>(n) * riadok.size()) << "not every line was filled in";
    EXPECT_EQ(po.rfind(riadok, 0), 0u);
    EXPECT_EQ(po.compare(po.size() - riadok.size(), riadok.size(), riadok), 0);
    EXPECT_TRUE(CakajNa([&] { return IsWindowEnabled(w) != FALSE; }, kCas));
}

// The title bar's close right behind a click on Zapísať comes while the
// save lets messages through. The save goes through: the window closes
// after it, without asking whether to save what was just saved.
TEST_F(ChybaVModalnomOkne, ACloseDuringAGoodSaveClosesTheBookWithoutAQuestion) {
    HWND w = nullptr;
    HWND a = OtvorKnihu(w);
    ASSERT_TRUE(a);
    UpravBunku(Potomok(a, kids::sgAdresar), 2, 1, "Nováková");
    Klik(a, kids::bbtZapis);
    PostMessageW(a, WM_CLOSE, 0, 0);
    EXPECT_TRUE(CakajNaZatvorenie(kids::kAdresarClass));
    Sleep(1000);
    HWND otazka = DialogProcesu(a_.pi.dwProcessId);
    EXPECT_FALSE(otazka) << "the close asked: " << (otazka ? TextSpravy(otazka) : "");
    EXPECT_EQ(Subor(L"vestrix.adr"), "Ján;Nováková;0905111222;;Účtovníctvo Novák\r\n");
    EXPECT_TRUE(CakajNa([&] { return IsWindowEnabled(w) != FALSE; }, kCas));
}

// The same, and the save fails (the new file cannot be made where a folder
// of its name stands): the error shows, and the close goes with the failed
// save: the window stays with the edit, asking nothing, also after the next
// command (a search, cancelled).
TEST_F(ChybaVModalnomOkne, ACloseDuringAFailedSaveGoesWithItAndTheBookStaysAsItWas) {
    HWND w = nullptr;
    HWND a = OtvorKnihu(w);
    ASSERT_TRUE(a);
    ASSERT_TRUE(CreateDirectoryW((dir_ + L"vestrix.adr.tmp").c_str(), nullptr));
    HWND g = Potomok(a, kids::sgAdresar);
    UpravBunku(g, 2, 1, "Nováková");
    Klik(a, kids::bbtZapis);
    PostMessageW(a, WM_CLOSE, 0, 0);
    HWND chyba = CakajNaSpravu();
    ASSERT_TRUE(chyba) << "no error of the save";
    EXPECT_EQ(TextSpravy(chyba).rfind("I/O error", 0), 0u) << TextSpravy(chyba);
    Odpovedz(chyba, IDOK);
    auto nic = [&](const char* kedy) {
        Sleep(1000);
        HWND d = DialogProcesu(a_.pi.dwProcessId);
        EXPECT_FALSE(d) << kedy << ": " << (d ? TextSpravy(d) : "");
        EXPECT_EQ(Okno(kids::kAdresarClass), a) << kedy << ": the book closed";
        EXPECT_EQ(Bunka(g, 2, 1), "Nováková") << kedy;
    };
    nic("after the failed save");

    Klik(a, kids::btHladaj);
    HWND vstup = CakajNaOkno(kids::kInputBoxClass);
    ASSERT_TRUE(vstup) << "the search did not ask for its text";
    PostMessageW(vstup, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(CakajNaZatvorenie(kids::kInputBoxClass));
    nic("after the next command");
    EXPECT_EQ(Subor(L"vestrix.adr"), kniha_);
    RemoveDirectoryW((dir_ + L"vestrix.adr.tmp").c_str());
}

}  // namespace
}  // namespace vx
