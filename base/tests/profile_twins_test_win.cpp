// The in-memory profile reads what the system's profile functions read: the same profile texts
// through MemoryProfile, through Win32Profile on a file (under Wine) and through the system's
// GetPrivateProfileStringA itself, key by key.
#include <windows.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/profile_memory.h"
#include "base/profile_win.h"

namespace zk {
namespace {

TEST(ProfileTwins, MemoryProfileReadsAsTheSystemsProfileFunctions) {
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
    const std::string path =
        std::string(temp) + "zk_twins_" + std::to_string(GetCurrentProcessId()) + ".ini";
    const std::string text =
        "; a comment\r\n"
        "[Alarms]\r\n"
        "Message1=\"Coffee|break\"\r\n"
        "Message2='single'\r\n"
        "Message3=\"unbalanced\r\n"
        "Message4=\"\"\r\n"
        "Message5=in \"the\" middle\r\n"
        "Run1 =  C:\\TOOLS\\RUN.EXE  \r\n"
        "Run2=a=b\r\n"
        "Empty=\r\n"
        "Orphan\r\n"
        "[ mainmenu ]\n"
        "Caption=2\n"
        "caption=3\n"
        "Buttons1 = CALCU\n";
    std::ofstream(path, std::ios::binary) << text;
    const MemoryProfile memory(text);
    const Win32Profile file(path);
    const struct {
        const char* section;
        const char* key;
    } keys[] = {
        {"Alarms", "Message1"},  {"Alarms", "Message2"},   {"Alarms", "Message3"},
        {"Alarms", "Message4"},  {"Alarms", "Message5"},   {"Alarms", "Run1"},
        {"Alarms", "Run2"},      {"Alarms", "Empty"},      {"ALARMS", "message1"},
        {"MainMenu", "Caption"}, {"mainmenu", "Buttons1"}, {"MainMenu", "Missing"},
        {"Missing", "Caption"},  {"Alarms", "Orphan"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(std::string(k.section) + "/" + k.key);
        char system[256];
        const DWORD got = GetPrivateProfileStringA(k.section, k.key, "(none)", system,
                                                   sizeof system, path.c_str());
        EXPECT_EQ(memory.ReadString(k.section, k.key, "(none)"), std::string(system, got));
        EXPECT_EQ(file.ReadString(k.section, k.key, "(none)"), std::string(system, got));
    }

    // A section read once is read again after a write through the same object.
    Win32Profile rw(path);
    EXPECT_EQ(rw.ReadString("Alarms", "Message1", ""), "Coffee|break");
    rw.WriteString("alarms", "Message1", "Tea");
    EXPECT_EQ(rw.ReadString("Alarms", "Message1", ""), "Tea");
    EXPECT_EQ(rw.ReadString("Alarms", "Run1", ""), "C:\\TOOLS\\RUN.EXE");
    rw.Flush();
    DeleteFileA(path.c_str());
}

}  // namespace
}  // namespace zk
