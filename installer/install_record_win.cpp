// What an installation leaves beside its files so that it can be undone: the uninstaller (a
// copy of this program), the log of what it put in place, and its entry in the per-user list
// of installed programs; and the uninstaller itself.
#include "installer/installer_win.h"

// The DDE management library's header needs <windows.h> (from installer_win.h) before it.
#include <ddeml.h>
#include <shlobj.h>

#include <cstdlib>
#include <vector>

#include "installer/install_log.h"

namespace zk::install {

namespace {

constexpr char kUninstallRoot[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr char kUninstallFlag[] = "/uninstall";
constexpr char kUninstallFromFlag[] = "/uninstall-from";

std::string ModulePath() {
    std::vector<char> module(32768);
    DWORD n = GetModuleFileNameA(nullptr, module.data(), static_cast<DWORD>(module.size()));
    return std::string(module.data(), n);
}

// The registration's key below kUninstallRoot: the title, which names the product.
std::string KeyName(const std::string& title) {
    std::string k = title;
    for (char& c : k)
        if (c == '\\') c = '-';
    return k;
}

bool ReadAll(const std::string& path, std::string& bytes) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    bytes.clear();
    char buf[65536];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(f, buf, sizeof buf, &got, nullptr) != FALSE) && got > 0)
        bytes.append(buf, got);
    CloseHandle(f);
    return ok;
}

// A file's size and content hash, read in pieces; nullopt when it cannot be read.
std::optional<FileNow> StateOf(const std::string& path) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::nullopt;
    ContentHash hash;
    std::uint64_t size = 0;
    std::vector<char> buf(1 << 16);
    DWORD got = 0;
    while (ReadFile(f, buf.data(), static_cast<DWORD>(buf.size()), &got, nullptr) && got > 0) {
        hash.Add(std::string_view(buf.data(), got));
        size += got;
    }
    CloseHandle(f);
    return FileNow{size, hash.Value()};
}

bool WriteAll(const std::string& path, const std::string& bytes) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
              put == bytes.size();
    CloseHandle(f);
    return ok;
}

bool SamePath(const std::string& a, const std::string& b) {
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

void SetValue(HKEY key, const char* name, const std::string& value) {
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
}

HDDEDATA CALLBACK DdeClient(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    return nullptr;
}

// Sends one command to Program Manager and waits for its answer; false when none answers.
bool ProgramManagerExecute(const std::string& command) {
    DWORD instance = 0;
    if (DdeInitializeA(&instance, DdeClient, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) return false;
    HSZ progman = DdeCreateStringHandleA(instance, "PROGMAN", CP_WINANSI);
    bool done = false;
    if (HCONV conv = DdeConnect(instance, progman, progman, nullptr)) {
        DWORD result = 0;
        std::vector<char> text(command.begin(), command.end());
        text.push_back('\0');
        done = DdeClientTransaction(reinterpret_cast<LPBYTE>(text.data()),
                                    static_cast<DWORD>(text.size()), conv, nullptr, 0, XTYP_EXECUTE,
                                    10000, &result) != nullptr;
        DdeDisconnect(conv);
    }
    DdeFreeStringHandle(instance, progman);
    DdeUninitialize(instance);
    return done;
}

}  // namespace

bool CommitFiles(Installer& in, HWND owner) {
    const std::string uninstaller = in.data.TargetDir + kUninstallerName;
    const InstallTransaction::Staged staged = in.files.Stage(uninstaller);
    if (!CopyFileA(ModulePath().c_str(), staged.name.c_str(), FALSE)) {
        in.files.Rollback();
        in.shell.Message(owner, "Target file can not be created.", uninstaller,
                         MB_ICONEXCLAMATION | MB_OK);
        in.shell.Quit();
        return false;
    }
    if (std::optional<std::string> failed = in.files.Commit()) {
        in.shell.Message(owner, "Target file can not be created.", *failed,
                         MB_ICONEXCLAMATION | MB_OK);
        in.shell.Quit();
        return false;
    }
    return true;
}

void RecordInstallation(Installer& in) {
    const ControlData& d = in.data;
    InstallLog log;
    log.title = d.Title;
    log.key = KeyName(d.Title);
    log.target = d.TargetDir;
    const std::string uninstaller = d.TargetDir + kUninstallerName;
    for (const InstallTransaction::Placed& p : in.files.Installed()) {
        if (SamePath(p.destination, uninstaller)) continue;
        bool theirs = false;
        for (const std::string& a : in.appendedTo) theirs = theirs || SamePath(a, p.destination);
        if (theirs) continue;
        if (std::optional<FileNow> now = StateOf(p.destination))
            log.files.push_back({p.destination, now->size, now->hash});
    }
    log.dirs = in.files.CreatedDirs();
    log.group = d.GroupName;
    for (const IconEntry& i : d.Icons) log.items.push_back(i.caption);
    for (const ProfileEntry& e : d.ProfileEntries)
        if (!e.section.empty() && !e.key.empty() && !e.value.empty()) log.winIni.push_back(e);

    const std::string logPath = d.TargetDir + kLogName;
    std::string older;
    if (ReadAll(logPath, older))
        if (std::optional<InstallLog> previous = ParseLog(older)) log = MergeLogs(*previous, log);
    WriteAll(logPath, FormatLog(log));

    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kUninstallRoot) + log.key).c_str(), 0,
                        nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    SetValue(key, "DisplayName", d.Title);
    SetValue(key, "UninstallString", "\"" + uninstaller + "\" " + kUninstallFlag);
    SetValue(key, "InstallLocation", d.TargetDir);
    DWORD one = 1;
    RegSetValueExA(key, "NoModify", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegSetValueExA(key, "NoRepair", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
}

// --- the uninstaller -------------------------------------------------------------------------

namespace {

// The arguments of a command line, as the system's parser splits them (the program first).
std::vector<std::string> Arguments(const std::string& commandLine) {
    std::vector<std::string> args;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) args.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) args.push_back(cur);
    return args;
}

// Whether the folder that holds `group`'s items (the user's or all users' programs folder of the
// Start menu, where the system's Program Manager keeps a group) holds any. A group kept
// elsewhere counts as empty: it is deleted, as before there were folders.
bool GroupHoldsItems(const std::string& group) {
    std::string name = group;
    for (char& c : name)
        if (c == '"') c = '\'';  // as DdeParameter hands it over
    for (int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) {
        char base[MAX_PATH + 1] = {};
        if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, base))) continue;
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((std::string(base) + "\\" + name + "\\*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) continue;
        bool any = false;
        do {
            const std::string entry = found.cFileName;
            if (entry != "." && entry != ".." && lstrcmpiA(entry.c_str(), "desktop.ini") != 0)
                any = true;
        } while (!any && FindNextFileA(h, &found));
        FindClose(h);
        if (any) return true;
    }
    return false;
}

// Removes what the log of the installation in `dir` names; the log and the uninstaller last.
int Uninstall(Shell& shell, const std::string& dir) {
    std::string text;
    std::optional<InstallLog> log;
    if (ReadAll(dir + kLogName, text)) log = ParseLog(text);
    if (!log) {
        shell.Message(nullptr, "No installation log found in " + dir + ".", kDefaultTitle,
                      MB_ICONSTOP | MB_OK);
        return 1;
    }
    if (shell.Message(nullptr, UninstallQuestion(*log), log->title, MB_ICONQUESTION | MB_YESNO) !=
        IDYES)
        return 0;

    std::vector<std::string> kept, notRemoved;
    for (const LoggedFile& f : log->files) {
        switch (DecideFile(f, StateOf(f.path))) {
            case FileFate::Remove:
                if (!DeleteFileA(f.path.c_str())) notRemoved.push_back(f.path);
                break;
            case FileFate::Keep:
                kept.push_back(f.path);
                break;
            case FileFate::Gone:
                break;
        }
    }
    for (const ProfileEntry& e : log->winIni) {
        char value[1024] = {};
        GetProfileStringA(e.section.c_str(), e.key.c_str(), "", value, sizeof value);
        if (RemovesWinIniEntry(e, value))
            WriteProfileStringA(e.section.c_str(), e.key.c_str(), nullptr);
    }
    // The installation's items go; the group only when nothing else is left in it (a shortcut
    // the user put there is the user's).
    bool groupKept = false;
    if (!log->group.empty()) {
        const std::string items = DeleteItemsCommand(log->group, log->items);
        if (!items.empty()) ProgramManagerExecute(items);
        groupKept = GroupHoldsItems(log->group);
        if (!groupKept) ProgramManagerExecute(DeleteGroupCommand(log->group));
    }
    if (notRemoved.empty()) {
        DeleteFileA((dir + kUninstallerName).c_str());
        DeleteFileA((dir + kLogName).c_str());
    } else {
        // Files are left: the log names them, and with the uninstaller and the registration it
        // lets the user run the uninstall again once they are free (when the log cannot be
        // written, the whole one stays: what is gone already counts as gone then).
        std::vector<std::string> left = notRemoved;
        left.insert(left.end(), kept.begin(), kept.end());
        const std::string logPath = dir + kLogName, fresh = logPath + ".new";
        if (!WriteAll(fresh, FormatLog(RemainderOf(*log, left))) ||
            !MoveFileExA(fresh.c_str(), logPath.c_str(), MOVEFILE_REPLACE_EXISTING))
            DeleteFileA(fresh.c_str());
    }
    // Only folders left empty go; the last created first.
    for (auto it = log->dirs.rbegin(); it != log->dirs.rend(); ++it) RemoveDirectoryA(it->c_str());
    if (notRemoved.empty())
        RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kUninstallRoot) + log->key).c_str());
    shell.Message(nullptr, UninstallDoneMessage(*log, kept, notRemoved, groupKept), log->title,
                  MB_ICONINFORMATION | MB_OK);
    return 0;
}

constexpr char kCopyPrefix[] = "ZKUNINST";

// The copies earlier uninstalls ran from: each asks the system to remove it at its next start,
// which on Windows only an administrator may ask, so they are removed here too (one still
// running cannot be, and stays).
void RemoveEarlierCopies(const std::string& temp) {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((temp + kCopyPrefix + "*.EXE").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileA((temp + found.cFileName).c_str());
    } while (FindNextFileA(h, &found));
    FindClose(h);
}

}  // namespace

int RunUninstall(Shell& shell, const std::string& commandLine) {
    std::vector<std::string> args = Arguments(commandLine);
    if (args.size() >= 4 && args[1] == kUninstallFromFlag) {
        // The copy: the uninstaller in the target ends first, so its file can go.
        DWORD parent = std::strtoul(args[3].c_str(), nullptr, 10);
        if (HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, parent)) {
            WaitForSingleObject(h, 30000);
            CloseHandle(h);
        }
        int code = Uninstall(shell, args[2]);
        // The copy in the temporary folder goes at the next start of the system where it may.
        MoveFileExA(ModulePath().c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        return code;
    }
    const std::string self = ModulePath();
    const std::string dir = DirectoryOf(self);
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(sizeof temp, temp);
    RemoveEarlierCopies(temp);
    const std::string copy =
        std::string(temp) + kCopyPrefix + std::to_string(GetCurrentProcessId()) + ".EXE";
    if (!CopyFileA(self.c_str(), copy.c_str(), FALSE)) return Uninstall(shell, dir);
    std::string line = "\"" + copy + "\" " + kUninstallFromFlag + " \"" + dir + "\" " +
                       std::to_string(GetCurrentProcessId());
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    // None of this process's standard handles (a caller waiting for its output would otherwise
    // wait for the copy too).
    si.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION pi = {};
    std::vector<char> cmd(line.begin(), line.end());
    cmd.push_back('\0');
    if (!CreateProcessA(copy.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, temp, &si,
                        &pi)) {
        DeleteFileA(copy.c_str());
        return Uninstall(shell, dir);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}

bool IsUninstallCommand(const std::string& commandLine) {
    std::vector<std::string> args = Arguments(commandLine);
    return args.size() >= 2 && (args[1] == kUninstallFlag || args[1] == kUninstallFromFlag);
}

}  // namespace zk::install
