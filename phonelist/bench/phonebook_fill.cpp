/*
 * Fills a new phonebook with made-up records through the table engine. Each record is appended,
 * filled by field name and posted, and the table is closed at the end. The last names are picked
 * by a small number generator with a fixed start, so its sequence repeats on every call.
 */
#include <string>

#include "phonelist/address_table.h"
#include "phonelist/bench/counting_env.h"

namespace zk::bench {

void WritePhonebook(const std::string& path, int records, Env* env) {
    static const char* const first[] = {"AB", "BA", "CA",  "DA", "EL", "FA", "GA", "HA",
                                        "JO", "KA", "LA",  "MA", "NE", "OL", "PA", "RA",
                                        "SA", "SM", "SMI", "TA", "VA", "WA", "ZE"};
    static const char* const second[] = {"BER", "CK",  "DER", "GAN", "LL",   "MITH", "NES",
                                         "RIS", "SON", "TH",  "TON", "WELL", "ZEL",  "ART"};
    CreateBlankPhonebook(path, env);
    dbase::Table t(env);
    t.Open("", path);
    uint32_t seed = 1995;
    // Unsigned arithmetic wraps at 32 bits; the result is 0 to 32767.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int i = 1; i <= records; ++i) {
        // The divisors must stay the array lengths; 23 * 14 = 322 pairs leave many names repeated.
        std::string last = std::string(first[next() % 23]) + second[next() % 14];
        // i = 3 adds 'D', i = 27 adds 'B'.
        if (i % 3 == 0) last += static_cast<char>('A' + i % 26);
        t.Append();
        t.FieldByName("FNAME").SetAsString(std::string("F").append(std::to_string(i)));
        t.FieldByName("LNAME").SetAsString(last);
        t.FieldByName("COMPANY").SetAsString("COMPANY " + std::to_string(i % 100));
        t.FieldByName("ADDR1").SetAsString(std::to_string(i) + " MAIN STREET");
        t.FieldByName("CITY").SetAsString("CITY" + std::to_string(i % 500));
        t.FieldByName("P_WORK").SetAsString("555-" + std::to_string(1000 + i % 9000));
        if (i % 10 == 0) t.FieldByName("NOTES").SetAsString("Note for record " + std::to_string(i));
        t.Post();
    }
    t.Close();
}

}  // namespace zk::bench
