// The LZ format: every file survives compression and expansion (the sizes that broke the old
// tool among them), references stay within what the format allows, and every damage the
// installer must refuse (cut short, header only, more data than declared) is seen.
#include "installer/lz_format.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zk::install {
namespace {

// The standard fixes the output of mt19937 for a given seed, so a failing case repeats with the
// same bytes on each run. Bytes run from 0 to alphabet - 1: 4 gives the values 0 to 3, 256 gives
// every byte value. alphabet must not be 0, as it is the divisor.
std::string Random(std::size_t n, unsigned seed, int alphabet) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() % static_cast<unsigned>(alphabet));
    return s;
}

TEST(LzFormat, EveryFileSurvivesCompressionAndExpansion) {
    // The case with distant repeats calls Random twice with the same seed, so its halves are
    // identical and each repeat lies 5000 bytes back.
    struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"ten bytes of a note", "file 001\r\n"},
        {"fifteen blanks", std::string(15, ' ')},
        {"sixteen bytes", "0123456789abcdef"},
        {"runs longer than a reference", std::string(5000, 'a') + std::string(40, 'b')},
        {"blanks, as the ring starts", std::string(100, ' ') + "x" + std::string(30, ' ')},
        {"text", Random(70000, 1, 4) + "tail"},
        {"noise that does not compress", Random(9000, 2, 256)},
        {"repeats farther apart than the ring", Random(5000, 3, 256) + Random(5000, 3, 256)},
        {"large", Random(1 << 20, 4, 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string packed = LzCompress(c.data, '_');
        EXPECT_EQ(LzDeclaredSize(packed), c.data.size());
        std::optional<std::string> back = LzExpand(packed);
        // Stops the test here, since the next line dereferences the optional.
        ASSERT_TRUE(back.has_value());
        // Comparing inside EXPECT_TRUE keeps a failure from printing both strings, up to 1 MB
        // each.
        EXPECT_TRUE(*back == c.data);
    }
    // Text of few letters compresses well.
    std::string text = Random(70000, 1, 4);
    // Four equally likely letters carry 2 bits each, about 17500 bytes of information in 70000,
    // which leaves room below the limit of 35000.
    EXPECT_LT(LzCompress(text).size(), text.size() / 2);
}

TEST(LzFormat, HeaderAndItsDeclaredSize) {
    std::string packed = LzCompress("hello, hello, hello", 'T');
    // The literal is split because a hex escape takes every hex digit after it: "\x33A" would be
    // read as one escape. The second argument of LzCompress, 'T', comes back as the tenth byte.
    EXPECT_EQ(packed.substr(0, 10), std::string("SZDD\x88\xF0\x27\x33"
                                                "AT",
                                                10));
    // The explicit length 14 keeps the zero bytes, at which a plain C string would end. The size
    // sits in the last four bytes, lowest first: 01 02 03 04 reads as 0x04030201. The valid head
    // declares 19, the length of "hello, hello, hello".
    struct {
        const char* name;
        std::string head;
        std::optional<std::uint32_t> size;
    } cases[] = {
        {"valid", packed.substr(0, 14), 19},
        {"size of four bytes, little-endian",
         std::string("SZDD\x88\xF0\x27\x33"
                     "A\0\x01\x02\x03\x04",
                     14),
         0x04030201},
        {"shorter than a header", packed.substr(0, 13), std::nullopt},
        {"another algorithm",
         std::string("SZDD\x88\xF0\x27\x33"
                     "B\0\0\0\0\0",
                     14),
         std::nullopt},
        {"no magic",
         std::string("SZDD\x88\xF0\x27\x34"
                     "A\0\0\0\0\0",
                     14),
         std::nullopt},
        {"plain text", "a plain text file", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(LzDeclaredSize(c.head), c.size) << c.name;
}

TEST(LzFormat, DamagedFilesDoNotExpand) {
    // The bytes are 0 to 7, so the raw data used as the "no header" case cannot begin with the
    // magic.
    const std::string data = Random(20000, 5, 8);
    const std::string packed = LzCompress(data);
    // Each case but the last keeps the intact header, which still declares 20000 bytes, so the
    // refusal has to come from the data behind it.
    struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"cut to half", packed.substr(0, packed.size() / 2)},
        {"header only", packed.substr(0, kLzHeaderSize)},
        {"last byte missing", packed.substr(0, packed.size() - 1)},
        {"garbage after the data", packed + Random(300, 6, 256)},
        {"garbage instead of the data", packed.substr(0, kLzHeaderSize) + Random(2000, 7, 256)},
        {"no header", data},
    };
    for (const auto& c : cases) EXPECT_FALSE(LzExpand(c.file).has_value()) << c.name;
}

}  // namespace
}  // namespace zk::install
