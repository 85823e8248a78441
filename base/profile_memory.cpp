/*
 * Parses profile text into a vector of sections, each holding a vector of entries, which reads and
 * writes then search in order. Parsing, reading and writing all match names through SameName, so
 * they agree on which names are equal. Values keep their quotes in storage and lose them only on
 * reading, so Text gives them back; comments and lines the parser skips are not kept.
 */
#include "base/profile_memory.h"

#include <algorithm>
#include <utility>

namespace zk {

namespace {

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Folds only A-Z, whatever the locale; other bytes must match exactly. The size check comes first
// because std::equal reads as many characters of b as a has.
bool SameName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

MemoryProfile::MemoryProfile(std::string_view text, std::string fileName)
    : fileName_(std::move(fileName)) {
    Section* current = nullptr;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line feed empties text, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            // For "[ Main ]" close is 8, so the 7 characters between the brackets are trimmed to
            // "Main"; without a "]" the rest of the line is the name.
            const std::string_view name =
                Trim(line.substr(1, close == line.npos ? line.npos : close - 1));
            // A repeated header continues the first section of that name. Growing sections_ can
            // invalidate current, but it is reassigned in the same step.
            current = Find(name);
            if (!current) current = &sections_.emplace_back(Section{std::string(name), {}});
            continue;
        }
        // Only the first "=" splits, so "A=b=c" gives A the value "b=c". Keys before the first
        // header are dropped.
        const auto eq = line.find('=');
        if (!current || eq == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string_view value = Trim(line.substr(eq + 1));
        auto it = std::find_if(current->entries.begin(), current->entries.end(),
                               [&](const Entry& e) { return SameName(e.key, key); });
        // The first of two equal keys is the one a lookup finds.
        if (it == current->entries.end())
            current->entries.push_back({std::string(key), std::string(value)});
    }
}

const MemoryProfile::Section* MemoryProfile::Find(std::string_view section) const {
    for (const Section& s : sections_) {
        if (SameName(s.name, section)) return &s;
    }
    return nullptr;
}

MemoryProfile::Section* MemoryProfile::Find(std::string_view section) {
    return const_cast<Section*>(std::as_const(*this).Find(section));
}

std::string MemoryProfile::ReadString(std::string_view section, std::string_view key,
                                      std::string_view fallback) const {
    if (const Section* s = Find(section)) {
        for (const Entry& e : s->entries) {
            if (!SameName(e.key, key)) continue;
            // As the system's profile functions do, a value in matching quotes is read without
            // them ("Coffee|break" and 'x' give Coffee|break and x).
            const std::string& v = e.value;
            // The size check keeps a lone quote as it is, while a pair with nothing between gives
            // "".
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                return v.substr(1, v.size() - 2);
            return v;
        }
    }
    return std::string(fallback);
}

void MemoryProfile::WriteString(std::string_view section, std::string_view key,
                                std::string_view value) {
    // Thrown before anything changes, so a refused write leaves the profile as it was.
    if (refuse_) throw ProfileWriteError(fileName_);
    Section* s = Find(section);
    if (!s) s = &sections_.emplace_back(Section{std::string(section), {}});
    for (Entry& e : s->entries) {
        if (SameName(e.key, key)) {
            // The key keeps its stored spelling, and the value is stored untrimmed.
            e.value = value;
            return;
        }
    }
    s->entries.push_back({std::string(key), std::string(value)});
}

std::string MemoryProfile::Text() const {
    std::string text;
    for (const Section& s : sections_) {
        text += "[" + s.name + "]\r\n";
        for (const Entry& e : s.entries) text += e.key + "=" + e.value + "\r\n";
    }
    return text;
}

}  // namespace zk
