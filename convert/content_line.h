// The line syntax vCard and iCalendar share: content lines folded at 75 octets,
// "[group.]NAME;PARAM=VALUE,...:value", text values with backslash escapes.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zk::convert {

struct ContentLine {
    int line = 0;         // the line of the file where it starts (1-based)
    std::string name;     // upper case, without the group
    std::string written;  // group, name and parameters as written ("item1.TEL;TYPE=HOME")
    // The parameters: name upper case (empty for a bare vCard 2.1 value such as "TEL;HOME"),
    // each value without its quotes.
    std::vector<std::pair<std::string, std::string>> params;
    std::string value;  // raw: unfolded, escapes kept, UTF-8
};

// Reads the content lines of text one at a time (see ParseContentLines).
class ContentLineReader {
  public:
    // text and file must outlive the reader.
    ContentLineReader(std::string_view text, const std::string& file);
    // Reads the next content line into *line (its strings keep their room from one line to the
    // next); returns false at the end of the text. Throws as ParseContentLines.
    bool Next(ContentLine* line);

  private:
    std::string_view text_;
    const std::string& file_;
    size_t pos_ = 0;
    int number_ = 0;
    std::string logical_;
};

// Returns the content lines of text (UTF-8, lines ending in CR LF or LF, a leading byte-order
// mark allowed), unfolded (and a quoted-printable value joined at its soft line breaks). Blank
// lines are skipped. Throws InputError naming file and line for a line that has no ":" or an
// unclosed quoted parameter.
std::vector<ContentLine> ParseContentLines(std::string_view text, const std::string& file);

// Returns the values of the parameter name (upper case) of line, split at commas and lower
// case, together with the bare values of vCard 2.1 ("TEL;WORK;FAX").
std::vector<std::string> ParamValues(const ContentLine& line, std::string_view name);

// Returns a text value with its escapes decoded: "\n" a CR LF line break, "\\", "\,", "\;"
// the character (any other backslash is kept as it stands).
std::string UnescapeText(std::string_view raw);
// Returns raw split at the separator sep (';' or ',') where it is not escaped; escapes kept.
std::vector<std::string_view> SplitUnescaped(std::string_view raw, char sep);

// Returns whether line's value is quoted-printable (vCard 2.1: ENCODING=QUOTED-PRINTABLE, or
// the bare parameter), and the bytes such a value stands for ("=C3=A9": two bytes).
bool IsQuotedPrintable(const ContentLine& line);
std::string DecodeQuotedPrintable(std::string_view raw);

// Returns whether a and b are equal ignoring ASCII letter case.
bool EqualsNoCaseView(std::string_view a, std::string_view b);

// Appends text escaped as a text value: backslash, comma, newline (CR LF, CR or LF) and, when
// semicolons is true, semicolon.
void AppendEscaped(std::string_view text, bool semicolons, std::string* out);

// Appends one content line ("NAME:value" or "NAME;...:value"), folded so that no line is longer
// than 75 octets (without splitting a UTF-8 character), ended by CR LF.
void AppendFolded(std::string_view line, std::string* out);

}  // namespace zk::convert
