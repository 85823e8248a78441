// The setup dialog's version-5 import buttons in-process under Wine: what the two file dialogs
// are given and answered, the import they run (a stand-in recording its arguments and whether
// the hourglass is up), the message that ends them, and an import that fails.
#include "setup/setup_import_win.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/error.h"
#include "forms/cursor_win.h"
#include "forms/tests/fake_ui_win.h"
#include "settings/global_settings.h"
#include "setup/setup_dlg_win.h"

namespace zk {
namespace {

// One call of the import. The hourglass state is stored at call time because the handler has
// already returned when the test looks at it.
struct ImportRun {
    std::string source, target;
    bool hourglass;
};

class SetupImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Starts from default settings so that nothing set by an earlier test remains. The two
        // directories differ, so a handler that takes the other one's directory fails the test.
        Globals() = GlobalSettings{};
        Globals().CalendarDir = "C:\\ZK\\CALENDAR\\";
        Globals().PhoneDir = "C:\\ZK\\PHONE\\";
        // Installed before the dialog is built and removed after it is deleted, so the dialog
        // lives entirely under the fake.
        SetSystemUi(&ui);
        dlg = new TSetupDlg;
        auto record = [this](const std::string& s, const std::string& t) {
            // Recorded before the throw, so a failing import still leaves its entry; the failure
            // test counts on finding exactly one.
            runs.push_back({s, t, HourglassShown()});
            if (!failure.empty()) throw IoError(failure);
        };
        ConnectSetupImports({.calendar5 = record, .phonebook5 = record});
    }
    void TearDown() override {
        // Replaces the recorders first, since they hold a pointer to this fixture, which is about
        // to be destroyed.
        ConnectSetupImports({});
        delete dlg;
        SetSystemUi(nullptr);
    }

    FakeUi ui;
    TSetupDlg* dlg = nullptr;
    std::vector<ImportRun> runs;
    std::string failure;  // the stand-in import throws IoError with it when not empty
};

TEST_F(SetupImportTest, DialogsImportAndMessageOfBothButtons) {
    struct Case {
        const char* what;
        bool calendar;
        std::string source;    // answered in the open dialog
        // The source's name without its directory and last extension, plus ".DBF". MY.OLD.PHO
        // loses only ".PHO" and gives MY.OLD.DBF; in C:\OLD.SET\B the dot belongs to the
        // directory, so the result is B.DBF.
        std::string proposed;  // what the save dialog starts with
    } cases[] = {
        {"calendar through its July file", true, "C:\\OLD\\B.C07", "B.DBF"},
        {"calendar chosen as B.TXT", true, "C:\\OLD\\B.TXT", "B.DBF"},
        {"calendar without extension", true, "C:\\OLD.SET\\B", "B.DBF"},
        {"phonebook", false, "C:\\OLD\\CLIENTS.PHO", "CLIENTS.DBF"},
        {"phonebook with two dots", false, "D:\\X\\MY.OLD.PHO", "MY.OLD.DBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigns into the same object, so the pointer given to SetSystemUi stays valid while the
        // answers, dialogs and boxes of the previous case are dropped.
        ui = FakeUi{};
        runs.clear();
        // Used up in order: the open dialog takes the first answer, the save dialog the second.
        ui.fileAnswers = {c.source, "C:\\NEW\\TARGET.DBF"};
        if (c.calendar) {
            dlg->Imp5CalClick(*dlg);
        } else {
            dlg->Imp5PhoneClick(*dlg);
        }
        // Fatal, because the references below index both entries.
        ASSERT_EQ(ui.fileDialogs.size(), 2u);
        const FileDialogDef& open = ui.fileDialogs[0];
        const FileDialogDef& save = ui.fileDialogs[1];
        EXPECT_FALSE(open.save);
        EXPECT_TRUE(save.save);
        EXPECT_EQ(ui.fileDialogStartNames[0], "");
        EXPECT_EQ(ui.fileDialogStartNames[1], c.proposed);
        const std::string dir = c.calendar ? "C:\\ZK\\CALENDAR\\" : "C:\\ZK\\PHONE\\";
        EXPECT_EQ(open.initialDir, dir);
        EXPECT_EQ(save.initialDir, dir);
        EXPECT_EQ(save.defaultExt, "DBF");
        // Tests single bits, so the handler may set further options.
        EXPECT_TRUE(open.options & OFN_FILEMUSTEXIST);
        EXPECT_TRUE(save.options & OFN_OVERWRITEPROMPT);
        if (c.calendar) {
            EXPECT_EQ(open.title, "Import 5.0 Calendar From");
            EXPECT_EQ(open.defaultExt, "C01");
            EXPECT_EQ(open.filter, "5.0 Calendar(*.c01)|*.c01|All Files (*.*)|*.*");
            EXPECT_EQ(save.title, "Save Imported Calendar To");
            EXPECT_EQ(save.filter, "6.0 Calendar(*.dbf)|*.dbf");
        } else {
            EXPECT_EQ(open.title, "Import 5.0 Phonebook From");
            EXPECT_EQ(open.defaultExt, "PHO");
            EXPECT_EQ(open.filter, "5.0 Phone (*.pho)|*.pho|All Files (*.*)|*.*");
            EXPECT_EQ(save.title, "Save Imported Phonebook To");
            EXPECT_EQ(save.filter, "6.0 Phone (*.dbf)|*.dbf");
        }
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].source, c.source);
        EXPECT_EQ(runs[0].target, "C:\\NEW\\TARGET.DBF");
        // Together with the next check: up while the import runs, down again once the handler has
        // returned.
        EXPECT_TRUE(runs[0].hourglass);
        EXPECT_FALSE(HourglassShown());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, "Import Completed");
        EXPECT_EQ(ui.boxes[0].caption, "Information");
        // The mask keeps only the button set, so an icon flag in the type does not matter.
        EXPECT_EQ(ui.boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    }
}

TEST_F(SetupImportTest, CancellingEitherDialogImportsNothing) {
    for (bool calendar : {true, false}) {
        // With 0 answers the open dialog is the one cancelled, with 1 the save dialog. A dialog
        // that finds no answer left counts as cancelled, hence answered + 1 dialogs shown: 1 and
        // 2.
        for (size_t answered : {0u, 1u}) {
            SCOPED_TRACE(std::string(calendar ? "calendar" : "phonebook") + ", " +
                         std::to_string(answered) + " dialogs answered");
            ui = FakeUi{};
            runs.clear();
            if (answered) ui.fileAnswers = {"C:\\OLD\\B.C01"};
            if (calendar) {
                dlg->Imp5CalClick(*dlg);
            } else {
                dlg->Imp5PhoneClick(*dlg);
            }
            EXPECT_EQ(ui.fileDialogs.size(), answered + 1);
            EXPECT_TRUE(runs.empty());
            EXPECT_TRUE(ui.boxes.empty());
        }
    }
}

// A failed import leaves the handler with its error (the default error box shows it), after the
// hourglass went, and without "Import Completed".
TEST_F(SetupImportTest, FailedImportEndsWithItsErrorAndNoMessage) {
    // Set once for both buttons: the loop resets the fake and the runs but leaves this alone.
    failure = "Read beyond end of file";
    for (bool calendar : {true, false}) {
        ui = FakeUi{};
        runs.clear();
        ui.fileAnswers = {"C:\\OLD\\X.PHO", "C:\\NEW\\X.DBF"};
        try {
            if (calendar) {
                dlg->Imp5CalClick(*dlg);
            } else {
                dlg->Imp5PhoneClick(*dlg);
            }
            // Reached only when the handler returns normally; it does not stop the test, so the
            // checks below still run.
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            EXPECT_STREQ(e.what(), "Read beyond end of file");
        }
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_TRUE(runs[0].hourglass);
        // The exception has unwound the handler by now, so the cursor must be restored on that
        // path too, not just after a successful import.
        EXPECT_FALSE(HourglassShown());
        EXPECT_TRUE(ui.boxes.empty());
    }
}

}  // namespace
}  // namespace zk
