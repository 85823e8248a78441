// The LZ file format of the Windows expansion library (the "SZDD" files of a distribution disk):
// a 14-byte header (8 magic bytes, the algorithm 'A', the last letter of the original name, the
// expanded size as 32 bits little-endian) and the data as groups of one flag byte and eight
// items, low bit first: a set bit is one literal byte, a clear bit a reference of two bytes to
// 3 to 18 bytes already expanded (a position in a 4096-byte ring that starts filled with blanks
// and is written from 4096 - 16 on).
//
// The disk builder compresses with it and checks every file by expanding it again; the
// installer reads a compressed file's declared size from the header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zk::install {

inline constexpr std::size_t kLzHeaderSize = 14;

// The expanded size a compressed file's header declares; nullopt when `head` (the file's first
// bytes) does not begin with the header of the LZ format.
std::optional<std::uint32_t> LzDeclaredSize(std::string_view head);

// The whole compressed file for `data`. `lastLetter` is the original name's last letter (kept in
// the header, as the Windows tools do, for a name ending in "_").
std::string LzCompress(std::string_view data, char lastLetter = '\0');

// Expands a whole compressed file; nullopt when it is no file of the format, or when its data
// do not expand to exactly the size its header declares (cut short, or followed by more).
std::optional<std::string> LzExpand(std::string_view file);

}  // namespace zk::install
