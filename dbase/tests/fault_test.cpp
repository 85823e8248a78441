// Interrupted writes: a sequence of table operations runs with its Nth write failing (the
// program sees an error and goes on) or stopping (the process dies there), for every N until
// the sequence runs through. Afterwards the table must open, hold every record whose post
// returned, at most the one record in flight besides, pass the strict check and find every key.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "dbase/check.h"
#include "dbase/table.h"
#include "dbase/tests/test_util.h"

namespace zk::dbase {
namespace {

struct Rec {
    std::string last, first, notes;
    bool deleted = false;
    bool operator==(const Rec&) const = default;
};

// What the table must hold: the records of every operation that returned, and the possible
// outcome of the one that was interrupted.
struct Model {
    std::vector<Rec> confirmed;
    std::optional<std::vector<Rec>> inFlight;
};

std::string Memo(int i) { return i % 2 ? std::string(300 * i, static_cast<char>('a' + i)) : ""; }

class Scenario {
  public:
    // goOn: after a failed write the program goes on and the operation is tried again.
    Scenario(Env* env, Model* model, bool goOn) : env_(env), model_(model), goOn_(goOn), t_(env) {}

    // Runs the operations until one throws or the env stops. Returns whether all ran.
    bool Run(FaultEnv* fault) {
        struct Op {
            std::function<void()> run;
            std::function<void(std::vector<Rec>&)> effect;
            std::function<void()> retry;  // the user's second try after an error
        };
        std::vector<Op> ops;
        auto open = [this] { t_.Open("db", "PHONE.DBF", "LNAME"); };
        auto reopen = [this] {
            if (!t_.Active()) t_.Open("db", "PHONE.DBF", "LNAME");
        };
        auto close = [this] { t_.Close(); };
        auto post = [this] { t_.Post(); };
        auto nothing = [] {};
        auto none = [](std::vector<Rec>&) {};
        ops.push_back({open, none, reopen});
        for (int i = 1; i <= 6; ++i) {
            Rec r{"NAME" + std::to_string(7 - i), "F" + std::to_string(i), Memo(i)};
            ops.push_back(
                {[this, r] { Append(r); }, [r](std::vector<Rec>& m) { m.push_back(r); }, post});
        }
        ops.push_back({[this] { Change(2, "ZED", "changed memo"); },
                       [](std::vector<Rec>& m) { m[1].last = "ZED", m[1].notes = "changed memo"; },
                       post});
        ops.push_back({[this] { Remove(3); }, [](std::vector<Rec>& m) { m[2].deleted = true; },
                       [this] { Remove(3); }});
        ops.push_back({close, none, nothing});
        ops.push_back({open, none, reopen});
        for (int i = 7; i <= 8; ++i) {
            Rec r{"NAME" + std::to_string(i), "F" + std::to_string(i), Memo(i)};
            ops.push_back(
                {[this, r] { Append(r); }, [r](std::vector<Rec>& m) { m.push_back(r); }, post});
        }
        ops.push_back({[this] { Change(1, "AARON", ""); },
                       [](std::vector<Rec>& m) { m[0].last = "AARON", m[0].notes = ""; }, post});
        ops.push_back({close, none, nothing});
        for (Op& op : ops) {
            std::vector<Rec> after = model_->confirmed;
            op.effect(after);
            model_->inFlight = after;
            try {
                op.run();
            } catch (const Error&) {
                if (fault->Stopped() || !goOn_) {
                    try {
                        if (t_.Active()) t_.Cancel();
                        t_.Close();
                    } catch (const Error&) {
                    }
                    return false;
                }
                // The program shows the error and goes on; the user tries again, which now
                // works.
                fault->Disarm();
                op.retry();
            }
            if (fault->Stopped()) return false;
            model_->confirmed = after;
            model_->inFlight.reset();
        }
        return true;
    }

  private:
    void Append(const Rec& r) {
        t_.Append();
        t_.FieldByName("LNAME").SetAsString(r.last);
        t_.FieldByName("FNAME").SetAsString(r.first);
        if (!r.notes.empty()) t_.FieldByName("NOTES").SetAsString(r.notes);
        t_.Post();
    }
    void Change(uint32_t recno, const std::string& last, const std::string& notes) {
        ASSERT_TRUE(t_.GoTo(recno));
        t_.Edit();
        t_.FieldByName("LNAME").SetAsString(last);
        t_.FieldByName("NOTES").SetAsString(notes);
        t_.Post();
    }
    void Remove(uint32_t recno) {
        ASSERT_TRUE(t_.GoTo(recno));
        t_.Delete();
    }

    Env* env_;
    Model* model_;
    bool goOn_;
    Table t_;
};

// Returns the records as stored, in record order, deleted ones marked.
std::vector<Rec> Stored(Env* env, uint32_t physical) {
    Table t(env);
    t.Open("db", "PHONE.DBF", "");
    std::vector<Rec> recs;
    for (uint32_t r = 1; r <= physical; ++r) {
        if (!t.GoTo(r)) {
            recs.push_back({"?", "?", "?", true});
            continue;
        }
        recs.push_back({t.FieldByName("LNAME").AsString(), t.FieldByName("FNAME").AsString(),
                        t.FieldByName("NOTES").AsString()});
    }
    return recs;
}

bool SameExceptDeletedText(const std::vector<Rec>& stored, const std::vector<Rec>& model) {
    if (stored.size() != model.size()) return false;
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i].deleted != model[i].deleted) return false;
        if (!model[i].deleted && !(stored[i] == model[i])) return false;
    }
    return true;
}

// A stop in the middle of writing a record may leave that one record half old, half new (it
// is readable all the same); every other record must be as confirmed.
bool SameButTheRecordInFlight(const std::vector<Rec>& stored, const Model& model) {
    if (!model.inFlight) return false;
    const std::vector<Rec>& was = model.confirmed;
    const std::vector<Rec>& next = *model.inFlight;
    if (stored.size() != was.size() && stored.size() != next.size()) return false;
    for (size_t i = 0; i < stored.size(); ++i) {
        bool changing = i >= was.size() || i >= next.size() || !(was[i] == next[i]);
        if (changing) continue;
        if (stored[i].deleted != was[i].deleted) return false;
        if (!was[i].deleted && !(stored[i] == was[i])) return false;
    }
    return true;
}

void RunAllFaults(FaultEnv::Mode mode, bool goOn) {
    int completed = 0;
    for (uint64_t n = 1;; ++n) {
        SCOPED_TRACE("write " + std::to_string(n));
        MemEnv mem;
        CreateTable("db/PHONE.DBF", testing::PhoneFields(), testing::PhoneIndexes(), &mem);
        FaultEnv fault(&mem);
        fault.Arm(n, mode);
        Model model;
        bool ran = Scenario(&fault, &model, goOn).Run(&fault);
        if (goOn) {
            // Every operation got done in the end.
            EXPECT_TRUE(ran);
            EXPECT_FALSE(model.inFlight);
        }
        if (!fault.Hit()) {
            EXPECT_TRUE(ran);
            completed = static_cast<int>(n);
            break;
        }
        // The files as the interrupted program left them.
        CheckReport before = CheckTable("db/PHONE.DBF", &mem);
        std::vector<Rec> stored;
        ASSERT_NO_THROW(stored = Stored(&mem, before.records));
        bool asConfirmed = SameExceptDeletedText(stored, model.confirmed);
        bool asInFlight = model.inFlight && SameExceptDeletedText(stored, *model.inFlight);
        bool torn = mode == FaultEnv::Mode::kStop && SameButTheRecordInFlight(stored, model);
        EXPECT_TRUE(asConfirmed || asInFlight || torn)
            << "stored " << stored.size() << " records, confirmed " << model.confirmed.size();
        CheckReport after = CheckTable("db/PHONE.DBF", &mem);
        EXPECT_TRUE(after.ok()) << after.faults[0];
        Table t(&mem);
        t.Open("db", "PHONE.DBF", "LNAME");
        for (const Rec& r : stored) {
            if (r.deleted) continue;
            ASSERT_TRUE(t.FindKey(r.last)) << r.last;
        }
        // The table takes new records after the interruption.
        testing::AddRecord(t, {{"LNAME", "AFTER"}, {"NOTES", "new memo"}});
        t.Close();
        EXPECT_TRUE(CheckTable("db/PHONE.DBF", &mem).ok());
    }
    EXPECT_GT(completed, 20);  // the sequence really writes a lot
}

TEST(InterruptedWrites, EveryFailingWriteKeepsTheTableSound) {
    RunAllFaults(FaultEnv::Mode::kFail, false);
}

TEST(InterruptedWrites, AfterAFailingWriteTheProgramGoesOn) {
    RunAllFaults(FaultEnv::Mode::kFail, true);
}

TEST(InterruptedWrites, EveryStopKeepsEarlierRecords) {
    RunAllFaults(FaultEnv::Mode::kStop, false);
}

}  // namespace
}  // namespace zk::dbase

namespace zk::dbase {
namespace {

// What a table at db/PHONE.DBF is after an interrupted create: the old table with its three
// records, none, or the new empty calendar table (with its tag, which then takes records).
enum class Outcome { kOld, kNone, kNew };

Outcome Inspect(MemEnv& mem, const std::vector<std::string>& oldRows) {
    Table t(&mem);
    if (!mem.FileExists("db/PHONE.DBF")) return Outcome::kNone;
    t.Open("db", "PHONE.DBF");
    Outcome outcome;
    if (t.FindField("LNAME") != nullptr) {
        EXPECT_EQ(testing::Rows(t, {"LNAME", "NOTES"}), oldRows);
        EXPECT_EQ(t.IndexNames(), (std::vector<std::string>{"BYNAME", "LNAME"}));
        outcome = Outcome::kOld;
    } else {
        EXPECT_EQ(t.RecordCount(), 0u);
        EXPECT_EQ(t.IndexNames(), (std::vector<std::string>{"BYDAY"}));
        t.Close();
        t.Open("db", "PHONE.DBF", "BYDAY");
        testing::AddRecord(t, {{"DAY", "01/01"}, {"NOTES", "new"}});
        EXPECT_TRUE(t.FindKey("01/01"));
        outcome = Outcome::kNew;
    }
    t.Close();
    CheckReport r = CheckTable("db/PHONE.DBF", &mem);
    EXPECT_TRUE(r.ok()) << r.faults[0];
    return outcome;
}

TEST(InterruptedWrites, CreatingATableLeavesTheOldOneNoneOrTheNewOne) {
    const std::vector<std::string> oldRows = {"OLD1/" + std::string(900, 'o'),
                                              "OLD2/" + std::string(900, 'o'),
                                              "OLD3/" + std::string(900, 'o')};
    for (bool replacing : {true, false}) {
        for (FaultEnv::Mode mode : {FaultEnv::Mode::kFail, FaultEnv::Mode::kStop}) {
            int completed = 0;
            int seen[3] = {};
            for (uint64_t n = 1;; ++n) {
                SCOPED_TRACE(std::string(replacing ? "replacing, " : "fresh, ") +
                             (mode == FaultEnv::Mode::kFail ? "fail" : "stop") + " at write " +
                             std::to_string(n));
                MemEnv mem;
                if (replacing) {
                    CreateTable("db/PHONE.DBF", testing::PhoneFields(),
                                {{"BYNAME", "LNAME"}, {"LNAME", "FNAME"}}, &mem);
                    Table t(&mem);
                    t.Open("db", "PHONE.DBF", "BYNAME");
                    for (const char* name : {"OLD1", "OLD2", "OLD3"}) {
                        testing::AddRecord(t, {{"LNAME", name}, {"NOTES", std::string(900, 'o')}});
                    }
                }
                FaultEnv fault(&mem);
                fault.Arm(n, mode);
                bool returned = false;
                try {
                    CreateTable("db/PHONE.DBF", testing::CalendarFields(), {{"BYDAY", "DAY"}},
                                &fault);
                    returned = !fault.Stopped();
                } catch (const IoError& e) {
                    // The error names the table asked for (or a file of it), never a temporary
                    // file; a failure the program goes on after leaves none of them behind.
                    const std::string what = e.what();
                    EXPECT_EQ(what.rfind("db/PHONE.", 0), 0u) << what;
                    EXPECT_EQ(what.find('~'), std::string::npos) << what;
                    if (mode == FaultEnv::Mode::kFail) {
                        for (const std::string& f : mem.ListDir("db"))
                            EXPECT_EQ(f.find('~'), std::string::npos) << f;
                    }
                } catch (const Error&) {
                }
                Outcome outcome = Inspect(mem, oldRows);
                ++seen[static_cast<int>(outcome)];
                if (returned) {
                    EXPECT_EQ(outcome, Outcome::kNew);
                }
                if (!replacing) {
                    EXPECT_NE(outcome, Outcome::kOld);
                }
                if (!fault.Hit()) {
                    completed = static_cast<int>(n);
                    break;
                }
            }
            EXPECT_GE(completed, 6);
            EXPECT_GE(seen[static_cast<int>(Outcome::kNew)], 1);
            if (replacing) {
                EXPECT_GT(seen[static_cast<int>(Outcome::kOld)], 2);
            }
        }
    }
}

// Tags named unlike their fields keep their names through every interrupted write of a
// session that ends with Flush and Close, and through the rebuild that follows.
TEST(InterruptedWrites, TagNamesSurviveEveryStopOfFlushAndClose) {
    for (FaultEnv::Mode mode : {FaultEnv::Mode::kFail, FaultEnv::Mode::kStop}) {
        int completed = 0;
        for (uint64_t n = 1;; ++n) {
            SCOPED_TRACE(std::string(mode == FaultEnv::Mode::kFail ? "fail" : "stop") +
                         " at write " + std::to_string(n));
            MemEnv mem;
            CreateTable("db/T.DBF",
                        {{"LNAME", FieldType::kCharacter, 10}, {"VAL", FieldType::kCharacter, 4}},
                        {{"BYNAME", "LNAME"}, {"BYVAL", "VAL"}}, &mem);
            FaultEnv fault(&mem);
            fault.Arm(n, mode);
            int posted = 0;
            try {
                Table t(&fault);
                t.Open("db", "T.DBF", "BYNAME");
                for (int i = 0; i < 40; ++i) {
                    testing::AddRecord(
                        t, {{"LNAME", std::string("N").append(std::to_string(i))}, {"VAL", "V"}});
                    if (!fault.Stopped()) ++posted;
                    if (i == 20) t.Flush();
                }
                t.Close();
            } catch (const Error&) {
            }
            Table t(&mem);
            ASSERT_NO_THROW(t.Open("db", "T.DBF", "BYVAL"));
            EXPECT_EQ(t.IndexNames(), (std::vector<std::string>{"BYNAME", "BYVAL"}));
            EXPECT_GE(static_cast<int>(t.RecordCount()), posted);
            t.SetIndex("BYNAME");
            for (int i = 0; i < posted; ++i)
                EXPECT_TRUE(t.FindKey(std::string("N").append(std::to_string(i)))) << i;
            t.Close();
            CheckReport r = CheckTable("db/T.DBF", &mem);
            EXPECT_TRUE(r.ok()) << r.faults[0];
            if (!fault.Hit()) {
                completed = static_cast<int>(n);
                break;
            }
        }
        EXPECT_GT(completed, 40);
    }
}

}  // namespace
}  // namespace zk::dbase
