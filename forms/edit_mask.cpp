/*
 * Parses an input mask into positions and edits text against them. An edit text holds one
 * character per position, so one index serves both: literals stand at their places and empty
 * positions hold blank_. Type is the core: EditTextOf and Paste feed it character by character,
 * while Backspace and Delete blank positions themselves. ValueOf, IsComplete and the editing
 * methods pass their text through Normalised first, and edits come back as a new text and caret.
 */
#include "forms/edit_mask.h"

#include <algorithm>
#include <stdexcept>

namespace zk {

namespace {

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsLetterChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// The mask has up to three fields: positions, save literals, blank. "!90:00;1;_" gives an optional
// digit, a required digit, the literal ':' and two required digits, with literals saved and '_' as
// the blank. A `charCase` other than AsMask overrides '<' and '>' in the mask.
EditMask::EditMask(std::string_view mask, CharCase charCase) {
    CharCase caps = CharCase::AsMask;
    std::size_t i = 0;
    for (; i < mask.size() && mask[i] != ';'; ++i) {
        const char m = mask[i];
        auto add = [&](Kind kind, bool required) {
            positions_.push_back(
                {kind, required, 0, charCase == CharCase::AsMask ? caps : charCase});
        };
        switch (m) {
            case '!':
                leadingBlanks_ = true;
                break;
            case '>':
                caps = CharCase::Upper;
                break;
            case '<':
                if (i + 1 < mask.size() && mask[i + 1] == '>') {
                    caps = CharCase::AsMask;
                    ++i;
                } else {
                    caps = CharCase::Lower;
                }
                break;
            case '\\':
                // The escaped character is consumed here, so an escaped ';' becomes a literal
                // instead of ending the positions.
                if (++i >= mask.size()) throw std::invalid_argument("edit mask ends in '\\'");
                positions_.push_back({Kind::Literal, true, mask[i], CharCase::AsMask});
                break;
            case '0':
                add(Kind::Digit, true);
                break;
            case '9':
                add(Kind::Digit, false);
                break;
            case '#':
                add(Kind::DigitOrSign, false);
                break;
            case 'L':
                add(Kind::Letter, true);
                break;
            case 'l':
                add(Kind::Letter, false);
                break;
            case 'A':
                add(Kind::Alphanumeric, true);
                break;
            case 'a':
                add(Kind::Alphanumeric, false);
                break;
            case 'C':
                add(Kind::Any, true);
                break;
            case 'c':
                add(Kind::Any, false);
                break;
            default:
                positions_.push_back({Kind::Literal, true, m, CharCase::AsMask});
                break;
        }
    }
    if (positions_.empty()) throw std::invalid_argument("edit mask without positions");
    if (i < mask.size()) {  // ";<save literals>"
        ++i;
        // An empty field keeps the member's initial value: "00;;_" sets just the blank.
        if (i < mask.size() && mask[i] != ';') {
            if (mask[i] != '0' && mask[i] != '1')
                throw std::invalid_argument("edit mask: save-literals field is not 0 or 1");
            saveLiterals_ = mask[i] == '1';
            ++i;
        }
        if (i < mask.size()) {  // ";<blank>"
            if (mask[i] != ';') throw std::invalid_argument("edit mask: stray text after a field");
            ++i;
            if (i < mask.size()) blank_ = mask[i];
            if (i + 1 < mask.size())
                throw std::invalid_argument("edit mask: blank is one character");
        }
    }
}

bool EditMask::Accepts(const Position& p, char c) const {
    // The blank marks an empty position and so cannot be entered as data. If it is a space, the
    // next line decides.
    if (c == blank_ && c != ' ') return false;
    if (c == ' ') return !p.required;
    switch (p.kind) {
        case Kind::Digit:
            return IsDigitChar(c);
        case Kind::DigitOrSign:
            return IsDigitChar(c) || c == '+' || c == '-';
        case Kind::Letter:
            return IsLetterChar(c);
        case Kind::Alphanumeric:
            return IsLetterChar(c) || IsDigitChar(c);
        case Kind::Any:
            return static_cast<unsigned char>(c) >= 32;
        case Kind::Literal:
            return false;
    }
    return false;
}

char EditMask::Cased(const Position& p, char c) const {
    if (c == ' ') return blank_;
    if (p.caps == CharCase::Upper) return ToUpper(c);
    if (p.caps == CharCase::Lower) return ToLower(c);
    return c;
}

std::string EditMask::EmptyText() const {
    std::string text;
    for (const Position& p : positions_) text += p.kind == Kind::Literal ? p.literal : blank_;
    return text;
}

// Copies what fits over the empty text, so the result has one character per position however long
// the input is. With "90:00" and the blank '_', "7x:3" becomes "7_:3_".
std::string EditMask::Normalised(std::string_view editText) const {
    std::string text = EmptyText();
    for (std::size_t i = 0; i < positions_.size() && i < editText.size(); ++i) {
        const Position& p = positions_[i];
        if (p.kind == Kind::Literal) continue;
        const char c = editText[i];
        if (c != blank_ && Accepts(p, c)) text[i] = Cased(p, c);
    }
    return text;
}

// Types the value in from the left, so it works with or without literals: for "90:00", both "0730"
// and "07:30" give "07:30", as Type swallows the ':' it has just passed. Other refused characters
// are dropped, except that a blank skips a position.
std::string EditMask::EditTextOf(std::string_view value) const {
    const std::size_t n = positions_.size();
    Edit edit{EmptyText(), 0};
    for (char c : value) {
        Edit next;
        if (Type(edit.text, edit.caret, edit.caret, c, next)) {
            edit = next;
        } else if (c == ' ' || c == blank_) {
            // A required position left empty: it stays so, and the next character goes on.
            std::size_t p = edit.caret;
            while (p < n && IsLiteral(p)) ++p;
            if (p >= n) break;
            // ValueOf writes empty positions as spaces, so skipping one position per space puts
            // the later characters back in their places.
            edit.caret = p + 1;
            while (edit.caret < n && IsLiteral(edit.caret)) ++edit.caret;
        }
    }
    return edit.text;
}

// An empty position gives a space, which keeps later characters in place: "7_:3_" yields "7 :3 "
// with literals saved and "7 3 " without.
std::string EditMask::ValueOf(std::string_view editText) const {
    const std::string text = Normalised(editText);
    std::string value;
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        if (positions_[i].kind == Kind::Literal) {
            if (saveLiterals_) value += text[i];
        } else {
            value += text[i] == blank_ ? ' ' : text[i];
        }
    }
    return value;
}

// A character that its position refuses counts as empty, since Normalised has blanked it.
bool EditMask::IsComplete(std::string_view editText) const {
    const std::string text = Normalised(editText);
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        const Position& p = positions_[i];
        if (p.kind != Kind::Literal && p.required && text[i] == blank_) return false;
    }
    return true;
}

void EditMask::Clear(std::string& text, std::size_t from, std::size_t to) const {
    for (std::size_t i = from; i < to && i < positions_.size(); ++i)
        if (positions_[i].kind != Kind::Literal) text[i] = blank_;
}

// Tries four readings of `c` in order: the literal at the caret, the literal just passed, data for
// the next open position, and a jump to the next literal. Selected characters are blanked first,
// but on a copy: when the result is false, `out` is untouched and the caller's text still stands.
bool EditMask::Type(std::string_view editText, std::size_t selStart, std::size_t selEnd, char c,
                    Edit& out) const {
    const std::size_t n = positions_.size();
    std::string text = Normalised(editText);
    std::size_t s = std::min({selStart, selEnd, n});
    const std::size_t e = std::min(std::max(selStart, selEnd), n);
    Clear(text, s, e);

    // The literal the caret stands on, typed: step over it.
    if (s < n && IsLiteral(s) && positions_[s].literal == c) {
        out = {text, s + 1};
        return true;
    }
    // The literal the caret was just moved over, typed: taken, nothing changes ("07:30" typed
    // in full, or pasted).
    if (s == e && s > 0 && IsLiteral(s - 1) && positions_[s - 1].literal == c &&
        (s == n || !IsLiteral(s) || positions_[s].literal != c)) {
        out = {text, s};
        return true;
    }
    std::size_t p = s;
    while (p < n && IsLiteral(p)) ++p;
    if (p < n && Accepts(positions_[p], c)) {
        text[p] = Cased(positions_[p], c);
        // Moving past literals already here is why a literal typed afterwards must be recognised
        // as just passed.
        std::size_t caret = p + 1;
        while (caret < n && IsLiteral(caret)) ++caret;
        out = {text, caret};
        return true;
    }
    // A literal typed before its field is full: the positions up to it stay empty (as leading
    // blanks of the field with '!'), if they may.
    std::size_t q = s;
    while (q < n && !IsLiteral(q)) ++q;
    if (q >= n || positions_[q].literal != c) return false;
    // With "!90:00", typing ':' after '7' arrives here with "7_:__", s = 1 and q = 2, so `skipped`
    // is 1. The '7' moves right, giving "_7:__" with the caret at 3. Without '!', the same ':' is
    // refused, because position 1 is required.
    const std::size_t skipped = q - s;
    if (leadingBlanks_) {
        std::size_t fieldStart = s;
        while (fieldStart > 0 && !IsLiteral(fieldStart - 1)) --fieldStart;
        // The blanks end up at the start of the field, so those positions must be optional, not
        // the ones the caret skipped.
        for (std::size_t i = fieldStart; i < fieldStart + skipped; ++i)
            if (positions_[i].required) return false;
        // Runs from the right, so a character is read before its place is overwritten.
        for (std::size_t i = q; i-- > fieldStart + skipped;) text[i] = text[i - skipped];
        for (std::size_t i = fieldStart; i < fieldStart + skipped; ++i) text[i] = blank_;
    } else {
        for (std::size_t i = s; i < q; ++i)
            if (positions_[i].required) return false;
    }
    out = {text, q + 1};
    return true;
}

// Blanks in place and shifts nothing: with "07:30" and the caret at 3, the ':' is skipped and
// "0_:30" comes back with the caret at 1. With no open position to the left, the caret stays.
EditMask::Edit EditMask::Backspace(std::string_view editText, std::size_t selStart,
                                   std::size_t selEnd) const {
    const std::size_t n = positions_.size();
    std::string text = Normalised(editText);
    const std::size_t s = std::min({selStart, selEnd, n});
    const std::size_t e = std::min(std::max(selStart, selEnd), n);
    if (s < e) {
        Clear(text, s, e);
        return {text, s};
    }
    for (std::size_t q = s; q-- > 0;) {
        if (!IsLiteral(q)) {
            text[q] = blank_;
            return {text, q};
        }
    }
    return {text, s};
}

// Blanks the next open position and leaves the caret, even across a literal: "07:30" at 2 becomes
// "07:_0", still at 2. A second call there hits the same position.
EditMask::Edit EditMask::Delete(std::string_view editText, std::size_t selStart,
                                std::size_t selEnd) const {
    const std::size_t n = positions_.size();
    std::string text = Normalised(editText);
    const std::size_t s = std::min({selStart, selEnd, n});
    const std::size_t e = std::min(std::max(selStart, selEnd), n);
    if (s < e) {
        Clear(text, s, e);
        return {text, s};
    }
    std::size_t q = s;
    while (q < n && IsLiteral(q)) ++q;
    if (q < n) text[q] = blank_;
    return {text, s};
}

// Stops at the first refused character and keeps what was entered, unlike EditTextOf, which goes
// on. The selection is cleared once up front, so an empty paste still deletes it.
EditMask::Edit EditMask::Paste(std::string_view editText, std::size_t selStart, std::size_t selEnd,
                               std::string_view pasted) const {
    const std::size_t n = positions_.size();
    Edit edit{Normalised(editText), std::min({selStart, selEnd, n})};
    Clear(edit.text, edit.caret, std::min(std::max(selStart, selEnd), n));
    for (char c : pasted) {
        Edit next;
        if (!Type(edit.text, edit.caret, edit.caret, c, next)) break;
        edit = next;
    }
    return edit;
}

}  // namespace zk
