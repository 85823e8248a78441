// The phone list from outside: zelkit.exe on a 10 000-record phonebook written by Perl's XBase
// (run_phone_blackbox.sh makes it and checks the table after each scenario with zdb and
// index_dump). Each scenario starts zelkit on a fresh copy, opens the phone list with P, drives
// it by posted keys and clicks, ends zelkit and copies the phonebook out for the checks; the
// phonebook is also read back here with the table engine.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dbase/table.h"
#include "phonelist/address_table.h"
#include "tests/blackbox/driver_win.h"

namespace zk::blackbox {
namespace {

std::string EnvPath(const char* name) {
    const char* v = std::getenv(name);
    return v ? WindowsPath(v) : std::string();
}

class PhoneBlackbox : public ::testing::Test {
  protected:
    void SetUp() override {
        fixture_ = EnvPath("ZK_PHONE_FIXTURE");
        out_ = EnvPath("ZK_PHONE_OUT");
        ASSERT_FALSE(fixture_.empty()) << "run by run_phone_blackbox.sh, which makes the phonebook";
        folder = std::make_unique<ProgramFolder>(ZelkitExe(), "[MainMenu]\r\nButtons1=PHONE\r\n");
        for (const char* f : {"PHONE.DBF", "PHONE.DBT", "PHONE.MDX"}) {
            ASSERT_TRUE(CopyFileA((fixture_ + "\\" + f).c_str(),
                                  (folder->Path() + "PHONE\\" + f).c_str(), FALSE))
                << f;
        }
        std::ifstream in(fixture_ + "\\NAMES.TXT");
        for (std::string line; std::getline(in, line);) names.push_back(line);
        ASSERT_EQ(names.size(), 10000u);
        process = std::make_unique<Process>(Process::Start(folder->ExePath(), folder->Path()));
        bar = WaitForTopWindow(process->Id(), "TMainForm", 15000);
        ASSERT_NE(bar, nullptr);
        // The first paint reads the settings (the phone directory) and slides the bar into the
        // corner, one button (24 pixels) wide.
        ASSERT_TRUE(WaitUntil(
            [&] {
                RECT r = WindowRectOf(bar);
                return IsWindowVisible(bar) && r.right - r.left == 24;
            },
            15000));
        OpenPhoneList();
    }
    void TearDown() override {
        if (process && process->Running()) {
            if (phone && IsWindow(phone)) {
                PostKey(FocusOf(phone) ? FocusOf(phone) : phone, VK_ESCAPE);
                WaitUntil([&] { return !IsWindow(phone); }, 10000);
            }
            PostMessageW(bar, WM_CLOSE, 0, 0);
            EXPECT_EQ(process->WaitForExit(10000), 0);
        }
        if (!out_.empty() && folder) {
            for (const char* f : {"PHONE.DBF", "PHONE.DBT", "PHONE.MDX"})
                CopyFileA((folder->Path() + "PHONE\\" + f).c_str(), (out_ + "\\" + f).c_str(),
                          FALSE);
            if (expectedRecords >= 0) {
                std::ofstream(out_ + "\\EXPECT.TXT") << expectedRecords << "\n";
            }
        }
    }
    // P on the bar: the phone list appears with the phonebook's name in its caption.
    void OpenPhoneList() {
        PostChar(bar, 'p');
        phone = WaitForOtherTopWindow(process->Id(), "TPhoneList", {}, 20000);
        if (!phone) {
            for (HWND w : TopWindows(process->Id()))
                ADD_FAILURE() << "window " << ClassOf(w) << " \"" << TextOf(w) << "\" "
                              << (IsWindowVisible(w) ? "visible" : "hidden");
        }
        ASSERT_NE(phone, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return TextOf(phone) == "Phonebook: PHONE"; }, 10000))
            << TextOf(phone);
        // Under a window manager a window a posted key opened may not be given the X focus
        // (the manager saw no user input asking for it) and the manager gives the focus back to
        // the bar, at a moment of its own: keys posted to the focus then went to the bar (Esc
        // opened its menu). A click on the window's empty corner, as a user makes one, gives it
        // the focus for good.
        POINT corner = {5, 5};
        ClientToScreen(phone, &corner);
        MouseClick(corner);
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == phone; }, 5000))
            << "the foreground is " << ClassOf(GetForegroundWindow());
    }
    HWND Child(const char* name) {
        HWND h = FindChildByName(phone, name);
        EXPECT_NE(h, nullptr) << name;
        return h;
    }
    std::string Text(const char* name) { return TextOf(Child(name)); }
    // Waits until the control shows `text`; returns whether it did.
    bool Shows(const char* name, const std::string& text) {
        return WaitUntil([&] { return Text(name) == text; }, 5000);
    }
    void Click(HWND h, int x, int y) {
        PostMouse(h, WM_LBUTTONDOWN, x, y);
        PostMouse(h, WM_LBUTTONUP, x, y);
    }
    void Type(HWND h, const std::string& text) {
        for (char c : text) PostChar(h, c);
    }
    // The key on the control with the focus, as the keyboard would send it.
    void Key(UINT vk) {
        HWND f = FocusOf(phone);
        PostKey(f ? f : phone, vk);
    }
    // The first last name >= text in LNAME order.
    std::string NearestName(const std::string& text) {
        auto it = std::lower_bound(names.begin(), names.end(), text);
        return it == names.end() ? names.back() : *it;
    }
    // Answers the confirmation box ("Delete Record?") with `id`.
    void Answer(int id) {
        HWND box = WaitForOtherTopWindow(process->Id(), "#32770", {}, 10000);
        ASSERT_NE(box, nullptr);
        PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(id), 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 10000));
    }
    // The phonebook as zelkit left it, read with the table engine, in LNAME order.
    std::vector<std::string> Column(const char* field) {
        dbase::Table t;
        t.Open("", folder->Path() + "PHONE\\PHONE.DBF", "LNAME");
        std::vector<std::string> v;
        for (t.First(); !t.Eof(); t.Next()) v.push_back(t.FieldByName(field).AsString());
        return v;
    }
    void EndZelkit() {
        PostMessageW(bar, WM_CLOSE, 0, 0);
        ASSERT_EQ(process->WaitForExit(10000), 0);
    }

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<Process> process;
    HWND bar = nullptr;
    HWND phone = nullptr;
    std::vector<std::string> names;  // in LNAME order
    long expectedRecords = -1;       // live records the checks must find, -1: not checked

  private:
    std::string fixture_, out_;
};

// Typed on the keyboard: the window opens with a control focused, Tab moves on (also out of
// the notes), and the focus comes back to the control that had it after each box and dialog.
TEST_F(PhoneBlackbox, TheKeyboardAlwaysHasAControlAfterOpeningAndAfterEveryBoxAndDialog) {
    auto focusedChild = [&] {
        HWND f = FocusOf(phone);
        return f && IsChild(phone, f) ? f : nullptr;
    };
    ASSERT_TRUE(WaitUntil([&] { return focusedChild() != nullptr; }, 5000))
        << "focus on " << ClassOf(FocusOf(phone));
    EXPECT_EQ(NameOf(focusedChild()), "LookFor");  // the first tab stop
    KeyInput('S');
    KeyInput('M');
    EXPECT_TRUE(Shows("LookFor", "SM")) << Text("LookFor");
    KeyInput(VK_TAB);
    EXPECT_TRUE(
        WaitUntil([&] { return focusedChild() && NameOf(focusedChild()) != "LookFor"; }, 5000));
    KeyInput(VK_TAB, VK_SHIFT);
    EXPECT_TRUE(WaitUntil([&] { return NameOf(focusedChild()) == "LookFor"; }, 5000));

    // F8 answered No (the box's N key) on the address: the address has the focus again.
    HWND addr = Child("EditADDR");
    MouseClick(
        {WindowRectOf(addr).left + 5, (WindowRectOf(addr).top + WindowRectOf(addr).bottom) / 2});
    ASSERT_TRUE(WaitUntil([&] { return focusedChild() == addr; }, 5000));
    KeyInput(VK_F8);
    HWND box = WaitForTitledWindow(process->Id(), "#32770", "Confirm", 10000);
    ASSERT_NE(box, nullptr);
    KeyInput('N');
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 10000));
    EXPECT_TRUE(WaitUntil([&] { return focusedChild() == addr; }, 5000))
        << "focus on " << NameOf(FocusOf(phone)) << " " << ClassOf(FocusOf(phone));

    // The Open Phone List dialog, ended with Esc, with Cancel and by opening a phonebook: Alt+O
    // gives the focus to the Open button, as in a dialog, and there it is again afterwards.
    const std::string book = folder->Path() + "PHONE\\PHONE.DBF";
    HWND before = Child("OpenPhoneBtn");
    for (const char* how : {"Esc", "Cancel", "open"}) {
        SCOPED_TRACE(how);
        KeyInput('O', VK_MENU);
        HWND dlg = WaitForTitledWindow(process->Id(), "#32770", "Open Phone List", 10000);
        ASSERT_NE(dlg, nullptr);
        if (std::string(how) == "Esc")
            KeyInput(VK_ESCAPE);
        else if (std::string(how) == "Cancel")
            PressDialogButton(dlg, IDCANCEL);
        else
            ConfirmFileDialog(dlg, book);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); }, 10000));
        EXPECT_TRUE(WaitUntil([&] { return focusedChild() == before; }, 5000))
            << NameOf(before) << " had it, now " << NameOf(FocusOf(phone)) << " "
            << ClassOf(FocusOf(phone));
    }

    // Tab and Shift+Tab leave the notes as any other field, and put nothing into them.
    HWND notes = Child("MemoNOTES");
    const std::string text = TextOf(notes);
    for (WORD modifier : {WORD{0}, WORD{VK_SHIFT}}) {
        SCOPED_TRACE(modifier ? "Shift+Tab" : "Tab");
        Sleep(GetDoubleClickTime() + 50);  // not a double click, which the EDIT ignores
        MouseClick({WindowRectOf(notes).left + 10, WindowRectOf(notes).top + 10});
        ASSERT_TRUE(WaitUntil([&] { return focusedChild() == notes; }, 5000))
            << NameOf(focusedChild()) << ", under the mouse "
            << NameOf(
                   WindowFromPoint({WindowRectOf(notes).left + 10, WindowRectOf(notes).top + 10}));
        KeyInput(VK_TAB, modifier);
        EXPECT_TRUE(WaitUntil([&] { return focusedChild() && focusedChild() != notes; }, 5000))
            << NameOf(focusedChild());
        EXPECT_EQ(TextOf(notes), text);
    }
}

// The Open button keeps its folder picture when the keyboard gives it the focus (Alt+R, then
// Tab: the keyboard's focus cues come on) and after the focus leaves it again.
TEST_F(PhoneBlackbox, TheOpenButtonKeepsItsPictureWithTheKeyboardFocus) {
    HWND open = Child("OpenPhoneBtn");
    auto yellowPixels = [&] {
        const RECT r = WindowRectOf(open);
        int n = 0;
        HDC dc = GetDC(nullptr);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += GetPixel(dc, x, y) == RGB(255, 255, 0);
        ReleaseDC(nullptr, dc);
        return n;
    };
    ASSERT_TRUE(WaitUntil([&] { return yellowPixels() > 20; }, 5000));
    const int before = yellowPixels();
    KeyInput('R', VK_MENU);
    HWND f = nullptr;
    for (int i = 0; i < 30 && f != open; ++i) {
        KeyInput(VK_TAB);
        WaitUntil([&] { return (f = FocusOf(phone)) == open; }, 300);
    }
    ASSERT_EQ(f, open) << NameOf(f);
    EXPECT_TRUE(WaitUntil([&] { return yellowPixels() == before; }, 3000))
        << yellowPixels() << " yellow pixels, " << before << " before";
    KeyInput(VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(phone) != open; }, 3000));
    EXPECT_TRUE(WaitUntil([&] { return yellowPixels() == before; }, 3000))
        << yellowPixels() << " yellow pixels, " << before << " before";
}

TEST_F(PhoneBlackbox, POpensTheFirstRecordInLnameOrderAndShowsTheOpenWindowAgain) {
    EXPECT_TRUE(Shows("EditLNAME", names.front())) << Text("EditLNAME");
    EXPECT_TRUE(Shows("DBGrid1", names.front()));
    EXPECT_EQ(Text("LookFor"), "");
    // P again shows the same window rather than a second one.
    PostChar(bar, 'p');
    Sleep(500);
    int count = 0;
    for (HWND w : TopWindows(process->Id()))
        if (ClassOf(w) == "TPhoneList") ++count;
    EXPECT_EQ(count, 1);
    expectedRecords = 10000;
}

TEST_F(PhoneBlackbox, TypingSmFindsTheFirstNameFromSmAndAClickInTheListEmptiesTheBox) {
    HWND look = Child("LookFor");
    Click(look, 5, 5);
    Type(look, "sm");
    const std::string sm = NearestName("SM");
    ASSERT_TRUE(Shows("EditLNAME", sm)) << Text("EditLNAME");
    EXPECT_TRUE(Shows("DBGrid1", sm));
    EXPECT_EQ(Text("LookFor"), "SM");
    // The top row of the list holds the name before: a click shows that record.
    HWND grid = Child("DBGrid1");
    Click(grid, 40, 2);
    const std::string before = *(std::lower_bound(names.begin(), names.end(), sm) - 1);
    EXPECT_TRUE(Shows("EditLNAME", before)) << Text("EditLNAME");
    EXPECT_TRUE(Shows("LookFor", ""));
    EXPECT_EQ(Text("DBGrid1"), before);
    expectedRecords = 10000;
}

TEST_F(PhoneBlackbox, F3AndALastNameTypedAndLeftTakeTheirPlaceInOrder) {
    Click(Child("LookFor"), 5, 5);
    Key(VK_F3);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(phone) == Child("EditFNAME"); }, 5000));
    EXPECT_EQ(Text("EditLNAME"), "");
    Type(Child("EditFNAME"), "ann");
    Click(Child("EditLNAME"), 5, 5);
    Type(Child("EditLNAME"), "middleton");
    ASSERT_TRUE(Shows("EditLNAME", "MIDDLETON"));
    Click(Child("EditCOMPANY"), 5, 5);  // leaving the last name posts it in its place
    EXPECT_TRUE(Shows("DBGrid1", "MIDDLETON")) << Text("DBGrid1");
    Key(VK_PRIOR);
    EXPECT_TRUE(
        Shows("EditLNAME", *(std::lower_bound(names.begin(), names.end(), "MIDDLETON") - 1)));
    Key(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(phone); }, 10000));
    EndZelkit();
    std::vector<std::string> last = Column("LNAME"), first = Column("FNAME");
    auto at = std::find(last.begin(), last.end(), "MIDDLETON");
    ASSERT_NE(at, last.end());
    EXPECT_EQ(first[at - last.begin()], "ANN");
    EXPECT_TRUE(std::is_sorted(last.begin(), last.end()));
    expectedRecords = 10001;
}

TEST_F(PhoneBlackbox, F8AnsweredNoKeepsTheRecordAndYesDeletesIt) {
    ASSERT_TRUE(Shows("EditLNAME", names[0]));
    Click(Child("LookFor"), 5, 5);
    Key(VK_F8);
    Answer(IDNO);
    EXPECT_EQ(Text("EditLNAME"), names[0]);
    Key(VK_F8);
    Answer(IDYES);
    EXPECT_TRUE(Shows("EditLNAME", names[1])) << Text("EditLNAME");
    EndZelkit();
    EXPECT_EQ(Column("LNAME").size(), 9999u);
    expectedRecords = 9999;
}

TEST_F(PhoneBlackbox, ARecordAddedAndTypedIntoRightBeforeEscIsInTheTable) {
    Click(Child("LookFor"), 5, 5);
    Key(VK_F3);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(phone) == Child("EditFNAME"); }, 5000));
    Click(Child("EditLNAME"), 5, 5);
    Type(Child("EditLNAME"), "quickly");
    Click(Child("EditP_HOME"), 5, 5);
    Type(Child("EditP_HOME"), "555-0199");
    Key(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(phone); }, 10000));
    EndZelkit();
    std::vector<std::string> last = Column("LNAME"), home = Column("P_HOME");
    auto at = std::find(last.begin(), last.end(), "QUICKLY");
    ASSERT_NE(at, last.end());
    EXPECT_EQ(home[at - last.begin()], "555-0199");
    expectedRecords = 10001;
}

TEST_F(PhoneBlackbox, TheBarsExitPostsTheEditOfTheOpenWindow) {
    Click(Child("LookFor"), 5, 5);
    Key(VK_NEXT);
    Key(VK_NEXT);
    ASSERT_TRUE(Shows("EditLNAME", names[2]));
    HWND city = Child("EditCITY");
    Click(city, 5, 5);
    PostMessageW(city, EM_SETSEL, 0, -1);
    Type(city, "Bergen");
    ASSERT_TRUE(Shows("EditCITY", "Bergen"));
    // The bar's menu, then its Exit: the program ends at once, its shutdown work posts the edit.
    PostChar(bar, 'X');
    ASSERT_NE(WaitForOtherTopWindow(process->Id(), "#32768", {}, 5000), nullptr);
    PostChar(bar, 'x');
    const long exitCode = process->WaitForExit(20000);
    std::string left;  // what holds the program up, if anything does
    if (exitCode != 0)
        for (HWND w : TopWindows(process->Id()))
            if (IsWindowVisible(w))
                left += " [" + ClassOf(w) + ": " + TextOf(w) + ": " + MessageBoxText(w) + "]";
    ASSERT_EQ(exitCode, 0) << "windows left:" << left;
    EXPECT_EQ(Column("CITY").at(2), "Bergen");
    expectedRecords = 10000;
}

// A second zelkit whose phone list opened another phonebook tries to open the one the first holds:
// the engine's error in the error box, the window left usable with empty fields, nothing
// written to the phonebook in use.
TEST_F(PhoneBlackbox, APhonebookInUseByAnotherProgramIsReportedAndNotWritten) {
    ASSERT_TRUE(Shows("EditLNAME", names.front()));
    const std::string held = folder->Path() + "PHONE\\PHONE.DBF";
    auto bytes = [&] {
        std::string all;
        for (const char* f : {"PHONE.DBF", "PHONE.DBT", "PHONE.MDX"}) {
            all += folder->ReadFile(std::string("PHONE\\") + f);
            all += '|';
        }
        return all;
    };
    const std::string before = bytes();
    ProgramFolder other(ZelkitExe(),
                        "[MainMenu]\r\nButtons1=PHONE\r\n[DefaultFile]\r\nPhone=OTHER.DBF\r\n");
    CreateBlankPhonebook(other.Path() + "PHONE\\OTHER.DBF");
    Process second = Process::Start(other.ExePath(), other.Path());
    HWND bar2 = WaitForTopWindow(second.Id(), "TMainForm", 15000);
    ASSERT_NE(bar2, nullptr);
    ASSERT_TRUE(WaitUntil(
        [&] {
            RECT r = WindowRectOf(bar2);
            return IsWindowVisible(bar2) && r.right - r.left == 24;
        },
        15000));
    PostChar(bar2, 'p');
    HWND phone2 = WaitForOtherTopWindow(second.Id(), "TPhoneList", {}, 20000);
    ASSERT_NE(phone2, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return TextOf(phone2) == "Phonebook: OTHER"; }, 10000));
    ClickButton(FindChildByName(phone2, "OpenPhoneBtn"));
    HWND dialog = WaitForTitledWindow(second.Id(), "#32770", "Open Phone List", 10000);
    ASSERT_NE(dialog, nullptr);
    ConfirmFileDialog(dialog, held);
    HWND box = WaitForTitledWindow(second.Id(), "#32770", "Zelkit", 10000);
    ASSERT_NE(box, nullptr);
    std::string message;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (ClassOf(c) == "Static") message += TextOf(c);
    EXPECT_NE(message.find("in use by another program"), std::string::npos) << message;
    PressDialogButton(box, IDOK);
    // The window stays, with empty fields, and can go on.
    EXPECT_TRUE(WaitUntil([&] { return TextOf(phone2) == "Phone List"; }, 5000)) << TextOf(phone2);
    EXPECT_TRUE(IsWindow(phone2));
    EXPECT_EQ(TextOf(FindChildByName(phone2, "EditLNAME")), "");
    PostMessageW(bar2, WM_CLOSE, 0, 0);
    EXPECT_EQ(second.WaitForExit(10000), 0);
    EXPECT_EQ(bytes(), before);
    expectedRecords = 10000;
}

}  // namespace
}  // namespace zk::blackbox
