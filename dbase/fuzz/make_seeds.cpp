// Writes seed inputs for fuzz_reader: tables of the calendar and phone book layouts (with
// memos and an index), a dBase III table, and an empty one, in the target's input format.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "dbase/table.h"

using namespace zk;
using namespace zk::dbase;

// sparse: the target follows the DBT with zeros up to a large size.
static void Save(MemEnv& env, const std::string& out, bool sparse = false) {
    std::vector<uint8_t> input(8);
    const std::vector<uint8_t>* dbf = env.Contents("F.DBF");
    const std::vector<uint8_t>* dbt = env.Contents("F.DBT");
    const std::vector<uint8_t>* mdx = env.Contents("F.MDX");
    PutU32(input.data(), static_cast<uint32_t>(dbf->size()));
    PutU32(input.data() + 4,
           (dbt ? static_cast<uint32_t>(dbt->size()) : 0) | (sparse ? 0x80000000u : 0));
    input.insert(input.end(), dbf->begin(), dbf->end());
    if (dbt) input.insert(input.end(), dbt->begin(), dbt->end());
    if (mdx) input.insert(input.end(), mdx->begin(), mdx->end());
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(input.data()),
               static_cast<std::streamsize>(input.size()));
}

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : ".";
    for (int records : {0, 3, 40}) {
        MemEnv env;
        CreateTable("F.DBF",
                    {{"DAY", FieldType::kCharacter, 5},
                     {"SMALL_NOTE", FieldType::kCharacter, 4},
                     {"NOTES", FieldType::kMemo}},
                    {{"DAY", "DAY"}}, &env);
        Table t(&env);
        t.Open("", "F.DBF", "DAY");
        for (int i = 0; i < records; ++i) {
            t.Append();
            t.FieldByName("DAY").SetAsString(std::to_string((i * 37) % 100));
            if (i % 2) t.FieldByName("NOTES").SetAsString(std::string(i * 20, 'n'));
            t.Post();
        }
        t.Close();
        Save(env, dir + "/calendar" + std::to_string(records));
        if (records == 3) {
            // The first memo claims 300 MB: beyond a plain file, within a sparse one.
            std::vector<uint8_t>& dbt = *env.Contents("F.DBT");
            PutU32(&dbt[512 + 4], 300u << 20);
            Save(env, dir + "/calendar-huge-memo");
            Save(env, dir + "/calendar-huge-memo-sparse", true);
            PutU32(&dbt[512 + 4], 60u << 20);
            Save(env, dir + "/calendar-60mb-memo-sparse", true);
        }
    }
    {
        MemEnv env;
        CreateTable("F.DBF",
                    {{"NAME", FieldType::kCharacter, 12},
                     {"AMOUNT", FieldType::kNumeric, 8, 2},
                     {"BORN", FieldType::kDate},
                     {"OK", FieldType::kLogical}},
                    {{"NAME", "NAME"}, {"N2", "NAME"}}, &env);
        Table t(&env);
        t.Open("", "F.DBF");
        for (int i = 0; i < 5; ++i) {
            t.Append();
            t.FieldByName("NAME").SetAsString("N" + std::to_string(5 - i));
            t.FieldByName("AMOUNT").SetAsString("1.5");
            t.Post();
        }
        t.Close();
        Save(env, dir + "/plain");
    }
    return 0;
}
