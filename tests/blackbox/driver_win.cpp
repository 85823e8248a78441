#include "tests/blackbox/driver_win.h"

#include <shellapi.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zk::blackbox {

namespace {

std::string Narrow(const std::wstring& w) {
    if (w.empty()) return {};
    int n = WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
    return s;
}

void RemoveTree(const std::string& dir) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string n = fd.cFileName;
            if (n == "." || n == "..") continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(dir + n + "\\");
            else
                DeleteFileA((dir + n).c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
}

constexpr DWORD kSendTimeoutMs = 2000;

}  // namespace

std::string ZelkitExe() { return WindowsPath(ZK_ZELKIT_EXE); }

std::string WindowsPath(const std::string& p) {
    if (p.empty() || p[0] != '/') return p;
    std::string w = "Z:" + p;
    for (char& c : w)
        if (c == '/') c = '\\';
    return w;
}

ProgramFolder::ProgramFolder(const std::string& exe, const std::string& iniText) {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    static int n = 0;
    path_ = std::string(tmp) + "zkbb" + std::to_string(GetCurrentProcessId()) + "_" +
            std::to_string(++n) + "\\";
    RemoveTree(path_);
    if (!CreateDirectoryA(path_.c_str(), nullptr))
        throw std::runtime_error("blackbox: cannot create " + path_);
    for (const char* sub : {"PHONE", "CALENDAR", "NOTES"})
        CreateDirectoryA((path_ + sub).c_str(), nullptr);
    if (!CopyFileA(exe.c_str(), ExePath().c_str(), FALSE))
        throw std::runtime_error("blackbox: cannot copy " + exe + " to " + ExePath());
    if (!iniText.empty()) WriteFile("ZELKIT.INI", iniText);
}

ProgramFolder::~ProgramFolder() { RemoveTree(path_); }

void ProgramFolder::WriteFile(const std::string& relative, const std::string& text) const {
    std::ofstream out(path_ + relative, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("blackbox: cannot write " + path_ + relative);
}

std::string ProgramFolder::ReadFile(const std::string& relative) const {
    std::ifstream in(path_ + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Process Process::Start(const std::string& exe, const std::string& dir,
                       const std::vector<std::pair<std::string, std::string>>& env) {
    // The child inherits this process's environment, with the extra variables set for the
    // moment of the start.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const auto& [k, v] : env) {
        char old[4096];
        DWORD n = GetEnvironmentVariableA(k.c_str(), old, sizeof old);
        saved.emplace_back(k, n ? std::string(old, n) : std::string("\x01"));
        SetEnvironmentVariableA(k.c_str(), v.c_str());
    }
    Process p;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    std::string cmd = "\"" + exe + "\"";
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    p.startCounter_ = now.QuadPart;
    BOOL ok = CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             dir.c_str(), &si, &p.pi_);
    for (const auto& [k, v] : saved)
        SetEnvironmentVariableA(k.c_str(), v == "\x01" ? nullptr : v.c_str());
    if (!ok) throw std::runtime_error("blackbox: cannot start " + exe);
    return p;
}

Process::Process(Process&& o) noexcept : pi_(o.pi_), startCounter_(o.startCounter_) { o.pi_ = {}; }

Process::~Process() {
    if (!pi_.hProcess) return;
    if (Running()) Kill();
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
}

bool Process::Running() const { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }

long Process::WaitForExit(DWORD ms) const {
    if (WaitForSingleObject(pi_.hProcess, ms) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(pi_.hProcess, &code);
    return static_cast<long>(code);
}

void Process::Kill() {
    TerminateProcess(pi_.hProcess, 99);
    WaitForSingleObject(pi_.hProcess, 5000);
}

bool WaitUntil(const std::function<bool()>& cond, DWORD ms) {
    ULONGLONG end = GetTickCount64() + ms;
    for (;;) {
        if (cond()) return true;
        if (GetTickCount64() >= end) return cond();
        Sleep(5);
    }
}

std::vector<HWND> TopWindows(DWORD pid) {
    struct Search {
        DWORD pid;
        std::vector<HWND> found;
    } s{pid, {}};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == s->pid) s->found.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND FindTopWindow(DWORD pid, const std::string& className) {
    for (HWND w : TopWindows(pid))
        if (ClassOf(w) == className) return w;
    return nullptr;
}

HWND WaitForTopWindow(DWORD pid, const std::string& className, DWORD ms) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindTopWindow(pid, className)) != nullptr; }, ms);
    return found;
}

std::string NameOf(HWND hwnd) {
    auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropA(hwnd, "ZkName")));
    if (!atom) return {};
    char buf[256] = {};
    UINT n = GlobalGetAtomNameA(atom, buf, sizeof buf);
    return std::string(buf, n);
}

HWND FindChildByName(HWND parent, const std::string& name) {
    struct Search {
        const std::string* name;
        HWND found;
    } s{&name, nullptr};
    EnumChildWindows(
        parent,
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            if (NameOf(w) == *s->name) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

std::string ClassOf(HWND hwnd) {
    char buf[256] = {};
    int n = GetClassNameA(hwnd, buf, sizeof buf);
    return std::string(buf, static_cast<size_t>(n > 0 ? n : 0));
}

std::string TextOf(HWND hwnd) {
    DWORD_PTR len = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &len))
        return {};
    std::wstring w(len + 1, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, len + 1, reinterpret_cast<LPARAM>(w.data()),
                        SMTO_ABORTIFHUNG, kSendTimeoutMs, &got);
    w.resize(got);
    return Narrow(w);
}

std::vector<std::string> ListBoxItems(HWND listBox) {
    std::vector<std::string> items;
    LRESULT n = SendMessageW(listBox, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        LRESULT len = SendMessageW(listBox, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        std::wstring w(static_cast<size_t>(len < 0 ? 0 : len) + 1, L'\0');
        LRESULT got = SendMessageW(listBox, LB_GETTEXT, static_cast<WPARAM>(i),
                                   reinterpret_cast<LPARAM>(w.data()));
        w.resize(static_cast<size_t>(got < 0 ? 0 : got));
        items.push_back(Narrow(w));
    }
    return items;
}

void PostChar(HWND hwnd, char c) { PostMessageW(hwnd, WM_CHAR, static_cast<unsigned char>(c), 1); }

void PostKey(HWND hwnd, UINT vk) {
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(hwnd, WM_KEYDOWN, vk, scan | 1);
    PostMessageW(hwnd, WM_KEYUP, vk, scan | 1 | (3u << 30));
}

void PostMouse(HWND hwnd, UINT msg, int x, int y) {
    WPARAM keys = msg == WM_LBUTTONDOWN ? MK_LBUTTON : msg == WM_RBUTTONDOWN ? MK_RBUTTON : 0;
    PostMessageW(hwnd, msg, keys, MAKELPARAM(x, y));
}

HWND FocusOf(HWND hwnd) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

HWND WaitForOtherTopWindow(DWORD pid, const std::string& className, const std::vector<HWND>& except,
                           DWORD ms) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND w : TopWindows(pid)) {
                if (ClassOf(w) != className || !IsWindowVisible(w)) continue;
                if (std::find(except.begin(), except.end(), w) != except.end()) continue;
                found = w;
                return true;
            }
            return false;
        },
        ms);
    return found;
}

RECT WindowRectOf(HWND hwnd) {
    RECT r = {};
    GetWindowRect(hwnd, &r);
    return r;
}

RECT ClientRectOnScreen(HWND hwnd) {
    RECT r = {};
    GetClientRect(hwnd, &r);
    MapWindowPoints(hwnd, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

COLORREF ScreenPixel(int x, int y) {
    HDC dc = GetDC(nullptr);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return c;
}

}  // namespace zk::blackbox
