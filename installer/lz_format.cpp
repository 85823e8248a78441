#include "installer/lz_format.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zk::install {

namespace {

constexpr char kMagic[] = "SZDD\x88\xF0\x27\x33";
constexpr std::size_t kRing = 4096;
constexpr std::size_t kRingStart = kRing - 16;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 18;
// References reach back at most this far, so a copy never reads a ring byte that the same copy
// has overwritten. They point only at bytes of the file itself, never at the ring's first
// blanks, which some expanders fill differently.
constexpr std::size_t kMaxDistance = kRing - kMaxMatch;
// How many earlier places with the same three bytes are tried: the search's bound.
constexpr int kMaxChain = 256;

std::uint32_t Hash3(const unsigned char* p) {
    return ((std::uint32_t{p[0]} << 16) ^ (std::uint32_t{p[1]} << 8) ^ p[2]) * 2654435761u >> 16;
}

}  // namespace

std::optional<std::uint32_t> LzDeclaredSize(std::string_view head) {
    if (head.size() < kLzHeaderSize || head.substr(0, 8) != std::string_view(kMagic, 8) ||
        head[8] != 'A')
        return std::nullopt;
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = n << 8 | static_cast<unsigned char>(head[10 + i]);
    return n;
}

std::string LzCompress(std::string_view data, char lastLetter) {
    std::string out(kMagic, 8);
    out += 'A';
    out += lastLetter;
    const auto size = static_cast<std::uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) out += static_cast<char>(size >> (8 * i) & 0xFF);

    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t n = data.size();
    std::vector<std::int64_t> head(1 << 16, -1), prev(n, -1);
    auto insert = [&](std::size_t p) {
        if (p + kMinMatch > n) return;
        std::uint32_t h = Hash3(in + p);
        prev[p] = head[h];
        head[h] = static_cast<std::int64_t>(p);
    };

    std::size_t p = 0;
    while (p < n) {
        std::size_t flagAt = out.size();
        out += '\0';
        unsigned char flags = 0;
        for (int bit = 0; bit < 8 && p < n; ++bit) {
            std::size_t bestLen = 0, bestFrom = 0;
            if (p + kMinMatch <= n) {
                const std::size_t limit = std::min(kMaxMatch, n - p);
                int chain = kMaxChain;
                for (std::int64_t c = head[Hash3(in + p)]; c >= 0 && chain-- > 0; c = prev[c]) {
                    auto from = static_cast<std::size_t>(c);
                    if (p - from > kMaxDistance) break;
                    std::size_t len = 0;
                    while (len < limit && in[from + len] == in[p + len]) ++len;
                    if (len > bestLen) {
                        bestLen = len;
                        bestFrom = from;
                        if (len == limit) break;
                    }
                }
            }
            if (bestLen >= kMinMatch) {
                const std::size_t ring = (kRingStart + bestFrom) % kRing;
                out += static_cast<char>(ring & 0xFF);
                out += static_cast<char>(((ring >> 4) & 0xF0) | (bestLen - kMinMatch));
                for (std::size_t k = 0; k < bestLen; ++k) insert(p + k);
                p += bestLen;
            } else {
                flags |= static_cast<unsigned char>(1u << bit);
                out += static_cast<char>(in[p]);
                insert(p);
                ++p;
            }
        }
        out[flagAt] = static_cast<char>(flags);
    }
    return out;
}

std::optional<std::string> LzExpand(std::string_view file) {
    std::optional<std::uint32_t> declared = LzDeclaredSize(file);
    if (!declared) return std::nullopt;
    std::array<char, kRing> ring;
    ring.fill(' ');
    std::size_t r = kRingStart;
    std::string out;
    out.reserve(*declared);
    std::size_t i = kLzHeaderSize;
    while (i < file.size()) {
        auto flags = static_cast<unsigned char>(file[i++]);
        for (int bit = 0; bit < 8 && i < file.size(); ++bit) {
            if (flags >> bit & 1) {
                char c = file[i++];
                out += c;
                ring[r] = c;
                r = (r + 1) % kRing;
                if (out.size() > *declared) return std::nullopt;
                continue;
            }
            if (i + 1 >= file.size()) return std::nullopt;  // a reference cut in half
            auto b0 = static_cast<unsigned char>(file[i]);
            auto b1 = static_cast<unsigned char>(file[i + 1]);
            i += 2;
            std::size_t from = b0 | (std::size_t{b1} & 0xF0) << 4;
            std::size_t len = (b1 & 0x0F) + kMinMatch;
            for (std::size_t k = 0; k < len; ++k) {
                char c = ring[(from + k) % kRing];
                out += c;
                ring[r] = c;
                r = (r + 1) % kRing;
            }
            if (out.size() > *declared) return std::nullopt;
        }
    }
    if (out.size() != *declared) return std::nullopt;
    return out;
}

}  // namespace zk::install
