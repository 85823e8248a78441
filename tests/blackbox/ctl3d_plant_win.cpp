// A stand-in 3D controls library for the installer's black-box test: loading it and each of
// its three exports append a word to the file named by ZK_CTL3D_LOG, so the test sees where
// the installer loads it from and what it calls.
#include <windows.h>

namespace {
void Log(const char* word) {
    char path[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("ZK_CTL3D_LOG", path, MAX_PATH)) return;
    HANDLE f = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD n = 0;
    WriteFile(f, word, lstrlenA(word), &n, nullptr);
    WriteFile(f, " ", 1, &n, nullptr);
    CloseHandle(f);
}
}  // namespace

extern "C" {
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) Log("load");
    return TRUE;
}
__declspec(dllexport) BOOL WINAPI CTL3DREGISTER(HINSTANCE) {
    Log("register");
    return TRUE;
}
__declspec(dllexport) BOOL WINAPI CTL3DAUTOSUBCLASS(HINSTANCE) {
    Log("autosubclass");
    return TRUE;
}
__declspec(dllexport) BOOL WINAPI CTL3DUNREGISTER(HINSTANCE) {
    Log("unregister");
    return TRUE;
}
}
