/*
 * Runs ParseLocalTime over a table of texts and compares each result with the expected moment, or
 * with nullopt for a refused text.
 */
#include "forms/clock.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(ParseLocalTime, AcceptsTheTwoFormsAndRejectsImpossibleMoments) {
    // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 has one; seconds
    // left out read as 0.
    struct {
        const char* text;
        std::optional<LocalTime> expected;
    } cases[] = {
        {"1995-03-07 19:05", LocalTime{1995, 3, 7, 19, 5, 0, 0}},
        {"1996-01-01 00:30:59", LocalTime{1996, 1, 1, 0, 30, 59, 0}},
        {"2000-02-29 12:00", LocalTime{2000, 2, 29, 12, 0, 0, 0}},
        {"1900-02-29 12:00", std::nullopt},
        {"1995-13-01 10:00", std::nullopt},
        {"1995-03-07 24:00", std::nullopt},
        {"1995-03-07 19:60", std::nullopt},
        {"1995-03-07T19:05", std::nullopt},
        {"1995-3-7 19:05", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseLocalTime(c.text), c.expected);
    }
}

}  // namespace
}  // namespace zk
