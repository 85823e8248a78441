// Text of the converter: the tables hold Windows-1252, the files UTF-8. Conversions both ways,
// line breaks as the memos keep them (CR LF), and the error an input file is reported with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

namespace zk::convert {

// A fault of an input file (a truncated vCard, a broken CSV quote, a file of another kind):
// the message names the file and the line ("IN.csv:12: the quote opened here is not closed").
class InputError : public zk::Error {
  public:
    InputError(const std::string& file, int line, const std::string& what)
        : Error(file + ":" + std::to_string(line) + ": " + what), line_(line) {}
    int Line() const { return line_; }

  private:
    int line_;
};

// Returns the UTF-8 form of Windows-1252 text. Every byte has a character: the five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of
// the same number, as Windows itself maps them, so that they come back unchanged.
std::string Cp1252ToUtf8(std::string_view text);

// Returns the Windows-1252 form of UTF-8 text. A character the code page cannot hold, and a
// byte that is no part of a well-formed UTF-8 sequence, becomes "?" and adds one to *replaced.
std::string Utf8ToCp1252(std::string_view text, uint64_t* replaced);

// Returns text with every line break (CR LF, a lone LF, a lone CR) written as CR LF.
std::string CrLfLines(std::string_view text);

// Returns text without a leading UTF-8 byte-order mark.
std::string_view WithoutBom(std::string_view text);

}  // namespace zk::convert
