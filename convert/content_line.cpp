#include "convert/content_line.h"

#include "base/path.h"
#include "convert/text.h"

namespace zk::convert {

namespace {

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
    std::string name(text.substr(0, i));
    size_t dot = name.rfind('.');
    out->name = ToUpperAscii(dot == std::string::npos ? name : name.substr(dot + 1));
    if (out->name.empty()) return "a content line without a name";
    while (text[i] == ';') {
        size_t start = ++i;
        bool quoted = false;
        while (i < text.size() && (quoted || (text[i] != ';' && text[i] != ':'))) {
            if (text[i] == '"') quoted = !quoted;
            ++i;
        }
        if (i == text.size()) {
            return quoted ? "a quoted parameter value is not closed" : "not a content line (no \":\")";
        }
        std::string_view param = text.substr(start, i - start);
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
    out->written = std::string(text.substr(0, i));
    out->value = std::string(text.substr(i + 1));
    return "";
}

}  // namespace

std::vector<ContentLine> ParseContentLines(std::string_view text, const std::string& file) {
    text = WithoutBom(text);
    std::vector<ContentLine> lines;
    std::string logical;
    int logicalStart = 0;
    int number = 0;
    auto finish = [&]() {
        if (logical.empty()) return;
        ContentLine line;
        line.line = logicalStart;
        std::string fault = ParseLine(logical, &line);
        if (!fault.empty()) throw InputError(file, logicalStart, fault);
        lines.push_back(std::move(line));
        logical.clear();
    };
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view physical = text.substr(pos, end - pos);
        if (!physical.empty() && physical.back() == '\r') physical.remove_suffix(1);
        pos = end + 1;
        ++number;
        if (!physical.empty() && (physical[0] == ' ' || physical[0] == '\t') && !logical.empty()) {
            logical.append(physical.substr(1));
            continue;
        }
        finish();
        // A line of blanks alone holds nothing.
        if (physical.find_first_not_of(" \t") == std::string_view::npos) continue;
        logical.assign(physical);
        logicalStart = number;
    }
    finish();
    return lines;
}

std::vector<std::string> ParamValues(const ContentLine& line, std::string_view name) {
    std::vector<std::string> values;
    for (const auto& [pname, pvalue] : line.params) {
        if (!pname.empty() && pname != name) continue;
        size_t start = 0;
        for (;;) {
            size_t comma = pvalue.find(',', start);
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
            out += c;
        }
    }
    return out;
}

std::vector<std::string_view> SplitUnescaped(std::string_view raw, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\') {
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
    while (line.size() > limit) {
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
