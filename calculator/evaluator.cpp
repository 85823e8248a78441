/*
 * Computes a typed expression by making precedence explicit in the text and then reading it once,
 * recursively. EvaluateExpression normalises the text, checks the parenthesis counts and lets
 * AddParentheses bracket it, so the reader needs no precedence rules of its own. EvalGroup,
 * EvalOperand and EvalAtom share one Reader cursor and one code variable; each leaves the cursor
 * behind what it consumed. A nonzero code makes the value meaningless, while exceptions from the
 * arithmetic pass straight through.
 */
#include "calculator/evaluator.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "calculator/real_functions.h"

namespace zk {

namespace eval_steps {

namespace {

// Upper case only, because EvaluateExpression folds the text first; text given directly to the
// steps must be folded as well.
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsOperator(char c) { return c == '^' || c == '*' || c == '/' || c == '+' || c == '-'; }

void InsertAt(std::string& text, std::size_t pos, char c, std::size_t limit) {
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(pos), c);
    if (text.size() > limit) text.resize(limit);
}

// Brackets every character of `text` for which `pick(text, i)` holds, walking from `from` to the
// end; the bracketed character moves one place to the right, so the walk goes on two places on.
template <typename Pick>
void BracketPass(std::string& text, std::size_t from, std::size_t limit, Pick pick) {
    std::size_t i = from;
    while (i < text.size()) {
        if (pick(text, i)) {
            // The right side goes first because its insertion lies behind i and leaves i valid.
            // The left insertion then pushes the character to i + 1, hence the step of two; a
            // smaller step would bracket it again and again.
            BracketAt(text, i, Direction::kRight, limit);
            BracketAt(text, i, Direction::kLeft, limit);
            i += 2;
        } else {
            i += 1;
        }
    }
}

// Only counts; the caller advances the cursor. An empty run gives 0.
std::size_t RunLength(const Reader& r, bool (*in_set)(char)) {
    std::size_t n = 0;
    while (r.pos + n < r.text.size() && in_set(r.text[r.pos + n])) ++n;
    return n;
}

bool IsDecimalChar(char c) { return IsDigit(c) || c == '.'; }
bool IsHexChar(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsBinaryChar(char c) { return c == '0' || c == '1'; }

bool AtEnd(const Reader& r) { return r.pos >= r.text.size(); }
// Must not be called at the end of the text; callers test AtEnd first.
char Peek(const Reader& r) { return r.text[r.pos]; }

// Multiplies repeatedly with the exponent cut to a whole number, so 2^2.9 gives 2 * 2 = 4. An
// exponent of 0 leaves p at 1, even for base 0.
Real6 Power(Real6 base, long double exponent) {
    const long double n = std::trunc(exponent);
    if (n < -32768 || n > 32767) throw RangeCheckError();
    long double p = 1;
    const long double b = base.Extended();
    // Once the product is 0 it cannot change, so the loop stops early.
    for (long double i = 1; i <= n && p != 0; ++i) p = StoreExtended(p * b);
    return Real6::FromExtended(p);
}

}  // namespace

bool ParensBalanced(std::string_view text) {
    std::ptrdiff_t depth = 0;
    for (char c : text) depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    return depth == 0;
}

// Walks away from p until an operator or an enclosing parenthesis ends the operand. For the "*" at
// 4 in "(1+2*3)", the right walk stops at 6 and gives "(1+2*3))"; the left walk stops at the "+"
// and gives "(1+(2*3))".
void BracketAt(std::string& text, std::size_t p, Direction dir, std::size_t limit) {
    if (dir == Direction::kRight) {
        for (std::size_t q = p + 1;; ++q) {
            if (q >= text.size()) {
                if (text.size() < limit) text.push_back(')');
                return;
            }
            const char c = text[q];
            if (IsOperator(c) || c == ')') {
                InsertAt(text, q, ')', limit);
                return;
            }
            if (c == '(') {
                // The operand contains a group, perhaps after a function name, so it ends behind
                // the matching ")", not at the first operator inside.
                std::size_t depth = 0;
                for (std::size_t j = q; j < text.size(); ++j) {
                    if (text[j] == '(') ++depth;
                    if (text[j] == ')' && --depth == 0) {
                        InsertAt(text, j + 1, ')', limit);
                        return;
                    }
                }
                InsertAt(text, text.size() - 1, ')', limit);
                return;
            }
        }
    }
    // The index is signed because it has to pass below 0 to detect the start of the text.
    for (std::ptrdiff_t q = static_cast<std::ptrdiff_t>(p) - 1;; --q) {
        if (q < 0) {
            InsertAt(text, 0, '(', limit);
            return;
        }
        const char c = text[static_cast<std::size_t>(q)];
        if (IsOperator(c) || c == '(') {
            InsertAt(text, static_cast<std::size_t>(q) + 1, '(', limit);
            return;
        }
        if (c == ')') {
            std::size_t depth = 0;
            for (std::ptrdiff_t j = q; j >= 0; --j) {
                const char d = text[static_cast<std::size_t>(j)];
                if (d == ')') ++depth;
                if (d == '(' && --depth == 0) {
                    InsertAt(text, static_cast<std::size_t>(j), '(', limit);
                    return;
                }
            }
            InsertAt(text, text.empty() ? 0 : 1, '(', limit);
            return;
        }
    }
}

void AddParentheses(std::string& text, std::size_t limit) {
    // The outer pair gives the walks a boundary at both ends and guarantees a character before any
    // leading sign, which the first pass reads as t[i - 1].
    text.insert(text.begin(), '(');
    text.push_back(')');
    if (text.size() > limit) text.resize(limit);
    // A "-" is a sign unless a number, name or ")" precedes it. Signs go first, so "-2^2" is
    // (-2)^2 = 4, and in "2*-3" the walk from "*" meets "(" instead of stopping at the "-".
    BracketPass(text, 1, limit, [](const std::string& t, std::size_t i) {
        if (t[i] != '-') return false;
        const char b = t[i - 1];
        return !(IsDigit(b) || IsLetter(b) || b == '.' || b == ')');
    });
    // Names must be bracketed before the operators: otherwise the left walk from "^" in
    // "SIN(30)^2" would put its "(" between SIN and its argument. Each letter adds a pair around
    // the whole call, so SIN gets three, which is why the text can grow quickly.
    BracketPass(text, 0, limit, [](const std::string& t, std::size_t i) { return IsLetter(t[i]); });
    // Tighter operators come first, and each pass runs left to right, so equal ones group from the
    // left: "8-3-2" becomes "((8-3)-2)", which is 3, and 2^3^2 is 64.
    BracketPass(text, 0, limit, [](const std::string& t, std::size_t i) { return t[i] == '^'; });
    BracketPass(text, 0, limit,
                [](const std::string& t, std::size_t i) { return t[i] == '*' || t[i] == '/'; });
    BracketPass(text, 0, limit,
                [](const std::string& t, std::size_t i) { return t[i] == '+' || t[i] == '-'; });
    // Removes one outermost pair, making up for the pair added at the start.
    if (!text.empty()) text.erase(text.begin());
    if (!text.empty()) text.pop_back();
}

// Reads an operand and at most one operator with its right side. The right side is itself read by
// EvalGroup, which also consumes the ")" closing the pair around the operator. In "(1+(2*3))" the
// inner call takes "3)", 6 comes back, the next ")" is consumed, and 1 + 6 gives 7.
Real6 EvalGroup(Reader& r, std::int16_t& code) {
    Real6 v = EvalOperand(r, code);
    if (code != 0 || AtEnd(r)) return v;
    switch (Peek(r)) {
        case '+': {
            ++r.pos;
            const Real6 rhs = EvalGroup(r, code);
            return v + rhs;
        }
        case '-': {
            ++r.pos;
            const Real6 rhs = EvalGroup(r, code);
            return v - rhs;
        }
        case '*': {
            ++r.pos;
            const Real6 rhs = EvalGroup(r, code);
            return v * rhs;
        }
        case '/': {
            ++r.pos;
            const Real6 rhs = EvalGroup(r, code);
            // Tested before the zero check, since a failed operand comes back as 0: "1/FOO" must
            // report the unknown name, not a division by zero.
            if (code != 0) return v;
            if (rhs.IsZero()) {
                code = kCalcDivisionByZero;
                return v;
            }
            return v / rhs;
        }
        case '^': {
            ++r.pos;
            const Real6 rhs = EvalGroup(r, code);
            return Power(v, rhs.Extended());
        }
        case ')':
            ++r.pos;
            return v;
        default:
            return v;
    }
}

// Consumes only the opening parenthesis; the EvalGroup it calls consumes the closing one. The sign
// applies to the whole operand, group or atom.
Real6 EvalOperand(Reader& r, std::int16_t& code) {
    bool negate = false;
    if (!AtEnd(r) && Peek(r) == '-') {
        ++r.pos;
        negate = true;
    }
    Real6 v;
    if (!AtEnd(r) && Peek(r) == '(') {
        ++r.pos;
        v = EvalGroup(r, code);
    } else {
        v = EvalAtom(r, code);
    }
    return negate ? -v : v;
}

Real6 EvalAtom(Reader& r, std::int16_t& code) {
    if (AtEnd(r)) {
        code = kCalcMissingNumber;
        return Real6();
    }
    const char c = Peek(r);
    if (IsLetter(c)) {
        const std::size_t n = RunLength(r, IsLetter);
        const std::string_view name = r.text.substr(r.pos, n);
        r.pos += n;
        const std::optional<CalcName> entry = FindCalcName(name);
        if (!entry) {
            code = kCalcUnknownName;
            return Real6();
        }
        // Constants return here, so they need no parentheses.
        if (IsCalcConstant(*entry)) return CalcConstant(*entry);
        if (AtEnd(r) || Peek(r) != '(') {
            code = kCalcExpectedParentheses;
            return Real6();
        }
        // Steps over the "(" so that EvalGroup reads the argument up to and including its ")".
        ++r.pos;
        const Real6 arg = EvalGroup(r, code);
        return ApplyCalcFunction(*entry, arg, code);
    }
    if (IsDecimalChar(c)) {
        const std::size_t n = RunLength(r, IsDecimalChar);
        const std::string_view run = r.text.substr(r.pos, n);
        r.pos += n;
        return DecimalValue(run);
    }
    if (c == '$' || c == '%') {
        ++r.pos;
        const bool hex = c == '$';
        // The hex run takes the letters A to F as digits, so "$FF" is read as 255. The brackets
        // the names pass adds for those letters land in front of the "$" and do not split the
        // number.
        const std::size_t n = RunLength(r, hex ? IsHexChar : IsBinaryChar);
        const std::string_view run = r.text.substr(r.pos, n);
        r.pos += n;
        return hex ? HexValue(run) : BinaryValue(run);
    }
    code = kCalcMissingNumber;
    return Real6();
}

// Gathers the digits as one integer and counts the decimals: "0.05" gives digits 5 and decimals 2,
// so 5 / 100.
Real6 DecimalValue(std::string_view run) {
    std::size_t points = 0;
    for (char c : run) points += c == '.';
    if (points > 1) return Real6();
    // Fast path: at most 19 significant digits and at most 27 decimals. The digits and the power
    // of ten are both exact in extended precision, so one division rounds correctly.
    std::uint64_t digits = 0;
    int significant = 0;
    int decimals = 0;
    bool after_point = false;
    for (char c : run) {
        if (c == '.') {
            after_point = true;
            continue;
        }
        if (after_point) ++decimals;
        // Leading zeros do not use up the 19 digits, but those after the point still count as
        // decimals.
        if (significant == 0 && c == '0') continue;
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        ++significant;
        // Any 19 digits fit in 64 bits, but a 20th may wrap; digits is then ignored and the slow
        // path reads the run again.
        if (significant > 19) break;
    }
    if (significant == 0) return Real6();
    if (significant <= 19 && decimals <= 27) {
        long double scale = 1;
        for (int i = 0; i < decimals; ++i) scale *= 10;
        return Real6::FromExtended(static_cast<long double>(digits) / scale);
    }
    // strtold needs a terminated string, and the copy also keeps it from reading past the run into
    // the rest of the expression.
    const std::string copy(run);
    return Real6::FromExtended(std::strtold(copy.c_str(), nullptr));
}

// Accumulates in floating point, so a long run is not bound to an integer width. "1F" goes 1, then
// 1 * 16 + 15 = 31.
Real6 HexValue(std::string_view digits) {
    long double v = 0;
    for (char c : digits) {
        int d = 0;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        v = StoreExtended(v * 16 + d);
    }
    return Real6::FromExtended(v);
}

// Works like HexValue with base 2: "101" goes 1, 2, 5.
Real6 BinaryValue(std::string_view digits) {
    long double v = 0;
    for (char c : digits) v = StoreExtended(v * 2 + (c == '1' ? 1 : 0));
    return Real6::FromExtended(v);
}

}  // namespace eval_steps

EvalResult EvaluateExpression(std::string_view text) {
    std::string work;
    work.reserve(kWorkingTextLimit);
    // The limit applies before blanks are dropped, so blanks count towards the 255 characters.
    for (char c : text.substr(0, kWorkingTextLimit)) {
        if (c == ' ') continue;
        work.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    // Erasing one star moves the other to i, where it becomes "^". This must precede the
    // bracketing, which would take "**" for two multiplications.
    for (std::size_t i = work.find("**"); i != std::string::npos; i = work.find("**", i)) {
        work.erase(i, 1);
        work[i] = '^';
    }
    EvalResult result;
    if (work.empty()) {
        result.code = kCalcEmpty;
        return result;
    }
    if (!eval_steps::ParensBalanced(work)) {
        result.code = kCalcParensMismatch;
        return result;
    }
    // The bracketed form of a long text may outgrow the 255 characters of the working text; it
    // is kept whole so that such a text still gets the value its operators say.
    eval_steps::AddParentheses(work, std::string::npos);
    // The reader only views work, so work must stay unchanged until the evaluation ends.
    eval_steps::Reader reader{work, 0};
    result.value = eval_steps::EvalGroup(reader, result.code);
    return result;
}

// Covers result codes only; arithmetic exceptions carry no code and have to be handled by the
// caller.
std::string ErrorText(std::int16_t code) {
    switch (code) {
        case kCalcExpectedParentheses:
            return "Expected parentheses";
        case kCalcMissingNumber:
            return "Missing/Invalid number";
        case kCalcUnknownName:
            return "Unknown or misspelled function";
        case kCalcParensMismatch:
            return "Parentheses don't match";
        case kCalcImaginary:
            return "Imaginary result";
        case kCalcOverflow:
            return "Overflow";
        case kCalcDivisionByZero:
            return "Division by zero";
        default:
            return "";
    }
}

}  // namespace zk
