#include "forms/system_ui_win.h"

#include <commdlg.h>

#include <algorithm>
#include <stdexcept>

namespace zk {

namespace {

// The filter of a file dialog in Windows' form: pairs separated by NULs, ending in two NULs.
std::string WindowsFilter(const std::string& filter) {
    std::string out = filter;
    std::replace(out.begin(), out.end(), '|', '\0');
    out.push_back('\0');
    out.push_back('\0');
    return out;
}

class RealSystemUi : public SystemUi {
  public:
    int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption,
                       UINT type) override {
        return MessageBoxA(owner, text.c_str(), caption.c_str(), type);
    }
    bool RunFileDialog(HWND owner, const FileDialogDef& dlg, std::string& fileName) override {
        char buffer[4096] = {};
        fileName.copy(buffer, sizeof buffer - 1);
        std::string filter = WindowsFilter(dlg.filter);
        OPENFILENAMEA ofn = {};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = dlg.filter.empty() ? nullptr : filter.c_str();
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = buffer;
        ofn.nMaxFile = sizeof buffer;
        // The initial directory comes from settings the user may have written by hand: Wine's
        // dialog dies on a device name such as CON.
        ofn.lpstrInitialDir = IsExistingFolder(dlg.initialDir) ? dlg.initialDir.c_str() : nullptr;
        ofn.lpstrTitle = dlg.title.empty() ? nullptr : dlg.title.c_str();
        ofn.lpstrDefExt = dlg.defaultExt.empty() ? nullptr : dlg.defaultExt.c_str();
        ofn.Flags = dlg.options | OFN_EXPLORER;
        // The dialog library is loaded at its first use: linked, it would load a dozen more
        // libraries at every program start.
        using Run = BOOL(WINAPI*)(OPENFILENAMEA*);
        static HMODULE lib = LoadLibraryA("comdlg32.dll");
        auto run = lib ? reinterpret_cast<Run>(reinterpret_cast<void*>(GetProcAddress(
                             lib, dlg.save ? "GetSaveFileNameA" : "GetOpenFileNameA")))
                       : nullptr;
        if (!run)
            throw std::runtime_error("forms: the file dialogs (comdlg32.dll) are not available");
        BOOL ok = run(&ofn);
        fileName = ok ? buffer : "";
        return ok != FALSE;
    }
    UINT TrackPopup(HMENU menu, int x, int y, HWND owner) override {
        // A pop-up tracked for a window that is not in the foreground does not close when the
        // user clicks elsewhere; the WM_NULL lets the menu loop of the owner finish cleanly.
        SetForegroundWindow(owner);
        UINT cmd = static_cast<UINT>(
            TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, x,
                           y, 0, owner, nullptr));
        PostMessageA(owner, WM_NULL, 0, 0);
        return cmd;
    }
    void Beep(UINT type) override { MessageBeep(type); }
    void StartProgram(const std::string& commandLine, int show) override {
        WinExec(commandLine.c_str(), static_cast<UINT>(show));
    }
};

RealSystemUi g_realUi;
SystemUi* g_ui = nullptr;

}  // namespace

bool IsExistingFolder(const std::string& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

SystemUi& CurrentUi() { return g_ui ? *g_ui : g_realUi; }
void SetSystemUi(SystemUi* ui) { g_ui = ui; }

int MessageDlg(const std::string& text, MsgDlgType type, UINT buttons) {
    static constexpr struct {
        const char* caption;
        UINT icon;
    } kinds[] = {{"Warning", MB_ICONWARNING},
                 {"Error", MB_ICONERROR},
                 {"Information", MB_ICONINFORMATION},
                 {"Confirm", MB_ICONQUESTION}};
    const auto& k = kinds[static_cast<int>(type)];
    return CurrentUi().ShowMessageBox(GetActiveWindow(), text, k.caption, buttons | k.icon);
}

}  // namespace zk
