/*
 * Drives a program from outside, as a user would, and reads back what it shows. A ProgramFolder
 * gives the program a temporary home, Process::Start runs it there, and the process id then leads
 * to its top-level windows, whose handles the reading and input functions take. Waiting for a
 * window is done by polling through WaitUntil, and a null handle means the time ran out. Input
 * comes in two kinds: messages posted to one given window, and real mouse and keyboard events that
 * go wherever the pointer and the focus are. The rest runs helper commands and works the system's
 * own dialogs.
 */
#include "tests/blackbox/driver_win.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "base/tests/remove_tree_win.h"

namespace zk::blackbox {

namespace {

// Converts in two calls: the first only measures, the second fills the buffer. Since the length is
// passed explicitly, no terminator is counted or written. Characters the ANSI code page lacks come
// out as substitutes.
std::string Narrow(const std::wstring& w) {
    if (w.empty()) return {};
    int n = WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
    return s;
}

// Bounds each text message sent with a timeout, so that a program that has stopped answering
// cannot hang the test.
constexpr DWORD kSendTimeoutMs = 2000;

// The invariant locale keeps the result independent of the user's language settings.
bool EqualsNoCaseAscii(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                          b.data(), static_cast<int>(b.size())) == CSTR_EQUAL;
}

}  // namespace

std::string ZelkitExe() { return WindowsPath(ZK_ZELKIT_EXE); }

// Wine maps drive Z: to the Unix root, so "/tmp/a.exe" becomes "Z:\tmp\a.exe". A path that does
// not begin with a slash, an empty one included, comes back unchanged.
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
    // The process id keeps test programs running side by side apart, the counter keeps the folders
    // of one run apart: the first folder of process 1234 is "zkbb1234_1\". The trailing backslash
    // matters, as the other methods append relative names directly to path_.
    static int n = 0;
    path_ = std::string(tmp) + "zkbb" + std::to_string(GetCurrentProcessId()) + "_" +
            std::to_string(++n) + "\\";
    // Process ids are reused, so a folder of the same name may remain from an earlier run;
    // CreateDirectoryA would fail on it.
    RemoveTree(path_);
    if (!CreateDirectoryA(path_.c_str(), nullptr))
        throw std::runtime_error("blackbox: cannot create " + path_);
    for (const char* sub : {"PHONE", "CALENDAR", "NOTES"})
        CreateDirectoryA((path_ + sub).c_str(), nullptr);
    if (!CopyFileA(exe.c_str(), ExePath().c_str(), FALSE))
        throw std::runtime_error("blackbox: cannot copy " + exe + " to " + ExePath());
    if (!iniText.empty()) WriteFile("ZELKIT.INI", iniText);
}

// Windows does not delete the file of a running program, so a Process started from this folder has
// to end before the folder goes.
ProgramFolder::~ProgramFolder() { RemoveTree(path_); }

// Binary mode keeps line ends exactly as given. The stream is tested after the write, so one check
// covers a failed open as well.
void ProgramFolder::WriteFile(const std::string& relative, const std::string& text) const {
    std::ofstream out(path_ + relative, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("blackbox: cannot write " + path_ + relative);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ProgramFolder::ReadFile(const std::string& relative) const {
    std::ifstream in(path_ + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Changes this process's own environment for a moment, so no other thread should rely on these
// variables or start a child meanwhile.
Process Process::Start(const std::string& exe, const std::string& dir,
                       const std::vector<std::pair<std::string, std::string>>& env) {
    // The child inherits this process's environment, with the extra variables set for the
    // moment of the start.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const auto& [k, v] : env) {
        char old[4096];
        DWORD n = GetEnvironmentVariableA(k.c_str(), old, sizeof old);
        // The single character \x01 marks a variable that had no value to keep; the restoring loop
        // below removes such a variable instead of setting it.
        saved.emplace_back(k, n ? std::string(old, n) : std::string("\x01"));
        SetEnvironmentVariableA(k.c_str(), v.c_str());
    }
    Process p;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    std::string cmd = "\"" + exe + "\"";
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Taken once, before the first attempt, so times measured from it include any retries.
    p.startCounter_ = now.QuadPart;
    // A program file copied a moment ago can still be held by the copy or by a program that
    // ran from the folder before (Wine lets go of it a little later): such a start is tried
    // again for a while; any other refusal ends it at once.
    BOOL ok = FALSE;
    DWORD error = 0;
    for (int attempt = 0; attempt < 50; ++attempt) {
        ok = CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            dir.c_str(), &si, &p.pi_);
        // Read at once, because later calls such as Sleep or SetEnvironmentVariableA may replace
        // the thread's last error.
        error = ok ? 0 : GetLastError();
        if (ok || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED &&
                   error != ERROR_LOCK_VIOLATION))
            break;
        // Fifty attempts with 100 ms between them give a held file about five seconds to come
        // free.
        Sleep(100);
    }
    // Restored before the failure check, so that a throw does not leave the extra variables behind
    // for the next start.
    for (const auto& [k, v] : saved)
        SetEnvironmentVariableA(k.c_str(), v == "\x01" ? nullptr : v.c_str());
    if (!ok)
        throw std::runtime_error("blackbox: cannot start " + exe + " (error " +
                                 std::to_string(error) + ")");
    return p;
}

// The handles have one owner: the source is emptied, and its destructor then finds no process and
// neither kills nor closes anything.
Process::Process(Process&& o) noexcept : pi_(o.pi_), startCounter_(o.startCounter_) { o.pi_ = {}; }

// A program still running is ended here, so a test that fails halfway leaves no process behind.
Process::~Process() {
    if (!pi_.hProcess) return;
    if (Running()) Kill();
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
}

bool Process::Running() const { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }

// Returns -1 when the process has not ended in time. An exit code of 0xFFFFFFFF also becomes -1,
// as long has 32 bits on Windows.
long Process::WaitForExit(DWORD ms) const {
    if (WaitForSingleObject(pi_.hProcess, ms) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(pi_.hProcess, &code);
    return static_cast<long>(code);
}

void Process::Kill() {
    TerminateProcess(pi_.hProcess, 99);
    // TerminateProcess only requests the end and returns; the wait lets the process really go, for
    // at most five seconds. Code 99 is what WaitForExit reports afterwards.
    WaitForSingleObject(pi_.hProcess, 5000);
}

// The condition is tested before the clock, so it runs at least once even with ms at 0, and once
// more after the deadline in case it came true during the last sleep. It may run many times, so it
// must bear repeating.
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
    // The callback captures nothing, as a Windows callback must be a plain function pointer; its
    // state travels through the LPARAM. Returning TRUE keeps the enumeration going, so hidden
    // windows and those of every thread of the process are collected too.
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
    // The assignment happens on each poll, so after a timeout found holds the null of the last
    // search.
    WaitUntil([&] { return (found = FindTopWindow(pid, className)) != nullptr; }, ms);
    return found;
}

// The ZkName property holds a global atom rather than a pointer, which is why its text can be read
// from another process. A window without the property gives an empty string.
std::string NameOf(HWND hwnd) {
    auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropA(hwnd, "ZkName")));
    if (!atom) return {};
    char buf[256] = {};
    UINT n = GlobalGetAtomNameA(atom, buf, sizeof buf);
    return std::string(buf, n);
}

// EnumChildWindows also visits children of children, so the name is found at any depth and the
// first match ends the search. An empty name would match the first window that has no ZkName.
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

// A window that does not answer in time gives an empty string, just like a window without text.
std::string TextOf(HWND hwnd) {
    // The text may change between two messages (a progress figure does), so it is asked for
    // in one, with room to spare; a text that fills the room is asked for again with more.
    std::wstring w(256, L'\0');
    for (;;) {
        DWORD_PTR got = 0;
        if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, w.size(), reinterpret_cast<LPARAM>(w.data()),
                                 SMTO_ABORTIFHUNG, kSendTimeoutMs, &got))
            return {};
        // A result that leaves at least one spare place is known to be whole: with room for 256, a
        // length of 254 is accepted, while 255 might be cut off and is asked for again with 1024.
        // Growth stops at 1048576 characters, where the text is taken as it is.
        if (got + 1 < w.size() || w.size() >= (1u << 20)) {
            w.resize(got);
            return Narrow(w);
        }
        w.assign(w.size() * 4, L'\0');
    }
}

std::vector<std::string> ListBoxItems(HWND listBox) {
    std::vector<std::string> items;
    LRESULT n = SendMessageW(listBox, LB_GETCOUNT, 0, 0);
    // A failed count is LB_ERR, which is -1, so the loop does not run and the list is empty.
    for (LRESULT i = 0; i < n; ++i) {
        LRESULT len = SendMessageW(listBox, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, hence the extra place.
        // An error counts as length 0, which keeps the item's position in the result as an empty
        // string.
        std::wstring w(static_cast<size_t>(len < 0 ? 0 : len) + 1, L'\0');
        LRESULT got = SendMessageW(listBox, LB_GETTEXT, static_cast<WPARAM>(i),
                                   reinterpret_cast<LPARAM>(w.data()));
        w.resize(static_cast<size_t>(got < 0 ? 0 : got));
        items.push_back(Narrow(w));
    }
    return items;
}

// The cast to unsigned char keeps a character above 0x7F from being sign-extended into a huge
// WPARAM.
void PostChar(HWND hwnd, char c) { PostMessageW(hwnd, WM_CHAR, static_cast<unsigned char>(c), 1); }

// The low word of the LPARAM is the repeat count and bits 16 to 23 hold the scan code; on release,
// bits 30 and 31 say that the key was down and is going up. Enter, with scan code 0x1C, gives
// 0x001C0001 and then 0xC01C0001.
void PostKey(HWND hwnd, UINT vk) {
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(hwnd, WM_KEYDOWN, vk, scan | 1);
    PostMessageW(hwnd, WM_KEYUP, vk, scan | 1 | (3u << 30));
}

// Coordinates are relative to the client area of hwnd. The button flag accompanies only the press,
// since at the release the button is no longer down.
void PostMouse(HWND hwnd, UINT msg, int x, int y) {
    WPARAM keys = msg == WM_LBUTTONDOWN ? MK_LBUTTON : msg == WM_RBUTTONDOWN ? MK_RBUTTON : 0;
    PostMessageW(hwnd, msg, keys, MAKELPARAM(x, y));
}

// GetFocus sees only the calling thread's windows, so the focus is asked of the thread that owns
// hwnd.
HWND FocusOf(HWND hwnd) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

// For a second window of a class already on screen: the caller passes the handles it knows in
// except, and only a visible window outside that list counts.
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
    // A RECT is laid out as two POINTs, so both corners are mapped in one call.
    MapWindowPoints(hwnd, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

COLORREF ScreenPixel(int x, int y) {
    HDC dc = GetDC(nullptr);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return c;
}

// "#32770" is the class of system dialogs in general, so another visible dialog of the process,
// such as a file dialog, matches as well.
HWND WaitForMessageBox(DWORD pid, DWORD ms) {
    HWND box = nullptr;
    WaitUntil(
        [&] {
            for (HWND w : TopWindows(pid)) {
                if (ClassOf(w) == "#32770" && IsWindowVisible(w)) {
                    box = w;
                    return true;
                }
            }
            return false;
        },
        ms);
    return box;
}

std::string UnixPath(const std::string& windowsPath) {
    // Wine's own export of kernel32; absent on Windows.
    using ToUnix = char*(CDECL*)(LPCWSTR);
    static auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) return {};
    // Each byte is widened on its own, which is right for ASCII paths only.
    std::wstring wide(windowsPath.begin(), windowsPath.end());
    char* unix = toUnix(wide.c_str());
    if (!unix) return {};
    std::string result = unix;
    // Wine allocates the returned name on the process heap and leaves freeing it to the caller.
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

std::string RunUnixShell(const std::string& command, int* exitCode, DWORD ms) {
    // Stays -1 unless a status line is read, so the caller can tell a command that never reported
    // from one that failed.
    if (exitCode) *exitCode = -1;
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    static int n = 0;
    const std::string out = std::string(tmp) + "zkbbsh" + std::to_string(GetCurrentProcessId()) +
                            "_" + std::to_string(++n) + ".txt";
    const std::string unixOut = UnixPath(out);
    if (unixOut.empty()) return {};
    // Wine starts a Unix program but does not hand its exit status back: the shell writes it
    // after the output, on a line of its own.
    std::string script =
        "( " + command + " ) >'" + unixOut + "' 2>&1; echo \"@rc=$?\" >>'" + unixOut + "'";
    // One argument by the rules of a Windows command line: quotes are escaped, and the command
    // must put no backslash before one.
    std::string escaped;
    for (char c : script) {
        if (c == '"') escaped += '\\';
        escaped += c;
    }
    std::string cmd = "Z:\\bin\\sh -c \"" + escaped + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return {};
    // This wait and the polling below each get the full ms, so a call can take up to twice that.
    WaitForSingleObject(pi.hProcess, ms);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    std::string text;
    // The output file is complete once the status line is in it.
    WaitUntil(
        [&] {
            std::ifstream in(out, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), {});
            return text.find("@rc=") != std::string::npos;
        },
        ms);
    DeleteFileA(out.c_str());
    // Searched from the end, because the status is written last. From "hi\n@rc=3\n" the exit code
    // becomes 3 and the returned text is "hi\n".
    const size_t at = text.rfind("@rc=");
    if (at == std::string::npos) return text;
    if (exitCode) *exitCode = std::atoi(text.c_str() + at + 4);
    return text.substr(0, at);
}

// --- real input and the system's dialogs ------------------------------------------------------

namespace {

// The point counts only with the absolute flag; a press or release acts wherever the pointer
// already is, so a move has to come first.
void SendMouse(DWORD flags, POINT at = {}) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        // Absolute input runs from 0 to 65535 across the primary screen: on a width of 1920, x = 0
        // gives 0 and x = 1919 gives 65535.
        in.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    SendInput(1, &in, sizeof in);
}

}  // namespace

void MouseMoveTo(POINT at) {
    SetCursorPos(at.x, at.y);
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, at);
    Sleep(40);
}

void MouseClick(POINT at) {
    MouseMoveTo(at);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    Sleep(80);
    SendMouse(MOUSEEVENTF_LEFTUP);
    Sleep(80);
}

// A modifier of 0 means none. Otherwise it goes down first and up last, so that the key is pressed
// and released while it is held.
void KeyInput(WORD vk, WORD modifier) {
    auto send = [](WORD key, bool up) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
        in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        SendInput(1, &in, sizeof in);
        Sleep(30);
    };
    if (modifier) send(modifier, false);
    send(vk, false);
    send(vk, true);
    if (modifier) send(modifier, true);
    Sleep(50);
}

void MouseDrag(POINT from, POINT to) {
    MouseMoveTo(from);
    // A button left down by an earlier test's input (its program gone before the release)
    // would swallow this press: released first.
    if (GetAsyncKeyState(VK_LBUTTON) < 0) SendMouse(MOUSEEVENTF_LEFTUP);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    Sleep(80);
    // A short first move, past the usual drag threshold of a few pixels, lets the drag begin near
    // its start before the long steps.
    MouseMoveTo({from.x + 8, from.y + 2});
    // Multiplying before dividing makes the last step land exactly on the target: from x = 100 to
    // 300 the stops are 150, 200, 250 and 300.
    for (int step = 1; step <= 4; ++step)
        MouseMoveTo({from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
    Sleep(40);
    SendMouse(MOUSEEVENTF_LEFTUP);
    Sleep(80);
}

// Posted rather than sent, so the test is not held up when the click opens a modal dialog.
void ClickButton(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

HWND WaitForTitledWindow(DWORD pid, const std::string& className, const std::string& title,
                         DWORD ms) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND w : TopWindows(pid)) {
                if (IsWindowVisible(w) && ClassOf(w) == className && TextOf(w) == title) {
                    found = w;
                    return true;
                }
            }
            return false;
        },
        ms);
    return found;
}

std::string MessageBoxText(HWND box) {
    // The text is the static control with id 0xFFFF; take the longest static text otherwise.
    std::string text;
    for (HWND c = FindWindowExW(box, nullptr, L"Static", nullptr); c;
         c = FindWindowExW(box, c, L"Static", nullptr)) {
        const std::string t = TextOf(c);
        if (GetDlgCtrlID(c) == 0xFFFF) return t;
        if (t.size() > text.size()) text = t;
    }
    return text;
}

// Returns -1 if the pipe or the process cannot be made or the process does not end in time; in the
// first two cases output is left untouched.
long RunAndWait(const std::string& commandLine, DWORD ms, std::string* output) {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return -1;
    // Both pipe ends were created inheritable; the child needs only the write end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::string cmd = commandLine;
    const BOOL started = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    // The parent's copy must be closed before reading: while it is open the pipe never reports its
    // end, and the read loop would not finish.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return -1;
    }
    std::string text;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got > 0) text.append(buf, got);
    CloseHandle(readEnd);
    long code = -1;
    // Output is drained first, since a child facing a full pipe would block and never exit. The ms
    // therefore count only from the end of the output.
    if (WaitForSingleObject(pi.hProcess, ms) == WAIT_OBJECT_0) {
        DWORD c = 0;
        GetExitCodeProcess(pi.hProcess, &c);
        code = static_cast<long>(c);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (output) *output = text;
    return code;
}

HWND FirstChildOfClass(HWND parent, const std::string& className) {
    struct Search {
        const std::string* className;
        HWND found;
    } s{&className, nullptr};
    EnumChildWindows(
        parent,
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            // Case is ignored because window class names are case-insensitive: "Edit" has to match
            // "EDIT" too.
            if (EqualsNoCaseAscii(ClassOf(w), *s->className)) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND FileNameField(HWND fileDialog) { return FirstChildOfClass(fileDialog, "Edit"); }

// An empty fileName accepts whatever the dialog already proposes. The text is sent, not posted, so
// it is normally in the field before the OK press is handled.
void ConfirmFileDialog(HWND fileDialog, const std::string& fileName) {
    if (!fileName.empty()) {
        HWND field = FileNameField(fileDialog);
        std::wstring w(fileName.begin(), fileName.end());
        SendMessageTimeoutW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(w.c_str()),
                            SMTO_ABORTIFHUNG, kSendTimeoutMs, nullptr);
    }
    PressDialogButton(fileDialog, IDOK);
}

// Posts the notification a real click would make the button send to its dialog, so the button
// needs neither focus nor the pointer.
void PressDialogButton(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

}  // namespace zk::blackbox
