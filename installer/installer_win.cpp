/*
 * Carries out the installer's effects on Windows: loading the 3D library, message boxes, restart,
 * folder choice, file reading, measuring and the finishing steps. ReadControlFile fills the
 * ControlData that the later steps read, and the decisions themselves come from the window-free
 * rules. CheckRequirements and RunCommands reach the user only through the Shell in Installer, so
 * another Shell can answer for them. RealShell shares the caller's Ctl3d by reference and
 * unregisters it on the way out, so that object must outlive the shell.
 */
#include "installer/installer_win.h"

#include <dde.h>
#include <shobjidl.h>

#include <vector>

namespace zk::install {

// --- 3D look ---------------------------------------------------------------------------------

namespace {
using Ctl3dFunction = BOOL(WINAPI*)(HINSTANCE);

void Call3d(HMODULE library, const char* name, HINSTANCE instance) {
    // A library without the named export is passed over, and the function's result is not looked
    // at.
    if (auto f =
            reinterpret_cast<Ctl3dFunction>(reinterpret_cast<void*>(GetProcAddress(library, name))))
        f(instance);
}
}  // namespace

void Ctl3d::Register(HINSTANCE instance) {
    instance_ = instance;
    for (const char* name : {"CTL3D.DLL", "CTL3DV2.DLL"}) {
        library_ = LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (library_) break;
    }
    if (!library_) return;
    Call3d(library_, "CTL3DREGISTER", instance_);
    Call3d(library_, "CTL3DAUTOSUBCLASS", instance_);
}

void Ctl3d::Unregister() {
    if (!library_) return;
    Call3d(library_, "CTL3DUNREGISTER", instance_);
    FreeLibrary(library_);
    // Clearing the handle makes a second call do nothing and keeps the library from being freed
    // twice.
    library_ = nullptr;
}

// --- the real shell --------------------------------------------------------------------------

int RealShell::Message(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    return MessageBoxA(owner, text.c_str(), caption.c_str(), type);
}

void RealShell::Beep(UINT type) { MessageBeep(type); }

bool RealShell::Restart() {
    HANDLE token = nullptr;
    // ExitWindowsEx needs the shutdown privilege, which a process token normally holds but has
    // disabled. If a step here fails, the restart is still tried and its own result decides.
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        TOKEN_PRIVILEGES tp = {};
        tp.PrivilegeCount = 1;
        tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &tp.Privileges[0].Luid))
            AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr);
        CloseHandle(token);
    }
    // Success means only that the shutdown has begun; the call returns while the system is still
    // running, so the caller has to stop by itself.
    return ExitWindowsEx(EWX_REBOOT, SHTDN_REASON_MAJOR_APPLICATION |
                                         SHTDN_REASON_MINOR_INSTALLATION |
                                         SHTDN_REASON_FLAG_PLANNED) != FALSE;
}

void RealShell::Launch(const std::string& commandLine) { WinExec(commandLine.c_str(), SW_SHOW); }

bool RealShell::ChooseFolder(HWND owner, std::string& folder) {
    IFileOpenDialog* dialog = nullptr;
    // COM must be initialized on this thread before the call; otherwise creation fails and the
    // result is the same as a cancelled dialog. The caller's folder is changed only on success.
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog))))
        return false;
    bool chosen = false;
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // The dialog's default options are kept and these are added. Restricting the choice to the
    // file system is what lets the item give a real path below.
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    dialog->SetTitle(L"Select directory");
    IShellItem* item = nullptr;
    if (SUCCEEDED(dialog->Show(owner)) && SUCCEEDED(dialog->GetResult(&item))) {
        PWSTR path = nullptr;
        if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
            // A length of -1 makes the count include the closing zero: C:\A gives n = 5, and the
            // string is cut back to 4 after the conversion.
            int n = WideCharToMultiByte(CP_ACP, 0, path, -1, nullptr, 0, nullptr, nullptr);
            if (n > 0) {
                std::string s(static_cast<std::size_t>(n), '\0');
                WideCharToMultiByte(CP_ACP, 0, path, -1, s.data(), n, nullptr, nullptr);
                s.resize(static_cast<std::size_t>(n - 1));
                folder = s;
                chosen = true;
            }
            // The path was allocated by the shell item for the caller, so it is freed here even
            // when the conversion gave nothing.
            CoTaskMemFree(path);
        }
        item->Release();
    }
    dialog->Release();
    return chosen;
}

void RealShell::BroadcastInitiate(HWND sender, ATOM application, ATOM topic) {
    SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(sender),
                 MAKELPARAM(application, topic));
}

void RealShell::Quit() {
    // This has to come first, since ExitProcess does not return and runs no destructors of objects
    // on the stack.
    ctl3d_.Unregister();
    ExitProcess(0);
}

// --- control file ----------------------------------------------------------------------------

bool ReadControlFile(const std::string& name, ControlData& data) {
    std::vector<char> module(32768);
    // The result is the length without the closing zero, or 0 on failure, so the string is built
    // from the count.
    DWORD n = GetModuleFileNameA(nullptr, module.data(), static_cast<DWORD>(module.size()));
    std::string sourceDir = DirectoryOf(std::string(module.data(), n));

    HANDLE file = CreateFileA((sourceDir + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::string text;
    char buf[8192];
    // A successful read of 0 bytes marks the end of the file. Appending by count keeps zero bytes
    // in the text.
    DWORD got = 0;
    while (ReadFile(file, buf, sizeof buf, &got, nullptr) && got > 0) text.append(buf, got);
    CloseHandle(file);

    char windows[MAX_PATH] = {}, system[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    GetSystemDirectoryA(system, MAX_PATH);
    // The old contents are replaced as a whole, and only here, so a file that cannot be opened
    // leaves data as it was.
    data = ParseControlFile(text, sourceDir, SystemDirs{windows, system});
    return true;
}

void MakeDirs(const std::string& path, bool parentsOnly) {
    // CreateDirectoryA makes one level at a time, so parents must come first. Directories that
    // already exist make it fail, which is harmless here.
    for (const std::string& dir : DirsToMake(path, parentsOnly))
        CreateDirectoryA(dir.c_str(), nullptr);
}

// --- requirements ----------------------------------------------------------------------------

Measurements MeasureMachine(const std::string& targetDir) {
    Measurements m;
    MEMORYSTATUSEX memory = {};
    // The call fails unless the structure's size is set beforehand; memory then stays 0.
    memory.dwLength = sizeof memory;
    if (GlobalMemoryStatusEx(&memory)) m.memory = ClampToInt32(memory.ullTotalPhys);

    // Stays -1 for a network path, an empty path or a drive that does not answer.
    m.disk = -1;
    // Drive number = upper-case letter - 64; anything else is no drive.
    char drive = targetDir.empty() ? '\0' : targetDir[0];
    if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 'a' + 'A');
    if (drive >= 'A' && drive <= 'Z') {
        char root[] = {drive, ':', '\\', '\0'};
        ULARGE_INTEGER available = {}, total = {}, free = {};
        // The figure used is the space available to the current user, which can be less than the
        // drive's free space when quotas apply.
        if (GetDiskFreeSpaceExA(root, &available, &total, &free))
            m.disk = ClampToInt32(available.QuadPart);
    }

    HDC screen = GetDC(nullptr);
    // The product covers both screen layouts: 4 planes of 1 bit give 4, and 1 plane of 32 bits
    // gives 32.
    m.colorBits = GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return m;
}

bool CheckRequirements(Installer& in, const Measurements& measured) {
    std::string text = RequirementsMessage(in.data, measured);
    if (text.empty()) return true;
    in.shell.Beep(MB_ICONHAND);
    return in.shell.Message(nullptr, text, "Installation Check", MB_ICONSTOP | MB_YESNO) == IDYES;
}

// --- finishing steps -------------------------------------------------------------------------

void WriteProfileEntries(const ControlData& data) {
    // Entries are written in order, so when a section and key occur twice the later value stays.
    for (const ProfileEntry& e : data.ProfileEntries)
        if (!e.section.empty() && !e.key.empty() && !e.value.empty())
            WriteProfileStringA(e.section.c_str(), e.key.c_str(), e.value.c_str());
}

void RunCommands(Installer& in) {
    for (const std::string& line : in.data.Commands) {
        // Each step runs only if the one before it succeeded. After "No" or a refused restart the
        // loop goes on with the next line, so a SAYDONE after RESTART is still shown.
        if (IsRestart(line) &&
            in.shell.Message(nullptr,
                             "Windows must be restarted to let\rall changes take effect.\r\r"
                             "Do you want Windows to restart?",
                             in.data.Title, MB_ICONINFORMATION | MB_YESNO) == IDYES &&
            in.shell.Restart()) {
            // The system is ending: nothing more runs.
            in.shell.Quit();
            return;
        }
        if (auto command = LaunchCommand(in.data, line)) in.shell.Launch(*command);
        if (IsSayDone(line))
            in.shell.Message(nullptr, "Installation has been successfully completed.",
                             in.data.Title, MB_ICONINFORMATION | MB_OK);
    }
}

}  // namespace zk::install
