// libFuzzer target over the reader: the input holds a DBF, a DBT and an MDX (two u32 lengths,
// then the three files). Every path that reads them must end in a clear Error, never in a
// crash, a leak or undefined behaviour: the strict check, opening (with the index rebuilt when
// broken), reading every field and memo in record and in index order, finds, and an update.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "dbase/check.h"
#include "dbase/table.h"

using namespace zk;
using namespace zk::dbase;

namespace {

void ReadEverything(Table& t) {
    for (t.First(); !t.Eof(); t.Next()) {
        for (int i = 0; i < t.FieldCount(); ++i) {
            try {
                (void)t.FieldByIndex(i).AsString();
            } catch (const FormatError&) {
            }
        }
    }
    for (t.Last(); !t.Bof(); t.Prior()) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    uint32_t dbfLen = GetU32(data);
    uint32_t dbtLen = GetU32(data + 4);
    data += 8;
    size -= 8;
    if (dbfLen > size || dbtLen > size - dbfLen) return 0;
    MemEnv env;
    env.SetContents("F.DBF", std::vector<uint8_t>(data, data + dbfLen));
    if (dbtLen > 0)
        env.SetContents("F.DBT", std::vector<uint8_t>(data + dbfLen, data + dbfLen + dbtLen));
    if (size > dbfLen + dbtLen) {
        env.SetContents("F.MDX", std::vector<uint8_t>(data + dbfLen + dbtLen, data + size));
    }
    (void)CheckTable("F.DBF", &env);
    try {
        Table t(&env);
        t.Open("", "F.DBF");
        ReadEverything(t);
        for (const std::string& tag : t.IndexNames()) {
            t.SetIndex(tag);
            ReadEverything(t);
            t.FindKey("A");
            t.FindNearest("M");
            t.FindNearest("");
        }
        if (!t.IsEmpty()) {
            t.First();
            t.Edit();
            for (int i = 0; i < t.FieldCount(); ++i) {
                try {
                    t.FieldByIndex(i).SetAsString("Z");
                } catch (const UsageError&) {
                }
            }
            t.Post();
            t.Delete();
        }
        t.Append();
        t.Post();
        t.Close();
        (void)CheckTable("F.DBF", &env);
    } catch (const Error&) {
    }
    return 0;
}
