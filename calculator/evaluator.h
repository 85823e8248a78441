// The calculator's expression evaluator.
//
// EvaluateExpression brackets a private copy of the text by precedence (AddParentheses) and then
// reads the bracketed text from the front, computing as it reads (EvalGroup). Faults it detects
// come back as a result code (ErrorText gives the message); faults of the arithmetic itself leave
// it as the exceptions of run_errors.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/real6.h"
#include "base/run_errors.h"

namespace zk {

// Result codes of EvaluateExpression.
enum : std::int16_t {
    kCalcOk = 0,
    kCalcExpectedParentheses = 1,  // a function name not directly followed by "("
    kCalcMissingNumber = 2,        // no operand where one is expected
    kCalcUnknownName = 3,          // a run of letters that is not in the name table
    kCalcParensMismatch = 4,       // unequal counts of "(" and ")"
    kCalcImaginary = 5,            // SQRT of a negative value
    kCalcOverflow = 6,             // never set; ErrorText knows its text
    kCalcEmpty = 8,                // nothing but blanks
    kCalcDivisionByZero = 9,       // the right operand of "/" is zero
};

struct EvalResult {
    Real6 value;            // defined only when code is 0
    std::int16_t code = 0;  // 0 on success, else one of the codes above
};

// The length of the evaluator's working text and of the input it accepts.
inline constexpr std::size_t kWorkingTextLimit = 255;

// Returns the value of the expression `text` (only its first 255 characters are read) and the
// result code. Letters may be of either case and blanks are ignored anywhere. A text whose
// bracketed form outgrows 255 characters is bracketed and read in a longer working text, so
// that it gets the value its operators say.
// Throws FloatOverflowError, FloatDivideByZeroError, FloatInvalidOperationError or
// RangeCheckError for the faults of the arithmetic (10^39, 2^40000, FACT(34), CSC(0), LOG(0), ...).
EvalResult EvaluateExpression(std::string_view text);

// Returns the message of a result code, or an empty text for 0, 7, 8 and unknown codes.
std::string ErrorText(std::int16_t code);

// The steps of EvaluateExpression, exposed for tests. Text positions are 0-based.
namespace eval_steps {

enum class Direction { kRight, kLeft };

// Returns true when `text` holds as many "(" as ")" (their order is not examined).
bool ParensBalanced(std::string_view text);

// Brackets `text` (upper case, no blanks) so that every operator, sign and name stands in its own
// pair of parentheses by precedence. Every insertion drops what would come after the `limit`th
// character.
void AddParentheses(std::string& text, std::size_t limit = kWorkingTextLimit);

// kRight: inserts ")" behind the operand that begins after position p; kLeft: inserts "(" in front
// of the operand that ends before position p. Drops what would come after the `limit`th character.
void BracketAt(std::string& text, std::size_t p, Direction dir,
               std::size_t limit = kWorkingTextLimit);

// The reading step: a cursor over the bracketed text; each function consumes what it reads,
// may set `code`, and returns the value read.
struct Reader {
    std::string_view text;
    std::size_t pos = 0;
};
Real6 EvalGroup(Reader& r, std::int16_t& code);
Real6 EvalOperand(Reader& r, std::int16_t& code);
Real6 EvalAtom(Reader& r, std::int16_t& code);

// Returns the stored value of a run of "0123456789." characters: digits, an optional "." and
// digits; a run holding a second "." gives 0. Throws FloatOverflowError above the Real6 range.
Real6 DecimalValue(std::string_view digits);
// Returns the value of hexadecimal digits (either case), each step v * 16 + d stored; empty gives
// 0. Throws FloatOverflowError above the Real6 range.
Real6 HexValue(std::string_view digits);
// Returns the value of binary digits, each step v * 2 + d stored; empty gives 0.
// Throws FloatOverflowError above the Real6 range.
Real6 BinaryValue(std::string_view digits);

}  // namespace eval_steps

}  // namespace zk
