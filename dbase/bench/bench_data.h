// The records and keys of the table benchmarks, shared by dbase_bench and the SQLite peer so
// that both write and look up exactly the same: the phone book layout, last names of 50 021
// distinct values, a memo in every tenth record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace zk::bench {

struct PhoneRecord {
    std::string fname, lname, company, addr1, city, state, zip, category, work, home, notes;
};

inline std::string LastName(uint32_t i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "L%05u", (i * 7919u) % 50021u);
    return buf;
}

inline PhoneRecord MakeRecord(uint32_t i) {
    char buf[64];
    PhoneRecord r;
    r.fname = std::string("F").append(std::to_string(i));
    r.lname = LastName(i);
    r.company = "COMPANY " + std::to_string(i % 100);
    r.addr1 = std::to_string(i) + " MAIN STREET";
    r.city = "CITY" + std::to_string(i % 500);
    r.state = "NY";
    std::snprintf(buf, sizeof buf, "%05u", i % 100000);
    r.zip = buf;
    r.category = "AB";
    std::snprintf(buf, sizeof buf, "555-%04u", i % 10000);
    r.work = r.home = buf;
    if (i % 10 == 0) r.notes = "Note for record " + std::to_string(i) + "\r\nsecond line";
    return r;
}

// Keys to find in a table of n records: hits are last names of records, misses names no
// record has (numbers from 50 021 up); every second key a miss when mixed.
enum class Keys { kHits, kMisses, kMixed };
inline std::vector<std::string> FindKeys(uint32_t n, uint32_t count, Keys kind, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::string> keys(count);
    for (uint32_t k = 0; k < count; ++k) {
        bool miss = kind == Keys::kMisses || (kind == Keys::kMixed && k % 2 == 1);
        if (miss) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "L%05u",
                          static_cast<unsigned>(50021u + random() % 49000u));
            keys[k] = buf;
        } else {
            keys[k] = LastName(1 + random() % n);
        }
    }
    return keys;
}

// The distinct keys of the second table: "D" and the record number, one record each.
inline std::string DistinctKey(uint32_t i) { return std::string("D").append(std::to_string(i)); }

}  // namespace zk::bench
