// A child process appends records as fast as it can and is killed at a random moment; the
// table must then open with every record whose post had returned, pass the strict check and
// find every key. POSIX only (fork, SIGKILL).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "dbase/check.h"
#include "dbase/table.h"
#include "dbase/tests/test_util.h"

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

// Rounds of the kill campaigns in this file: ZK_KILL_ROUNDS (for long campaigns), else a few
// seconds' worth.
int Rounds(int fallback) {
    const char* env = std::getenv("ZK_KILL_ROUNDS");
    return env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : fallback;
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
    int rounds = Rounds(12);
    for (int round = 0; round < rounds; ++round) {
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

// Runs child in a forked process that reports through the pipe it is given, kills it at a
// random moment after its first report and returns the reports.
template <class Child>
std::vector<uint32_t> RunAndKill(std::mt19937& random, int maxMicros, Child child) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        try {
            child(fds[1]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child: %s\n", e.what());
            _exit(2);
        }
        _exit(0);
    }
    close(fds[1]);
    std::vector<uint32_t> reports;
    uint32_t value;
    if (read(fds[0], &value, sizeof value) == sizeof value) reports.push_back(value);
    usleep(random() % maxMicros);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended on its own, status " << status;
    while (read(fds[0], &value, sizeof value) == sizeof value) reports.push_back(value);
    close(fds[0]);
    return reports;
}

void Report(int fd, uint32_t value) {
    if (write(fd, &value, sizeof value) != sizeof value) _exit(3);
}

// A table whose tags are named unlike their fields, as other dBase programs name them, while
// the child posts, flushes and closes it: every kill, also one in the middle of writing the
// index, leaves the tag names, their order and every acknowledged record.
TEST(KilledWriter, TagNamesAndRecordsSurviveKillsDuringFlushAndClose) {
    testing::TempDir dir;
    const std::vector<FieldDef> fields = {{"LNAME", FieldType::kCharacter, 20},
                                          {"VAL", FieldType::kCharacter, 8},
                                          {"NOTES", FieldType::kMemo}};
    const std::vector<std::string> tags = {"BYNAME", "BYVAL"};
    CreateTable(dir.Path("T.DBF"), fields, {{"BYNAME", "LNAME"}, {"BYVAL", "VAL"}});
    std::mt19937 random(99);
    uint32_t acknowledged = 0;
    int rounds = Rounds(25);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<uint32_t> acks = RunAndKill(random, 40000, [&](int fd) {
            Table t;
            t.Open(dir.Path(), "T.DBF", "BYNAME");
            for (uint32_t i = t.RecordCount() + 1;; ++i) {
                t.Append();
                t.FieldByName("LNAME").SetAsString(KeyOf(i));
                t.FieldByName("VAL").SetAsString(std::to_string(i));
                if (i % 5 == 0) t.FieldByName("NOTES").SetAsString(MemoOf(i));
                t.Post();
                Report(fd, i);
                if (i % 400 == 0) {
                    t.Flush();
                } else if (i % 1000 == 0) {
                    t.Close();
                    t.Open(dir.Path(), "T.DBF", "BYVAL");
                }
            }
        });
        if (!acks.empty()) acknowledged = std::max(acknowledged, acks.back());
        Table t;
        ASSERT_NO_THROW(t.Open(dir.Path(), "T.DBF", "BYNAME"));
        EXPECT_EQ(t.IndexNames(), tags);
        uint32_t count = t.RecordCount();
        ASSERT_GE(count, acknowledged);
        ASSERT_LE(count, acknowledged + 1);
        for (uint32_t i = 1; i <= count; i += 37) {
            ASSERT_TRUE(t.FindKey(KeyOf(i))) << i;
            EXPECT_EQ(t.FieldByName("VAL").AsString(), std::to_string(i));
            EXPECT_EQ(t.FieldByName("NOTES").AsString(), i % 5 == 0 ? MemoOf(i) : "");
        }
        t.SetIndex("BYVAL");
        EXPECT_TRUE(t.FindKey(std::to_string(count)));
        t.Close();
        CheckReport report = CheckTable(dir.Path("T.DBF"));
        EXPECT_TRUE(report.ok()) << report.faults[0];
        acknowledged = count;
    }
    EXPECT_GT(acknowledged, 400u);  // the kills fell among flushes, not only among posts
}

// A child creates tables over and over, fresh (the files removed first) and over the last one
// (with records in it), each time with tags named unlike their fields: every kill leaves no
// table, or a table that opens whole with its own tags and records.
TEST(KilledWriter, CreatingATableLeavesNoneOrAWholeOne) {
    testing::TempDir dir;
    // Two layouts told apart by their first field, each with its own tag names.
    const std::vector<FieldDef> layouts[2] = {
        {{"LNAME", FieldType::kCharacter, 20}, {"NOTES", FieldType::kMemo}},
        {{"DAY", FieldType::kCharacter, 5}, {"TEXT", FieldType::kCharacter, 10}}};
    const std::vector<IndexDef> indexes[2] = {{{"BYNAME", "LNAME"}, {"OTHER", "LNAME"}},
                                              {{"BYDAY", "DAY"}}};
    std::mt19937 random(4242);
    int rounds = Rounds(30);
    int none = 0, whole = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        RunAndKill(random, 30000, [&](int fd) {
            for (uint32_t i = 0;; ++i) {
                int layout = i % 2;
                if (i % 4 == 0) {
                    for (const char* f : {"T.DBF", "T.DBT", "T.MDX"}) {
                        std::filesystem::remove(dir.Path(f));
                    }
                }
                CreateTable(dir.Path("T.DBF"), layouts[layout], indexes[layout]);
                Table t;
                t.Open(dir.Path(), "T.DBF", indexes[layout][0].name);
                Field& first = t.FieldByIndex(0);
                for (int r = 1; r <= 3; ++r) {
                    t.Append();
                    first.SetAsString("R" + std::to_string(r));
                    t.Post();
                }
                t.Close();
                Report(fd, i);
            }
        });
        if (!std::filesystem::exists(dir.Path("T.DBF"))) {
            ++none;
            continue;
        }
        ++whole;
        Table t;
        ASSERT_NO_THROW(t.Open(dir.Path(), "T.DBF"));
        int layout = t.FindField("LNAME") != nullptr ? 0 : 1;
        std::vector<std::string> names;
        for (const IndexDef& d : indexes[layout]) names.push_back(d.name);
        EXPECT_EQ(t.IndexNames(), names);
        t.SetIndex(names[0]);
        uint32_t r = 0;
        for (t.First(); !t.Eof(); t.Next()) {
            EXPECT_EQ(t.FieldByIndex(0).AsString(), "R" + std::to_string(++r));
        }
        EXPECT_LE(r, 3u);
        t.Close();
        CheckReport report = CheckTable(dir.Path("T.DBF"));
        EXPECT_TRUE(report.ok()) << report.faults[0];
    }
    EXPECT_GT(whole, 0);
    std::printf("create kills: %d rounds, %d without a table, %d with a whole one\n", rounds, none,
                whole);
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
