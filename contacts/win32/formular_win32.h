// What the contacts windows share: a top-level window of its own class with
// standard child controls, shown modally above the window that opened it,
// the program's message boxes, and the screen's hourglass.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "widgets/modal.h"

namespace vx {

// The screen's cursor: the hourglass over every window of the program
// while set, the default again when cleared.
void NastavPresypacieHodiny(bool on);

// The application's simple message box (one OK button). Asked for inside a
// wait, it comes once that wait has returned, unless owner has closed.
void ZobrazSpravu(HWND owner, const std::string& text);
// A question with the buttons OK and Cancel: true only for OK. Asked only
// by a window's commands, which run outside every wait.
bool Otazka(HWND owner, const std::string& text, const std::string& caption);

void NastavText(HWND w, const std::string& cp1250);
// A file's full path as a window's text (UTF-8, whatever characters it holds).
void NastavCestu(HWND w, const std::string& utf8);

class TFormular : public TModalForm {
public:
    ~TFormular() override;

    // Shows the window above owner, modal: the program's other windows take
    // no input until it closes, while every message of the thread (timers,
    // tray, calls) goes on being dispatched. onShow runs once the window is
    // up; an error it raises is shown as the standard error and the window
    // stays open. The window is hidden, not destroyed, when this returns.
    //
    // The window's commands (its buttons, the entries of a popup over it,
    // the title bar's close) go through MimoCakania (base/cakania.h): one
    // that comes while a wait is open (the window's own load, save, sort or
    // fill-in, a call's routine) is carried out once that wait has
    // returned, and not at all when the window has closed meanwhile or a
    // command of the window (or its opening) fails; the same command asked
    // for again while it waits or runs is not carried out twice.
    void ShowModal(HWND owner, const std::function<void()>& onShow = nullptr);
    bool Modal() const { return modal_; }

protected:
    TFormular();
    // Creates the (hidden) window with a client area of that size.
    bool VytvorOkno(const wchar_t* trieda, const std::string& caption, DWORD style, int clientW, int clientH);
    HWND Ovladac(const wchar_t* cls, DWORD style, int id, int x, int y, int w, int h, DWORD exStyle = 0);
    HWND Tlacidlo(int id, int x, int y, int w, int h, bool predvolene = false);
    HWND Edit(int id, int x, int y, int w, int h);
    HWND Popis(int id, int x, int y, int w, int h);
    HWND Zaskrtavacie(int id, int x, int y, int w, int h);
    HWND Prepinac(int id, int x, int y, int w, int h, bool prvyVSkupine);
    HWND Prvok(int id) const { return GetDlgItem(hwnd_, id); }
    // The status bar along the bottom: panels with ids from prvyId on, of the
    // designed widths; the last takes the rest of the window's width.
    void VytvorStav(int prvyId, std::vector<int> sirky);
    // A panel's text. A panel too narrow for its text is widened to show it
    // whole, at the cost of the widest other panel (the file's path).
    void NastavStav(int panel, const std::string& text);

    // WM_COMMAND of a child (Enter and Escape come as IDOK and IDCANCEL).
    virtual void Prikaz(int id, int kod, HWND ovladac) {}
    // A menu entry chosen in a popup opened over this window.
    virtual void PrikazMenu(UINT id) {}
    // The title bar's close box or Alt+F4.
    virtual void TitulkoveZatvorenie() { Close(); }
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

    HFONT font_ = nullptr;
    bool centrovatNaVlastnika_ = false;  // else centred on the desktop

private:
    // Where the keyboard goes when the window is active again after a
    // message box or a window above it: where it was, as in a dialog.
    void PodrzFokus();
    bool VratFokus();
    void RozlozStav();
    int stavPrvy_ = 0;
    std::vector<int> stavSirky_;
    bool modal_ = false;
    HWND fokus_ = nullptr;  // the child that had the focus when the window lost the activation
};

// An input box: caption, prompt and an edit with a default; Cancel gives
// the default back.
std::string InputBox(HWND owner, const std::string& caption, const std::string& prompt, const std::string& deflt);

}  // namespace vx
