// A child process appends records as fast as it can and is killed at a random moment; the
// table must then open with every record whose post had returned, pass the strict check and
// find every key. POSIX only (fork, SIGKILL).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "dbase/check.h"
#include "dbase/table.h"
#include "test_util.h"

namespace zk::dbase {
namespace {

std::string KeyOf(uint32_t i) {
    char key[16];
    std::snprintf(key, sizeof key, "K%07u", (i * 7919u) % 1000003u);
    return key;
}

std::string MemoOf(uint32_t i) {
    return i % 3 == 0 ? std::string(50 + i % 900, static_cast<char>('a' + i % 26)) : "";
}

[[noreturn]] void AppendForever(const std::string& dir, int ackFd) {
    try {
        Table t;
        t.Open(dir, "PHONE.DBF", "LNAME");
        for (uint32_t i = t.RecordCount() + 1;; ++i) {
            t.Append();
            t.FieldByName("LNAME").SetAsString(KeyOf(i));
            t.FieldByName("FNAME").SetAsString(std::to_string(i));
            if (!MemoOf(i).empty()) t.FieldByName("NOTES").SetAsString(MemoOf(i));
            t.Post();
            if (write(ackFd, &i, sizeof i) != sizeof i) _exit(3);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "child: %s\n", e.what());
        _exit(2);
    }
}

TEST(KilledWriter, EveryAcknowledgedRecordSurvives) {
    testing::TempDir dir;
    CreateTable(dir.Path("PHONE.DBF"), testing::PhoneFields(), testing::PhoneIndexes());
    std::mt19937 random(12345);
    uint32_t acknowledged = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            AppendForever(dir.Path(), pipeFds[1]);
        }
        close(pipeFds[1]);
        // The first post of the round, then a random moment of the run.
        uint32_t value;
        ASSERT_EQ(read(pipeFds[0], &value, sizeof value), static_cast<ssize_t>(sizeof value));
        acknowledged = value;
        usleep(random() % 30000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own, status " << status;
        while (read(pipeFds[0], &value, sizeof value) == sizeof value) acknowledged = value;
        close(pipeFds[0]);

        Table t;
        t.Open(dir.Path(), "PHONE.DBF", "LNAME");
        uint32_t count = t.RecordCount();
        EXPECT_GE(count, acknowledged);
        EXPECT_LE(count, acknowledged + 1);
        t.SetIndex("");
        uint32_t r = 0;
        for (t.First(); !t.Eof(); t.Next()) {
            ++r;
            ASSERT_EQ(t.RecNo(), r);
            ASSERT_EQ(t.FieldByName("LNAME").AsString(), KeyOf(r));
            ASSERT_EQ(t.FieldByName("FNAME").AsString(), std::to_string(r));
            ASSERT_EQ(t.FieldByName("NOTES").AsString(), MemoOf(r));
        }
        t.SetIndex("LNAME");
        for (uint32_t i = 1; i <= count; i += 97) EXPECT_TRUE(t.FindKey(KeyOf(i))) << i;
        t.Close();
        CheckReport report = CheckTable(dir.Path("PHONE.DBF"));
        EXPECT_TRUE(report.ok()) << report.faults[0];
        acknowledged = count;
    }
    EXPECT_GE(acknowledged, 12u);  // every round posted
}

TEST(SecondProcess, TableInUseIsRefusedUntilTheFirstEnds) {
    testing::TempDir dir;
    CreateTable(dir.Path("PHONE.DBF"), testing::PhoneFields(), testing::PhoneIndexes());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        Table t;
        t.Open(dir.Path(), "PHONE.DBF", "LNAME");
        char c = 'r';
        if (write(ready[1], &c, 1) != 1) _exit(3);
        pause();  // holds the table until killed
        _exit(0);
    }
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    Table t;
    EXPECT_THROW(t.Open(dir.Path(), "PHONE.DBF", "LNAME"), InUseError);
    EXPECT_THROW(CreateTable(dir.Path("PHONE.DBF"), testing::PhoneFields(), {}), InUseError);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_NO_THROW(t.Open(dir.Path(), "PHONE.DBF", "LNAME"));
}

}  // namespace
}  // namespace zk::dbase
