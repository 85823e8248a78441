// The main dialog: the target directory, Install and Cancel; after the copy it hides and
// holds the Program Manager conversation (one execute per icon, each awaiting its
// acknowledgement), then hands over to the final commands.
#include <windows.h>
#include <dde.h>

#include <cstring>

#include "forms/window_object_win.h"
#include "installer/installer_win.h"

namespace zk::install {

namespace {

constexpr int kTargetEdit = 101;
constexpr int kBrowseButton = 102;
constexpr UINT_PTR kIconTimer = 1;
// At most one command is posted per tick, and the wait for an acknowledgement is checked at this
// interval.
constexpr UINT kIconTickMs = 100;

class MainDialog : public ResourceDialog {
  public:
    explicit MainDialog(Installer& in) : in_(in) {}

    void Run() {
        if (!CreateModeless("MAIN_DIALOG", nullptr)) return;
        ShowWindow(Handle(), SW_SHOW);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            if (Handle() && IsDialogMessageA(Handle(), &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

  protected:
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        switch (msg) {
            case WM_INITDIALOG:
                SetDlgItemTextA(Handle(), kTargetEdit, in_.data.TargetDir.c_str());
                SetWindowTextA(Handle(), in_.data.Title.c_str());
                oldIcon_ = reinterpret_cast<HICON>(GetClassLongPtrA(Handle(), GCLP_HICON));
                SetClassLongPtrA(
                    Handle(), GCLP_HICON,
                    reinterpret_cast<LONG_PTR>(LoadIconA(GetModuleHandleA(nullptr), "ICON")));
                result = TRUE;  // the focus goes to the first tab stop
                return true;
            case WM_COMMAND:
                switch (LOWORD(wp)) {
                    case kBrowseButton:
                        Browse();
                        return true;
                    case IDOK:
                        Install();
                        return true;
                    case IDCANCEL:
                        DestroyWindow(Handle());
                        return true;
                }
                return false;
            case WM_DESTROY:
                SetClassLongPtrA(Handle(), GCLP_HICON, reinterpret_cast<LONG_PTR>(oldIcon_));
                TerminateDDE();
                PostQuitMessage(0);
                return false;  // the dialog class's own clean-up runs too
            case WM_DDE_ACK:
                OnAck(reinterpret_cast<HWND>(wp), lp);
                return true;
            case WM_DDE_TERMINATE:
                OnTerminate(reinterpret_cast<HWND>(wp));
                return true;
            case WM_TIMER:
                if (wp != kIconTimer) return false;
                IconTick();
                return true;
        }
        return false;
    }

  private:
    void Browse() {
        std::string folder;
        if (in_.shell.ChooseFolder(Handle(), folder))
            SetDlgItemTextA(Handle(), kTargetEdit, folder.c_str());
    }

    void Install() {
        HWND edit = GetDlgItem(Handle(), kTargetEdit);
        std::string text(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
        auto target = TargetFromEdit(text);
        if (!target) {
            // No target: the dialog stays (an empty path would mean the current drive's root).
            MessageBeep(MB_ICONEXCLAMATION);
            SetFocus(edit);
            return;
        }
        std::string refused = TargetNameMessage(*target);
        if (refused.empty()) refused = TargetTooLongMessage(*target, in_.data);
        if (!refused.empty()) {
            // Refused before anything is created; the user mends it.
            in_.shell.Message(Handle(), refused, in_.data.Title, MB_ICONEXCLAMATION | MB_OK);
            SetFocus(edit);
            return;
        }
        in_.files.MakeDirs(*target, false);
        in_.data.TargetDir = *target + "\\";
        INT_PTR copied = in_.data.TotalFiles > 0 ? RunCopyDialog(in_, Handle()) : IDOK;
        if (copied == IDABORT) return;  // a failure already ended the installer
        if (copied != IDOK) {
            ShowWindow(Handle(), SW_HIDE);
            in_.shell.Beep(MB_ICONHAND);
            in_.shell.Message(Handle(), "Installation aborted.", in_.data.Title,
                              MB_ICONSTOP | MB_OK);
            in_.shell.Quit();
            return;
        }
        if (!CommitFiles(in_, Handle())) return;
        WriteProfileEntries(in_.data);
        RecordInstallation(in_);
        if (!InitiateDDE()) return;
        ShowWindow(Handle(), SW_HIDE);
        icon_ = 0;
        SetTimer(Handle(), kIconTimer, kIconTickMs, nullptr);
    }

    // --- the Program Manager conversation ---

    bool InitiateDDE() {
        ddeState_ = WM_DDE_INITIATE;
        ATOM application = GlobalAddAtomA("PROGMAN");
        ATOM topic = GlobalAddAtomA("PROGMAN");
        in_.shell.BroadcastInitiate(Handle(), application, topic);
        GlobalDeleteAtom(application);
        GlobalDeleteAtom(topic);
        ddeState_ = 0;
        if (server_) return true;
        in_.shell.Message(Handle(), "DDE link to Program Manager\rcan not be established.",
                          in_.data.Title, MB_ICONSTOP | MB_OK);
        in_.shell.Quit();
        return false;
    }

    void OnAck(HWND from, LPARAM lp) {
        if (ddeState_ == WM_DDE_INITIATE) {
            // The first partner is kept; every further one is let go at once.
            if (!server_)
                server_ = from;
            else
                PostMessageA(from, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(Handle()), 0);
            GlobalDeleteAtom(LOWORD(lp));
            GlobalDeleteAtom(HIWORD(lp));
            return;
        }
        UINT_PTR status = 0, commands = 0;
        if (!UnpackDDElParam(WM_DDE_ACK, lp, &status, &commands)) return;
        FreeDDElParam(WM_DDE_ACK, lp);
        if (ddeState_ != WM_DDE_EXECUTE || from != server_) return;
        GlobalFree(reinterpret_cast<HGLOBAL>(commands));
        ddeState_ = 0;
        SetFocus(Handle());
    }

    void OnTerminate(HWND from) {
        if (!from || from != server_) return;
        bool pending = ddeState_ == WM_DDE_EXECUTE;
        // Answers the partner's terminate with one of its own and clears server_; if icons are
        // left, the next tick finds no partner and reports it.
        TerminateDDE();
        // A partner gone while a command waits never acknowledges it.
        if (pending) Interrupted();
    }

    void TerminateDDE() {
        HWND server = server_;
        server_ = nullptr;
        if (server && IsWindow(server))
            PostMessageA(server, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(Handle()), 0);
    }

    void IconTick() {
        if (ddeState_ != 0) {
            if (GetTickCount64() - sentAt_ >= kDdeAckTimeoutMs) Interrupted();
            return;
        }
        if (icon_ >= in_.data.Icons.size()) {
            KillTimer(Handle(), kIconTimer);
            TerminateDDE();
            RunCommands(in_);
            in_.shell.Quit();
            return;
        }
        if (!server_) {
            Interrupted();
            return;
        }
        std::string command = ExecuteCommand(in_.data, in_.data.Icons[icon_]);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, command.size() + 1);
        if (!memory) {
            Interrupted();
            return;
        }
        std::memcpy(GlobalLock(memory), command.c_str(), command.size() + 1);
        GlobalUnlock(memory);
        if (!PostMessageA(server_, WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(Handle()),
                          reinterpret_cast<LPARAM>(memory))) {
            GlobalFree(memory);
            Interrupted();
            return;
        }
        ddeState_ = WM_DDE_EXECUTE;
        sentAt_ = GetTickCount64();
        ++icon_;
    }

    void Interrupted() {
        KillTimer(Handle(), kIconTimer);
        ddeState_ = 0;
        in_.shell.Beep(MB_ICONHAND);
        in_.shell.Message(Handle(), "DDE link to Program Manager interrupted.", in_.data.Title,
                          MB_ICONSTOP | MB_OK);
        in_.shell.Quit();
    }

    Installer& in_;
    HICON oldIcon_ = nullptr;
    HWND server_ = nullptr;
    UINT ddeState_ = 0;
    std::size_t icon_ = 0;
    ULONGLONG sentAt_ = 0;
};

}  // namespace

// The temporary dialog object lives until Run returns, which is after its window is gone.
void RunMainDialog(Installer& in) { MainDialog(in).Run(); }

}  // namespace zk::install
