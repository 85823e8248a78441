// The setup dialog of zelkit.exe from outside, with real mouse input: T opens it, "Time Only"
// changes the bar's caption at once, Save writes exactly the settings file for the state shown,
// a time that does not parse is refused with the file unchanged, so is a save to a read-only
// file (with the write error shown; a temporary file left by a killed save goes at the next
// start), dragging reorders and removes the custom buttons and the hidden dialog lays the bar
// out anew, and "New Calendar" / "New Phonebook" make tables that the engine's strict check
// passes (copies are left for the interoperability check of other readers,
// setup_tables_interop). Cancelling a save dialog leaves every file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/blackbox/driver_win.h"

namespace zk::blackbox {
namespace {

constexpr DWORD kWait = 10000;

// ZELKIT.INI as Save writes it for the program folder `dir` (ending in "\"), clock mode
// `caption` and the custom list `buttons`: the three default directories, the default files,
// stay-on-top, ten button keys, three enabled alarms at midnight.
std::string SettingsFile(const std::string& dir, int caption,
                         const std::vector<std::string>& buttons) {
    std::string s = "[Dirs]\r\nPhoneDir=" + dir + "PHONE\\\r\nCalendarDir=" + dir +
                    "CALENDAR\\\r\nNotesDir=" + dir +
                    "NOTES\\\r\n[DefaultFile]\r\nPhone=PHONE.DBF\r\nCalendar=CALENDAR.DBF\r\n"
                    "[MainMenu]\r\nStayOnTop=1\r\nCaption=" +
                    std::to_string(caption) + "\r\n";
    for (std::size_t k = 1; k <= 10; ++k)
        s += "Buttons" + std::to_string(k) + "=" + (k <= buttons.size() ? buttons[k - 1] : "") +
             "\r\n";
    s += "[Alarms]\r\n";
    for (int n = 1; n <= 3; ++n) {
        const std::string i = std::to_string(n);
        s += "Enabled" + i + "=1\r\nTime" + i + "=12:00am\r\nAction" + i + "=0\r\nMessage" + i +
             "=Alarm #" + i + "\r\nRun" + i + "=\r\n";
    }
    return s;
}

const std::vector<std::string> kFour = {"CALCU", "CALEN", "PHONE", "SETUP"};

POINT Centre(HWND hwnd) {
    const RECT r = WindowRectOf(hwnd);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The files of `dir` (relative to the program folder) with their contents.
std::map<std::string, std::string> Snapshot(const ProgramFolder& folder, const std::string& dir) {
    std::map<std::string, std::string> files;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder.Path() + dir + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return files;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files[dir + fd.cFileName] = folder.ReadFile(dir + fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return files;
}

class SetupDialogFromOutside : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::make_unique<ProgramFolder>(ZelkitExe(), "[MainMenu]\r\n");
        original = SettingsFile(folder->Path(), 3, kFour);
        folder->WriteFile("ZELKIT.INI", original);
        process = std::make_unique<Process>(Process::Start(folder->ExePath(), folder->Path(),
                                                           {{"ZK_TEST_NOW", "1995-03-07 19:05"}}));
        bar = WaitForTopWindow(process->Id(), "TMainForm", 15000);
        ASSERT_NE(bar, nullptr);
        // The slide has ended when the bar is 96 wide at the right edge of the work area.
        RECT work;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        ASSERT_TRUE(WaitUntil(
            [&] {
                const RECT r = WindowRectOf(bar);
                return r.right == work.right && r.right - r.left == 96;
            },
            15000));
        PostChar(bar, 't');
        ASSERT_TRUE(WaitUntil(
            [&] {
                setup = FindTopWindow(process->Id(), "TSetupDlg");
                return setup && IsWindowVisible(setup);
            },
            kWait));
        // Nothing of an earlier test's program lies over it.
        ASSERT_TRUE(WaitUntil(
            [&] {
                return WindowFromPoint(Centre(setup)) != nullptr &&
                       GetAncestor(WindowFromPoint(Centre(setup)), GA_ROOT) == setup;
            },
            kWait));
    }
    void TearDown() override {
        if (process) process->Kill();
    }

    HWND Child(const char* name) { return FindChildByName(setup, name); }

    // Shows the page holding `control` by clicking along the tab set until it is visible.
    bool ShowPageOf(const char* control) {
        HWND tabs = Child("TabSet1");
        HWND target = Child(control);
        if (!tabs || !target) return false;
        const RECT r = WindowRectOf(tabs);
        for (int x = r.left + 10; x < r.right && !IsWindowVisible(target); x += 20) {
            MouseClick({x, (r.top + r.bottom) / 2});
            WaitUntil([&] { return IsWindowVisible(target) != FALSE; }, 300);
        }
        return IsWindowVisible(target) != FALSE;
    }

    // The centre of item `index` of an owner-drawn button list on the screen: items are 24
    // pixels apart in one row, 26 high.
    static POINT Item(HWND list, int index) {
        const RECT c = ClientRectOnScreen(list);
        return {c.left + index * 24 + 12, c.top + 13};
    }

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<Process> process;
    std::string original;
    HWND bar = nullptr;
    HWND setup = nullptr;
};

TEST_F(SetupDialogFromOutside, TimeOnlyChangesTheCaptionAtOnceAndSaveWritesTheFileForThatState) {
    EXPECT_EQ(TextOf(setup), "Zelkit Setup");
    // The clock shows time and date, two blanks apart, until "Time Only" is chosen.
    ASSERT_TRUE(WaitUntil([&] { return TextOf(bar).find("  ") != std::string::npos; }, kWait));
    const std::string both = TextOf(bar);
    const std::string timeOnly = both.substr(0, both.find("  "));
    HWND radio = Child("RadioButton2");
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(TextOf(radio), "Time Only");
    MouseClick(Centre(radio));
    // Sooner than the clock's own 3-second tick.
    EXPECT_TRUE(WaitUntil([&] { return TextOf(bar).find("  ") == std::string::npos; }, 1500))
        << TextOf(bar);
    EXPECT_EQ(TextOf(bar).substr(0, 2), timeOnly.substr(0, 2));

    MouseClick(Centre(Child("SaveBnt")));
    const std::string expected = SettingsFile(folder->Path(), 1, kFour);
    EXPECT_TRUE(WaitUntil([&] { return folder->ReadFile("ZELKIT.INI") == expected; }, kWait))
        << folder->ReadFile("ZELKIT.INI");
    EXPECT_EQ(folder->ReadFile("ZELKIT.INI.new"), "");  // no temporary left beside it
    EXPECT_TRUE(IsWindowVisible(setup));                // Save does not close the dialog
}

TEST_F(SetupDialogFromOutside, OpensWithAControlFocusedAndTabMovesThroughItsControls) {
    auto focusedChild = [&] {
        HWND f = FocusOf(setup);
        return f && IsChild(setup, f) ? f : nullptr;
    };
    ASSERT_TRUE(WaitUntil([&] { return focusedChild() != nullptr; }, kWait))
        << "focus on " << ClassOf(FocusOf(setup));
    std::vector<HWND> seen = {focusedChild()};
    for (int i = 0; i < 3; ++i) {
        KeyInput(VK_TAB);
        ASSERT_TRUE(
            WaitUntil([&] { return focusedChild() && focusedChild() != seen.back(); }, kWait))
            << "Tab " << i + 1 << " left the focus on " << NameOf(seen.back());
        seen.push_back(focusedChild());
    }
    KeyInput(VK_TAB, VK_SHIFT);
    EXPECT_TRUE(WaitUntil([&] { return focusedChild() == seen[2]; }, kWait))
        << NameOf(focusedChild());
    // Closed and opened again with T: a control has the focus again.
    MouseClick(Centre(Child("CloseBtn")));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(setup); }, kWait));
    PostChar(bar, 't');
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(setup) != FALSE; }, kWait));
    EXPECT_TRUE(WaitUntil([&] { return focusedChild() != nullptr; }, kWait));
}

TEST_F(SetupDialogFromOutside, SaveToAReadOnlyFileShowsTheWriteErrorAndLeavesItAsItWas) {
    const std::string ini = folder->Path() + "ZELKIT.INI";
    ASSERT_TRUE(SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_READONLY));
    MouseClick(Centre(Child("RadioButton2")));  // a change that Save would write
    MouseClick(Centre(Child("SaveBnt")));
    HWND box = WaitForTitledWindow(process->Id(), "#32770", "Zelkit", kWait);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), "Unable to write to " + ini);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, kWait));
    EXPECT_EQ(folder->ReadFile("ZELKIT.INI"), original);
    EXPECT_NE(GetFileAttributesA(ini.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(GetFileAttributesA((ini + ".new").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(IsWindowVisible(setup));
    SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);

    // What a save killed part-way left beside the file is removed at the next start.
    process->Kill();
    folder->WriteFile("ZELKIT.INI.new", "[MainMenu]\r\nCaption=0\r\n");
    process = std::make_unique<Process>(Process::Start(folder->ExePath(), folder->Path()));
    bar = WaitForTopWindow(process->Id(), "TMainForm", 15000);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(WaitUntil(
        [&] { return GetFileAttributesA((ini + ".new").c_str()) == INVALID_FILE_ATTRIBUTES; },
        kWait));
    EXPECT_EQ(folder->ReadFile("ZELKIT.INI"), original);
}

TEST_F(SetupDialogFromOutside, UncheckingStayOnTopTakesEffectOnlyWhenTheDialogCloses) {
    ASSERT_NE(GetWindowLongW(bar, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    HWND check = Child("StayTopChk");
    ASSERT_NE(check, nullptr);
    MouseClick(Centre(check));
    ASSERT_TRUE(
        WaitUntil([&] { return SendMessageW(check, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }, kWait));
    Sleep(300);
    EXPECT_NE(GetWindowLongW(bar, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    MouseClick(Centre(Child("CloseBtn")));
    EXPECT_TRUE(
        WaitUntil([&] { return (GetWindowLongW(bar, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0; }, kWait));
    EXPECT_FALSE(IsWindowVisible(setup));
    EXPECT_EQ(folder->ReadFile("ZELKIT.INI"), original);  // not saved
}

TEST_F(SetupDialogFromOutside, ATimeThatDoesNotParseIsRefusedAndTheFileStaysAsItWas) {
    ASSERT_TRUE(ShowPageOf("MaskEdit1"));
    HWND time = Child("MaskEdit1");
    EXPECT_EQ(TextOf(time), "12:00am");
    // Typed into the mask: the separator stands, letters go in lower case.
    MouseClick({WindowRectOf(time).left + 3, Centre(time).y});
    SendMessageW(time, EM_SETSEL, 0, 0);
    for (char c : std::string("1300PM")) PostChar(time, c);
    ASSERT_TRUE(WaitUntil([&] { return TextOf(time) == "13:00pm"; }, kWait)) << TextOf(time);
    MouseClick(Centre(Child("BitBtn1")));
    HWND box = WaitForTitledWindow(process->Id(), "#32770", "Zelkit", kWait);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), "'13:00pm' is not a valid time");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, kWait));
    EXPECT_EQ(folder->ReadFile("ZELKIT.INI"), original);
    EXPECT_EQ(folder->ReadFile("ZELKIT.INI.new"), "");
}

TEST_F(SetupDialogFromOutside, DraggingReordersAndRemovesCustomButtonsAndTheBarFollowsAtClose) {
    HWND avail = Child("AvailButtons");
    HWND custom = Child("CustomMenu");
    ASSERT_TRUE(avail && custom);
    ASSERT_EQ(ListBoxItems(custom), kFour);
    struct {
        const char* what;
        HWND from;
        int item;
        HWND onto;
        POINT at;  // -1 x: the item `item` of `onto`, else this point of its client area
        std::vector<std::string> after;
    } steps[] = {
        {"CALCU behind PHONE", custom, 0, custom, {-1, 2}, {"CALEN", "PHONE", "CALCU", "SETUP"}},
        {"NOTES in front",
         avail,
         3,
         custom,
         {-1, 0},
         {"NOTES", "CALEN", "PHONE", "CALCU", "SETUP"}},
        {"SETUP removed", custom, 4, avail, {200, 14}, {"NOTES", "CALEN", "PHONE", "CALCU"}},
        {"CALEN removed onto an item", custom, 1, avail, {-1, 2}, {"NOTES", "PHONE", "CALCU"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        POINT to = Item(s.onto, s.at.y);
        if (s.at.x >= 0) {
            const RECT c = ClientRectOnScreen(s.onto);
            to = {c.left + s.at.x, c.top + s.at.y};
        }
        const std::vector<std::string> before = ListBoxItems(custom);
        MouseDrag(Item(s.from, s.item), to);
        // Now and then Wine delivers a drag sent from another process to no window at all
        // (nothing changes): such a drag is made once more. One that lands wrong still fails.
        if (!WaitUntil([&] { return ListBoxItems(custom) != before; }, 3000))
            MouseDrag(Item(s.from, s.item), to);
        EXPECT_TRUE(WaitUntil([&] { return ListBoxItems(custom) == s.after; }, kWait))
            << ListBoxItems(custom).size();
        EXPECT_EQ(ListBoxItems(avail).size(), 6u);
    }
    // Closing hides the dialog, and the bar takes the three buttons at the new width.
    MouseClick(Centre(Child("CloseBtn")));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(setup); }, kWait));
    EXPECT_TRUE(WaitUntil(
        [&] {
            const RECT r = WindowRectOf(bar);
            return r.right - r.left == 72;
        },
        kWait));
    const RECT client = ClientRectOnScreen(bar);
    struct {
        const char* button;
        int x;
    } places[] = {{"NotesBtn", 0},   {"PhoneBtn", 24},  {"CalcBtn", 48},
                  {"CalenBtn", -26}, {"SetupBtn", -26}, {"ResFreeBtn", -26}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.button);
        EXPECT_EQ(WindowRectOf(FindChildByName(bar, p.button)).left - client.left, p.x);
    }
    // Each button is drawn in its new place: what the screen shows there is what a full
    // repaint of the bar draws (a button moved but not drawn shows what lay there before).
    auto barPixels = [&] {
        std::vector<COLORREF> px;
        HDC dc = GetDC(nullptr);
        for (int y = client.top; y < client.top + 25; ++y)
            for (int x = client.left; x < client.left + 72; ++x) px.push_back(GetPixel(dc, x, y));
        ReleaseDC(nullptr, dc);
        return px;
    };
    Sleep(500);
    const std::vector<COLORREF> shown = barPixels();
    RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    std::vector<COLORREF> repainted;
    EXPECT_TRUE(WaitUntil(
        [&] {
            repainted = barPixels();
            return repainted == shown;
        },
        2000))
        << std::count_if(shown.begin(), shown.end(),
                         [&, i = size_t{0}](COLORREF c) mutable { return c != repainted[i++]; })
        << " of " << shown.size() << " pixels differ";
}

TEST_F(SetupDialogFromOutside, NewCalendarAndNewPhonebookMakeTablesThatPassTheStrictCheck) {
    ASSERT_TRUE(ShowPageOf("NewCal"));
    struct {
        const char* button;
        const char* title;
        const char* dir;
        const char* name;
    } cases[] = {
        {"NewCal", "Save New Calendar To", "CALENDAR\\", "NEWCAL"},
        {"NewPhone", "Save New Phonebook To", "PHONE\\", "NEWPHONE"},
    };
    const std::string out = WindowsPath(ZK_SETUP_TABLES_OUT);  // made by the build
    for (const char* name : {"NEWCAL", "NEWPHONE"})
        for (const char* ext : {".DBF", ".DBT", ".MDX"})
            DeleteFileA((out + "\\" + name + ext).c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        HWND button = Child(c.button);
        ASSERT_NE(button, nullptr);
        // Cancelled: every file stays as it was.
        const auto before = Snapshot(*folder, c.dir);
        const auto beforeTop = Snapshot(*folder, "");
        MouseClick(Centre(button));
        HWND dlg = WaitForTitledWindow(process->Id(), "#32770", c.title, kWait);
        ASSERT_NE(dlg, nullptr);
        PressDialogButton(dlg, IDCANCEL);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, kWait));
        Sleep(300);
        EXPECT_EQ(Snapshot(*folder, c.dir), before);
        EXPECT_EQ(Snapshot(*folder, ""), beforeTop);

        // A name without extension, in the folder the dialog opens in.
        MouseClick(Centre(button));
        dlg = WaitForTitledWindow(process->Id(), "#32770", c.title, kWait);
        ASSERT_NE(dlg, nullptr);
        ASSERT_NE(FileNameField(dlg), nullptr);
        ConfirmFileDialog(dlg, c.name);
        const std::string dbf = folder->Path() + c.dir + c.name + ".DBF";
        ASSERT_TRUE(WaitUntil(
            [&] { return GetFileAttributesA(dbf.c_str()) != INVALID_FILE_ATTRIBUTES; }, kWait));
        Sleep(300);
        std::string report;
        const std::string check =
            std::string("\"").append(WindowsPath(ZK_ZDB_EXE)).append("\" check \"").append(dbf) +
            "\"";
        EXPECT_EQ(RunAndWait(check, 30000, &report), 0) << report;
        for (const char* ext : {".DBF", ".DBT", ".MDX"}) {
            const std::string file = folder->Path() + c.dir + c.name + ext;
            EXPECT_TRUE(CopyFileA(file.c_str(), (out + "\\" + c.name + ext).c_str(), FALSE))
                << file;
        }
    }
    EXPECT_TRUE(IsWindowVisible(setup));
}

TEST_F(SetupDialogFromOutside, ANewCalendarThatCannotBeWrittenIsReportedUnderTheNameChosen) {
    ASSERT_TRUE(ShowPageOf("NewCal"));
    // The engine writes a new table under a temporary name first; a folder of that name stands
    // in its way, as a folder the user may not write to would.
    const std::string dir = folder->Path() + "CALENDAR\\";
    ASSERT_TRUE(CreateDirectoryA((dir + "NC.~BF").c_str(), nullptr));
    MouseClick(Centre(Child("NewCal")));
    HWND dlg = WaitForTitledWindow(process->Id(), "#32770", "Save New Calendar To", kWait);
    ASSERT_NE(dlg, nullptr);
    ConfirmFileDialog(dlg, "NC");
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            box = WaitForTitledWindow(process->Id(), "#32770", "Zelkit", 200);
            return box != nullptr;
        },
        kWait));
    const std::string text = MessageBoxText(box);
    // The name as the dialog gave it (with its default extension in its own letter case).
    const std::string named = dir + "NC.DBF: ";
    EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, text.c_str(),
                             static_cast<int>(std::min(text.size(), named.size())), named.c_str(),
                             static_cast<int>(named.size())),
              CSTR_EQUAL)
        << text;
    EXPECT_EQ(text.find('~'), std::string::npos) << text;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, kWait));
    for (const char* name : {"NC.DBF", "NC.DBT", "NC.MDX", "NC.~BT", "NC.~DX"})
        EXPECT_EQ(GetFileAttributesA((dir + name).c_str()), INVALID_FILE_ATTRIBUTES) << name;
    RemoveDirectoryA((dir + "NC.~BF").c_str());
    EXPECT_TRUE(IsWindowVisible(setup));
}

}  // namespace
}  // namespace zk::blackbox
