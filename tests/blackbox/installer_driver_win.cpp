/*
 * Drives an installer from another process and inspects what it leaves on disk. The window
 * searches poll the top-level windows through WaitUntil until a match appears or the time runs
 * out, and hand back a handle that the press and text functions then act on. Folder functions join
 * paths by plain concatenation, so a folder passed in has to end in "\". FilesBelow feeds both the
 * shortcut count and the tree snapshot. The functions keep no state between calls apart from the
 * counter that numbers temporary folders.
 */
#include "tests/blackbox/installer_driver_win.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

namespace zk::blackbox {

namespace {

std::string Folder(std::string p) {
    p = WindowsPath(p);
    if (p.empty() || p.back() != '\\') p += '\\';
    return p;
}

// Goes through unsigned char because tolower is undefined for negative values, which a plain char
// above 127 can be.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(tolower(c)); });
    return s;
}

// `rel` is empty or ends in "\". With root "C:\t\" and rel "sub\" the search is "C:\t\sub\*", and
// a file a.txt there is added as "sub\a.txt". A folder that cannot be listed adds nothing.
void CollectFiles(const std::string& root, const std::string& rel, std::vector<std::string>& out) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((root + rel + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        std::string n = fd.cFileName;
        // Without this the recursion would enter the same folder again through "." and climb out
        // of it through "..". The continue still runs FindNextFileA in the loop condition.
        if (n == "." || n == "..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CollectFiles(root, rel + n + "\\", out);
        else
            out.push_back(rel + n);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

// Same walk as CollectFiles, but records folders, with a trailing "\", so that empty ones show up
// too.
void CollectDirs(const std::string& root, const std::string& rel, std::vector<std::string>& out) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((root + rel + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        std::string n = fd.cFileName;
        if (n == "." || n == ".." || !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        out.push_back(rel + n + "\\");
        CollectDirs(root, rel + n + "\\", out);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

}  // namespace

std::string InstallExe() { return WindowsPath(ZK_INSTALL_EXE); }
std::string ZelkitDisk() { return Folder(ZK_DISK_DIR "/DISK1"); }
std::string ZelkitOriginals() { return Folder(ZK_DISK_DIR "/ORIGINAL"); }

std::vector<std::string> FilesBelow(const std::string& dir) {
    std::vector<std::string> files;
    CollectFiles(dir, "", files);
    std::sort(files.begin(), files.end());
    return files;
}

// Binary mode keeps CR LF as it is. A file that cannot be opened reads as "", the same as an empty
// one.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Process id and counter keep folders apart between processes and within one: process 1234 with
// decoration " (a)" gets "zkinst1234_1 (a)\" first, then "zkinst1234_2 (a)\".
TempFolder::TempFolder(const std::string& decoration) {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    static int n = 0;
    path_ = std::string(tmp) + "zkinst" + std::to_string(GetCurrentProcessId()) + "_" +
            std::to_string(++n) + decoration + "\\";
    // Process ids are reused, so a folder of this name may remain from an earlier run;
    // CreateDirectoryA fails on an existing one.
    RemoveTree(path_);
    if (!CreateDirectoryA(path_.c_str(), nullptr))
        throw std::runtime_error("blackbox: cannot create " + path_);
}

TempFolder::~TempFolder() { RemoveTree(path_); }

// Replaces an existing file but creates no subfolders: a stream that could not open stays failed,
// so a missing one ends in the exception.
void TempFolder::WriteFile(const std::string& relative, const std::string& bytes) const {
    std::ofstream out(path_ + relative, std::ios::binary);
    out << bytes;
    if (!out) throw std::runtime_error("blackbox: cannot write " + path_ + relative);
}

std::string TempFolder::ReadFile(const std::string& relative) const {
    return ReadWholeFile(path_ + relative);
}

// True for folders as well as files.
bool TempFolder::Exists(const std::string& relative) const {
    return GetFileAttributesA((path_ + relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void TempFolder::CopyFilesFrom(const std::string& folder) const {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("blackbox: no folder " + folder);
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // FALSE lets the copy overwrite a file of the same name.
        if (!CopyFileA((folder + fd.cFileName).c_str(), (path_ + fd.cFileName).c_str(), FALSE))
            throw std::runtime_error(std::string("blackbox: cannot copy ") + fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

namespace {

// Whether `w` is a dialog holding the control `withControl` (0: any dialog); 0xFFFF asks for a
// message box.
bool IsDialogWith(HWND w, int withControl) {
    // For 0xFFFF a window must have a child of that id and also lack control 101; for other ids
    // the last test passes by itself.
    if (ClassOf(w) != "#32770") return false;
    if (withControl && !GetDlgItem(w, withControl)) return false;
    // The main dialog's group box has id -1 too, but no message box has an edit.
    return withControl != 0xFFFF || !GetDlgItem(w, 101);
}

}  // namespace

HWND WaitForDialog(DWORD pid, const std::string& title, int withControl, DWORD ms) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND w : TopWindows(pid)) {
                if (!IsWindowVisible(w) || TextOf(w) != title || !IsDialogWith(w, withControl))
                    continue;
                found = w;
                return true;
            }
            return false;
        },
        ms);
    return found;
}

std::string MessageText(HWND box) { return TextOf(GetDlgItem(box, 0xFFFF)); }

// Posted, not sent: the call returns at once even if the button's handler opens another modal box.
// Callers have to wait for the effect themselves.
void PressButton(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Sent, because the system copies WM_SETTEXT's string into the other process only for a sent
// message. Widening char by char suits ASCII text.
void SetControlText(HWND dialog, int id, const std::string& text) {
    std::wstring w(text.begin(), text.end());
    SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(w.c_str()));
}

HWND FindWindowOfProgram(const std::string& className, const std::string& exe, DWORD* pid) {
    struct Search {
        std::string className, exe;
        HWND found;
        DWORD pid;
    } s{className, Lower(exe), nullptr, 0};
    // The callback has no captures, as a Windows callback must be a plain function, so the search
    // state travels through the LPARAM. Returning TRUE goes on to the next window, FALSE stops at
    // the match.
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            if (ClassOf(w) != s->className || !IsWindowVisible(w)) return TRUE;
            DWORD id = 0;
            GetWindowThreadProcessId(w, &id);
            HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
            // A process that may not be queried is passed over, not treated as an error.
            if (!h) return TRUE;
            char path[MAX_PATH * 2] = {};
            DWORD n = sizeof path;
            bool match = QueryFullProcessImageNameA(h, 0, path, &n) && Lower(path) == s->exe;
            CloseHandle(h);
            if (!match) return TRUE;
            s->found = w;
            s->pid = id;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    // Receives 0 when no window matched.
    if (pid) *pid = s.pid;
    return s.found;
}

void EndProcess(DWORD pid) {
    // SYNCHRONIZE is needed for the wait below; termination is asynchronous, and waiting lets the
    // process go before the caller carries on.
    HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (!h) return;
    TerminateProcess(h, 99);
    WaitForSingleObject(h, 5000);
    CloseHandle(h);
}

HWND WaitForAnyDialog(const std::string& title, int withControl, DWORD ms) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            found = nullptr;
            for (HWND w : WindowsTitled(title)) {
                if (!IsDialogWith(w, withControl)) continue;
                found = w;
                return true;
            }
            return false;
        },
        ms);
    return found;
}

std::string ProgramsFolder(int csidl) {
    char path[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return std::string(path) + "\\";
}

// Counts in subfolders too. The size test keeps the subtraction from wrapping below zero on short
// names; the comparison is case-sensitive.
int CountShortcuts(const std::string& dir) {
    int n = 0;
    for (const std::string& f : FilesBelow(dir))
        if (f.size() > 4 && f.substr(f.size() - 4) == ".lnk") ++n;
    return n;
}

// Loads the .lnk through the link object's IPersistFile, then asks the same object for its path. A
// failure at one of the steps leaves the result empty, and both interfaces are still released.
std::string ShortcutTarget(const std::string& lnk) {
    std::string result;
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return result;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        std::wstring w(lnk.begin(), lnk.end());
        char path[MAX_PATH * 2] = {};
        if (SUCCEEDED(file->Load(w.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(path, sizeof path, nullptr, 0)))
            result = path;
        file->Release();
    }
    link->Release();
    return result;
}

std::vector<HWND> WindowsTitled(const std::string& title) {
    struct Search {
        const std::string* title;
        std::vector<HWND> found;
    } s{&title, {}};
    // EnumWindows returns only after the last callback, so the pointers to the local state and the
    // title stay valid throughout.
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            if (IsWindowVisible(w) && TextOf(w) == *s->title) s->found.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

void CloseGroupWindow(const std::string& title) {
    // Every CreateGroup opens one (one per icon), some after others have been closed.
    WaitUntil([&] { return !WindowsTitled(title).empty(); }, 5000);
    // Restarted whenever a window is seen: one last seen at 2000 ms lets the loop end from 3500 ms
    // on. The loop gives up after 15 s without reporting it. Unsigned subtraction keeps the
    // intervals right when the tick count wraps.
    DWORD quietSince = GetTickCount();
    for (DWORD start = GetTickCount(); GetTickCount() - start < 15000;) {
        std::vector<HWND> open = WindowsTitled(title);
        if (!open.empty()) quietSince = GetTickCount();
        for (HWND w : open) PostMessageW(w, WM_CLOSE, 0, 0);
        if (GetTickCount() - quietSince >= 1500) break;
        Sleep(100);
    }
}

// Removes the first occurrence only: "A\r\nB\r\nC\r\n" without "B\r\n" is cut at 3 and resumed at
// 6, giving "A\r\nC\r\n".
std::string WithoutLine(const std::string& text, const std::string& line) {
    std::size_t at = text.find(line);
    if (at == std::string::npos) throw std::runtime_error("blackbox: no line " + line);
    return text.substr(0, at) + text.substr(at + line.size());
}

// Sorting makes the result independent of the order the file system lists entries in. std::hash is
// only guaranteed to repeat within one run of the program, so compare snapshots taken in the same
// run and do not store them.
std::string TreeSnapshot(const std::string& dir) {
    std::string s;
    std::vector<std::string> dirs;
    CollectDirs(dir, "", dirs);
    std::sort(dirs.begin(), dirs.end());
    for (const std::string& d : dirs) s += d + "\n";
    for (const std::string& f : FilesBelow(dir)) {
        std::string bytes = ReadWholeFile(dir + f);
        s += f + " " + std::to_string(bytes.size()) + " " +
             std::to_string(std::hash<std::string>()(bytes)) + "\n";
    }
    return s;
}

}  // namespace zk::blackbox
