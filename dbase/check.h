// A strict check of a table's files against each other, for `zdb check` and the tests: the
// DBF header and records, every memo a record points at, and every tag of the production index
// against the records' keys.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/env.h"

namespace zk::dbase {

struct CheckReport {
    std::vector<std::string> faults;  // empty: the table is sound
    // What the user should know of a sound table: tag names lost by a rebuild (shown until the
    // index is next written).
    std::vector<std::string> notes;
    uint32_t records = 0;  // in the header
    uint32_t deleted = 0;
    uint32_t memos = 0;                                // memo pointers followed
    std::vector<std::pair<std::string, size_t>> tags;  // name, key count
    bool ok() const { return faults.empty(); }
};

// Checks the table whose DBF is at path (memo and index files found beside it whatever the
// letter case of their names). Reads only; never throws for a broken file: each fault is named
// in the report (file and what is wrong). Throws IoError only when path cannot be opened.
CheckReport CheckTable(const std::string& path, Env* env = Env::Default());

}  // namespace zk::dbase
