// What the tests of the version-5 imports share: a file put together from its records, the
// text of the IoError an import ends with, and the walk that fails each write of an import in
// turn.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/env.h"
#include "base/error.h"

namespace zk::import_test {

using Bytes = std::vector<uint8_t>;

inline Bytes Concat(const std::vector<Bytes>& records) {
    Bytes all;
    for (const Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
    return all;
}

// The text of the IoError that run() throws; a test failure, and "", when it throws none.
inline std::string IoErrorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const IoError& e) {
        return e.what();
    }
    ADD_FAILURE() << "no error";
    return "";
}

// Fails write n of an import, for n = 1, 2, ... until the import runs with no write failing,
// each time on a fresh MemEnv holding only `source` with `contents`. The import must throw
// exactly when a write failed. A failure within the writes that create the blank table alone
// (`create`) is the table engine's matter; after any later one the table, read through the
// MemEnv by `keys`, must be sound (keys checks that) and hold the first records of `all` in
// order; once no write fails, all of them.
inline void ExpectEveryFailedWriteLeavesASoundPrefix(
    const std::string& source, const Bytes& contents, const std::function<void(Env*)>& create,
    const std::function<void(Env*)>& import,
    const std::function<std::vector<std::string>(Env*)>& keys,
    const std::vector<std::string>& all) {
    uint64_t creationWrites = 0;
    {
        MemEnv mem;
        FaultEnv env(&mem);
        create(&env);
        creationWrites = env.Writes();
    }
    for (uint64_t n = 1;; ++n) {
        SCOPED_TRACE("write " + std::to_string(n));
        MemEnv mem;
        mem.SetContents(source, contents);
        FaultEnv env(&mem);
        env.Arm(n, FaultEnv::Mode::kFail);
        bool failed = false;
        try {
            import(&env);
        } catch (const Error&) {
            failed = true;
        }
        EXPECT_EQ(failed, env.Hit());
        if (n <= creationWrites) {
            EXPECT_TRUE(failed);
            continue;
        }
        std::vector<std::string> got = keys(&mem);
        ASSERT_LE(got.size(), all.size());
        EXPECT_EQ(got, std::vector<std::string>(all.begin(), all.begin() + got.size()));
        if (!env.Hit()) {
            EXPECT_EQ(got, all);
            break;
        }
        ASSERT_LT(n, 1000u);
    }
}

}  // namespace zk::import_test
