/*
 * Turns vCard and iCalendar text into names, parameters and raw values, and holds the helpers that
 * decode such values and write them. The reader takes physical lines, joins folded ones, cuts the
 * result up, and then joins quoted-printable soft breaks, which it can recognise once the
 * parameters are known. Values come out raw, so splitting at separators has to come before
 * unescaping: once decoded, an escaped separator looks like a real one. Writing runs the other
 * way, with values escaped first and the finished line folded last.
 */
#include "convert/content_line.h"

#include "base/path.h"
#include "convert/text.h"

namespace zk::convert {

namespace {

// Changes ASCII letters alone, so the bytes of UTF-8 characters pass through untouched whatever
// the locale.
std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// Parses one unfolded line into out; returns an error text, empty when it is well formed.
std::string ParseLine(std::string_view text, ContentLine* out) {
    size_t i = 0;
    while (i < text.size() && text[i] != ';' && text[i] != ':') ++i;
    if (i == text.size()) return "not a content line (no \":\")";
    std::string_view name = text.substr(0, i);
    // The last dot ends the group, so "item1.TEL" gives "TEL". The search stays within the name,
    // so dots in parameters or the value don't count.
    size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name.remove_prefix(dot + 1);
    out->name.assign(name);
    for (char& c : out->name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (out->name.empty()) return "a content line without a name";
    // On entry to each pass i stands on a ";", and the scan leaves it on the next ";" or ":"
    // outside quotes. In TEL;X="a:b":1 the quoted colon is passed over, and the value is "1".
    while (text[i] == ';') {
        size_t start = ++i;
        bool quoted = false;
        while (i < text.size() && (quoted || (text[i] != ';' && text[i] != ':'))) {
            if (text[i] == '"') quoted = !quoted;
            ++i;
        }
        if (i == text.size()) {
            return quoted ? "a quoted parameter value is not closed"
                          : "not a content line (no \":\")";
        }
        std::string_view param = text.substr(start, i - start);
        // Without "=", the whole text is a bare value stored under an empty name, which
        // IsQuotedPrintable and ParamValues both test for.
        size_t eq = param.find('=');
        std::string pname, pvalue;
        if (eq == std::string_view::npos) {
            pvalue = std::string(param);
        } else {
            pname = ToUpperAscii(std::string(param.substr(0, eq)));
            for (char c : param.substr(eq + 1)) {
                if (c != '"') pvalue += c;
            }
        }
        out->params.emplace_back(std::move(pname), std::move(pvalue));
    }
    // i now stands on the ":" that ends the parameters; any later colon belongs to the value.
    out->written.assign(text.substr(0, i));
    out->value.assign(text.substr(i + 1));
    return "";
}

}  // namespace

bool IsQuotedPrintable(const ContentLine& line) {
    for (const auto& [name, value] : line.params) {
        // ParseLine has already put parameter names in upper case, so a plain comparison is enough
        // for the name, but the value may be in any case.
        if ((name.empty() || name == "ENCODING") && EqualsNoCaseView(value, "QUOTED-PRINTABLE")) {
            return true;
        }
    }
    return false;
}

std::string DecodeQuotedPrintable(std::string_view raw) {
    auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                      : -1;
    };
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // Both digits must exist and be hexadecimal; otherwise the "=" is kept as an ordinary
        // character and the scan goes on right after it. "=C3" gives 12 * 16 + 3 = 195.
        if (raw[i] == '=' && i + 2 < raw.size() && hex(raw[i + 1]) >= 0 && hex(raw[i + 2]) >= 0) {
            out += static_cast<char>(hex(raw[i + 1]) * 16 + hex(raw[i + 2]));
            i += 2;
        } else {
            out += raw[i];
        }
    }
    return out;
}

ContentLineReader::ContentLineReader(std::string_view text, const std::string& file)
    : text_(WithoutBom(text)), file_(file) {}

bool ContentLineReader::Next(ContentLine* line) {
    // Returns the next physical line without its line end, advancing.
    auto physical = [&]() {
        size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        std::string_view l = text_.substr(pos_, end - pos_);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        // On a last line without a line end this goes one past the size of the text, so pos_ has
        // to be compared with the size before it is used to index or search.
        pos_ = end + 1;
        ++number_;
        return l;
    };
    auto continues = [&]() {
        return pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t');
    };
    while (pos_ < text_.size()) {
        std::string_view first = physical();
        // A line of blanks alone holds nothing (and continues nothing before it).
        if (first.find_first_not_of(" \t") == std::string_view::npos) continue;
        // Taken before the continuation lines are read, since each of them advances number_ and
        // errors should name the line where the content line starts.
        int start = number_;
        std::string_view whole = first;
        if (continues()) {
            // Copies only when the line is folded; otherwise whole stays a view into the text.
            // ParseLine copies what it keeps, so logical_ can be overwritten by the next call.
            logical_.assign(first);
            while (continues()) logical_.append(physical().substr(1));
            whole = logical_;
        }
        line->line = start;
        // ParseLine appends to params, so without this the parameters of the previous line would
        // carry over.
        line->params.clear();
        std::string fault = ParseLine(whole, line);
        if (!fault.empty()) throw InputError(file_, start, fault);
        // A quoted-printable value of vCard 2.1 goes on where a line ends in "=" (a soft break).
        if (IsQuotedPrintable(*line)) {
            // The "=" is dropped and the next physical line joined as it stands, leading blanks
            // included: "=C3=" followed by "=A9" becomes "=C3=A9". A "=" at the very end of the
            // text has nothing to join and stays in the value.
            while (!line->value.empty() && line->value.back() == '=' && pos_ < text_.size()) {
                line->value.pop_back();
                line->value.append(physical());
            }
        }
        return true;
    }
    return false;
}

std::vector<ContentLine> ParseContentLines(std::string_view text, const std::string& file) {
    ContentLineReader reader(text, file);
    std::vector<ContentLine> lines;
    // One object serves every pass so its strings keep their capacity; push_back therefore copies
    // it rather than moving it.
    ContentLine line;
    while (reader.Next(&line)) lines.push_back(line);
    return lines;
}

std::vector<std::string> ParamValues(const ContentLine& line, std::string_view name) {
    std::vector<std::string> values;
    for (const auto& [pname, pvalue] : line.params) {
        // Bare values count for whatever name is asked, as nothing says which parameter they
        // belong to.
        if (!pname.empty() && pname != name) continue;
        size_t start = 0;
        for (;;) {
            size_t comma = pvalue.find(',', start);
            // At the last part comma is npos, and the huge length that results makes substr take
            // the rest. Quotes are already gone, so TYPE="home,work" yields two values; empty
            // parts are dropped.
            std::string part = pvalue.substr(start, comma - start);
            if (!part.empty()) values.push_back(Lower(part));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    return values;
}

std::string UnescapeText(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        // A backslash at the very end has nothing to escape and is kept.
        if (c != '\\' || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        char next = raw[i + 1];
        if (next == 'n' || next == 'N') {
            out += "\r\n";
            ++i;
        } else if (next == '\\' || next == ',' || next == ';') {
            out += next;
            ++i;
        } else {
            // Keeps the backslash without skipping next, which the following pass handles as an
            // ordinary character.
            out += c;
        }
    }
    return out;
}

// The parts are views into raw, so raw must outlive them. There is always at least one part, and a
// trailing separator gives an empty last one.
std::vector<std::string_view> SplitUnescaped(std::string_view raw, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\') {
            // Skips the character after a backslash, whichever it is, so an escaped backslash
            // can't hide a real separator: in "a\\;b" the semicolon still splits.
            ++i;
        } else if (raw[i] == sep) {
            parts.push_back(raw.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(raw.substr(start));
    return parts;
}

bool EqualsNoCaseView(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

void AppendEscaped(std::string_view text, bool semicolons, std::string* out) {
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
            case '\\':
                *out += "\\\\";
                break;
            case ',':
                *out += "\\,";
                break;
            case ';':
                *out += semicolons ? "\\;" : ";";
                break;
            case '\r':
                // Takes the LF of a CR LF pair along, so that the pair gives one "\n" and not two.
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                *out += "\\n";
                break;
            case '\n':
                *out += "\\n";
                break;
            default:
                *out += c;
        }
    }
}

void AppendFolded(std::string_view line, std::string* out) {
    size_t limit = 75;
    // A line of 150 ASCII octets leaves as pieces of 75, 74 and 1; one of exactly 75 is not
    // folded.
    while (line.size() > limit) {
        // The octet at cut would start the next piece, and it exists because the line is longer
        // than limit. Backing up stops at 1, so even a run of malformed continuation bytes
        // shortens the line on each pass and the loop ends.
        size_t cut = limit;
        // Never inside a UTF-8 character: back up to the start of the one at the cut.
        while (cut > 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        out->append(line.substr(0, cut));
        *out += "\r\n ";
        line.remove_prefix(cut);
        limit = 74;  // the continuation's leading blank is one of its 75 octets
    }
    out->append(line);
    *out += "\r\n";
}

}  // namespace zk::convert
