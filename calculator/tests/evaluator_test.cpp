/*
 * Feeds expression texts to EvaluateExpression and compares the resulting code and value, and
 * tests the bracketing step separately on its own strings. Most tests are tables of rows checked
 * in a loop, with expected values rounded to Real6 first so that the comparison can be exact.
 * Failures leave by two routes which the tests keep apart: syntax and domain errors come back as a
 * code in EvalResult, while arithmetic faults are thrown. The last tests push texts to the
 * 255-character working limit.
 */
#include "calculator/evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calculator/real_functions.h"

namespace zk {
namespace {

using eval_steps::AddParentheses;
using eval_steps::BracketAt;
using eval_steps::Direction;

// Gives an expected value the same storage rounding as a computed one. Where the evaluator stores
// an intermediate result, the expected value has to nest R at that point too, as in the row for
// -1-1/3.
Real6 R(long double x) { return Real6::FromExtended(x); }

struct Expect {
    const char* text;
    long double value;
    std::int16_t code;
};

// Takes a half-open range. The value is compared only when code 0 is expected, so the 0 in the
// value column of an error row is a filler and says nothing about what the evaluator returns
// there.
void CheckAll(const Expect* begin, const Expect* end) {
    for (const Expect* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->text);
        const EvalResult r = EvaluateExpression(c->text);
        EXPECT_EQ(r.code, c->code);
        if (c->code == 0) {
            EXPECT_EQ(r.value, R(c->value)) << static_cast<double>(r.value.Extended());
        }
    }
}

// Equal operators group from the left, powers included: 2^3^2 is (2^3)^2 = 64, not 2^9 = 512. A
// leading minus binds tighter than the power, so -2^2 is (-2)^2 = 4.
TEST(EvaluatorTest, WorkedExamplesBracketAndEvaluate) {
    struct {
        const char* text;
        const char* bracketed;
        long double value;
    } cases[] = {
        {"1+2*3", "(1+(2*3))", 7},
        {"8-2-1", "((8-2)-1)", 5},
        {"2^3^2", "((2^3)^2)", 64},
        {"-2^2", "(((-2))^2)", 4},
        {"2*-3", "(2*((-3)))", -6},
        {"-1-1/3", "(((-1))-(1/3))", -1 - R(R(1).Extended() / 3).Extended()},
        {"2*(3)-1", "((2*(3))-1)", 5},
        {"PI*2", "(((PI))*2)", 2 * Real6Constants::Pi().Extended()},
        {"SIN(PI/2)", "(((SIN((((PI))/2)))))", 1},
        {"$FF+1", "((($FF))+1)", 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // AddParentheses edits its argument in place, so it gets a copy, and EvaluateExpression
        // below still starts from the unbracketed text.
        std::string t = c.text;
        AddParentheses(t);
        EXPECT_EQ(t, c.bracketed);
        const EvalResult r = EvaluateExpression(c.text);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.value, R(c.value));
    }
    EXPECT_NEAR(static_cast<double>(EvaluateExpression("-1-1/3").value.Extended()), -1.33333333333,
                1e-11);
    // The stored PI is about 1.49e-12 below pi, so its double ends in ...1766 where 2*pi would
    // give ...1796. The tolerance of 1e-13 is narrow enough to tell them apart.
    EXPECT_NEAR(static_cast<double>(EvaluateExpression("PI*2").value.Extended()), 6.2831853071766,
                1e-13);
}

TEST(EvaluatorTest, PrecedenceGroupingAndFunctions) {
    // Rows whose text names PI or E expect results built from these stored constants. ATAN and
    // DTOR work with pi inside the function, so their rows use kPiExtended and round afterwards.
    const long double pi6 = Real6Constants::Pi().Extended();
    const long double e6 = Real6Constants::E().Extended();
    const Expect cases[] = {
        {"8/4/2", 1, 0},
        {"(-3)^2", 9, 0},
        {"-3^2", 9, 0},
        {"1-(-1)", 2, 0},
        {"2+3*4^2", 50, 0},
        {"2*3+4*5", 26, 0},
        {"10-2*3-1", 3, 0},
        {"(1+2)*(3+4)", 21, 0},
        {"-(2+3)", -5, 0},
        {"SIN(1+2)*3", R(SinExtended(3)).Extended() * 3, 0},
        {"ATAN(1)-1", R(kPiExtended / 4).Extended() - 1, 0},
        {"LOG(E*10)", std::log(R(e6 * 10).Extended()) / std::log(10.0L), 0},
        {"ABS(2-PI)", R(2 - pi6).Extended() * -1, 0},
        {"SQRT(ABS(-16))+1", 5, 0},
        {"COS(0)", 1, 0},
        {"DTOR(30)", R(30 * kPiExtended / 180).Extended(), 0},
        {"RTOD(PI)", 180, 0},
        {"ACOS(2)", 99999, 0},
        {"PI(2)", pi6, 0},
        {"FACT(5.9)", 120, 0},
    };
    CheckAll(std::begin(cases), std::end(cases));
}

// The exponent is cut to an integer, so 2^0.9 is 2^0 = 1. A negative exponent gives no reciprocal:
// 2^-1 is also 1.
TEST(EvaluatorTest, PowerUsesTheTruncatedExponent) {
    const Expect cases[] = {
        {"2^-1", 1, 0},      {"2^0.9", 1, 0},     {"0^0", 1, 0},
        {"2^10", 1024, 0},   {"(-2)^3", -8, 0},   {"2^126", 0x1p126L, 0},
        {"1.5^2", 2.25L, 0}, {"0.5^32767", 0, 0},  // underflows to zero without an error
    };
    CheckAll(std::begin(cases), std::end(cases));
    // The largest Real6 lies just under 2^127, so 2^126 above still fits. Exponents outside
    // -32768..32767 fail while being converted, before any multiplying: otherwise 2^32768 would
    // raise the same overflow as 2^127.
    EXPECT_THROW(EvaluateExpression("2^127"), FloatOverflowError);
    EXPECT_THROW(EvaluateExpression("2^32768"), RangeCheckError);
    EXPECT_THROW(EvaluateExpression("2^40000"), RangeCheckError);
    EXPECT_THROW(EvaluateExpression("2^-32769"), RangeCheckError);
}

// Blanks vanish even inside numbers and names, so "1 000" is 1000 and "S I N" is a function name.
// A text with nothing left gives code 8, which has no message in ErrorText.
TEST(EvaluatorTest, BlanksCaseAndDoubleStar) {
    const Expect cases[] = {
        {"2**3", 8, 0},      {"2 * * 3", 8, 0},  // blanks go before "**" is replaced
        {" 2 * * 3 ", 8, 0}, {"sin(0)", 0, 0},  {"S I N ( 0 )", 0, 0},
        {"1 000", 1000, 0},  {"$ff", 255, 0},   {"2***3", 0, 2},  // "^*": no operand after "^"
        {"", 0, 8},          {"     ", 0, 8},
    };
    CheckAll(std::begin(cases), std::end(cases));
}

// Reading stops at the first character that doesn't fit and the rest is dropped without an error:
// %102 is binary 10, thus 2. There is no exponent notation, so 1E5 gives 1, and 1E-5 gives 1 as
// well instead of a subtraction. A number with two points counts as 0, still with code 0.
TEST(EvaluatorTest, Literals) {
    const Expect cases[] = {
        {"$FF", 255, 0},
        {"%101", 5, 0},
        {"%102", 2, 0},
        {"$", 0, 0},
        {"%", 0, 0},
        {"1.2.3", 0, 0},
        {".", 0, 0},
        {".5", 0.5L, 0},
        {"5.", 5, 0},
        {"$FFFF", 65535, 0},
        {"0.1", 0.1L, 0},
        {"007", 7, 0},
        {"$10000000001", R(0x10000000001).Extended(), 0},  // above 2^40: low bits lost
        {"1E5", 1, 0},
        {"1E-5", 1, 0},
        {"2PI", 2, 0},
        {"3(2)", 3, 0},
        {"170141183460000000000000000000000000000", 1.7014118346e38L, 0},
        {"123456789012345678901234567890", 123456789012345678901234567890.0L, 0},
        {"0.000000000000000000000000000000000000000001", 0, 0},  // below 2^-128
        {"3.14159265358979323846264338327950288419716939937510", 3.14159265358979323846L, 0},
    };
    CheckAll(std::begin(cases), std::end(cases));
    // Real6 keeps 40 significant bits, one before the point and 39 after it. The endless 9s of 0.1
    // in hex are therefore rounded up to a final a.
    EXPECT_EQ(EvaluateExpression("0.1").value.Extended(), 0x1.999999999ap-4L);
    EXPECT_THROW(EvaluateExpression("1000000000000000000000000000000000000000"),
                 FloatOverflowError);
    EXPECT_THROW(EvaluateExpression("$FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"), FloatOverflowError);
    EXPECT_THROW(EvaluateExpression("10^39"), FloatOverflowError);
}

// A code set deep inside survives the operators around it, as in 2+SQRT(-1)*3. The parenthesis
// check compares counts only, so "2)*(3" passes it and evaluates to 6, while ")(" passes it and
// then fails for want of a number.
TEST(EvaluatorTest, ResultCodes) {
    const Expect cases[] = {
        {"SIN30", 0, 1},   {"ABS", 0, 1},     {"+5", 0, 2},       {"#FF", 0, 2},
        {"2*+3", 0, 2},    {"--5", 0, 2},     {"2+", 0, 2},       {")(", 0, 2},
        {"EXP(1)", 0, 3},  {"LN(2)", 0, 3},   {"X", 0, 3},        {"D2R(30)", 0, 3},
        {"(1", 0, 4},      {"1)", 0, 4},      {"SQRT(-4)", 0, 5}, {"1/0", 0, 9},
        {"1/(1-1)", 0, 9}, {"(1/0)+2", 0, 9}, {"2)*(3", 6, 0},    {"2+SQRT(-1)*3", 0, 5},
    };
    CheckAll(std::begin(cases), std::end(cases));
}

// Division by zero written with "/" gives code 9, but one inside a function, such as CSC(0), is
// thrown. A caller has to handle both routes.
TEST(EvaluatorTest, ArithmeticFaultsLeaveAsExceptions) {
    EXPECT_THROW(EvaluateExpression("FACT(34)"), FloatOverflowError);
    EXPECT_THROW(EvaluateExpression("FACT(40000)"), RangeCheckError);
    EXPECT_THROW(EvaluateExpression("CSC(0)"), FloatDivideByZeroError);
    EXPECT_THROW(EvaluateExpression("COT(0)"), FloatDivideByZeroError);
    EXPECT_THROW(EvaluateExpression("LOG(0)"), FloatInvalidOperationError);
    EXPECT_THROW(EvaluateExpression("LOG(-1)"), FloatInvalidOperationError);
    EXPECT_THROW(EvaluateExpression("SINH(100)"), FloatOverflowError);
    EXPECT_THROW(EvaluateExpression("ROUND(3000000000)"), FloatInvalidOperationError);
    EXPECT_THROW(EvaluateExpression("100000000000000000000000000000000000000*10"),
                 FloatOverflowError);
    // The function is applied even when its argument set a code.
    EXPECT_THROW(EvaluateExpression("FACT(34+)"), FloatOverflowError);
    // The right side of "+" is computed whatever code it came back with.
    EXPECT_THROW(EvaluateExpression("170141183460000000000000000000000000000*(2/0)"),
                 FloatOverflowError);
}

// An empty text is no proof of success: codes 7 and 8 and values outside the table return it too,
// so callers must test the code itself.
TEST(EvaluatorTest, ErrorTexts) {
    struct {
        std::int16_t code;
        const char* text;
    } cases[] = {
        {0, ""},
        {1, "Expected parentheses"},
        {2, "Missing/Invalid number"},
        {3, "Unknown or misspelled function"},
        {4, "Parentheses don't match"},
        {5, "Imaginary result"},
        {6, "Overflow"},
        {7, ""},
        {8, ""},
        {9, "Division by zero"},
        {10, ""},
        {-1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ErrorText(c.code), c.text);
    }
}

// The index p is that of the operator, counted from 0. A parenthesized operand is skipped as a
// whole: in "(1*2)+3" the new bracket for the "+" at 5 goes in front of the whole group.
TEST(BracketAtTest, FallbacksWhenNoMatchingParenthesis) {
    struct {
        const char* text;
        std::size_t p;
        Direction dir;
        const char* out;
    } cases[] = {
        {"1+2", 1, Direction::kRight, "1+2)"},
        {"1+2", 1, Direction::kLeft, "(1+2"},
        {"1+(2*3)-4", 1, Direction::kRight, "1+(2*3))-4"},
        {"1+(2*3", 1, Direction::kRight, "1+(2*)3"},  // no match: in front of the last character
        {"(1*2)+3", 5, Direction::kLeft, "((1*2)+3"},
        {"1*2)+3", 4, Direction::kLeft, "1(*2)+3"},  // no match: behind the first character
        {"A$F)", 0, Direction::kRight, "A$F))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string t = c.text;
        // One call inserts one character, so a pair takes two calls. An insertion on the left
        // moves the operator up by one: the "+" of "1+2" goes from 1 to 2.
        BracketAt(t, c.p, c.dir);
        EXPECT_EQ(t, c.out);
    }
    EXPECT_TRUE(eval_steps::ParensBalanced("2)*(3"));
    EXPECT_FALSE(eval_steps::ParensBalanced("(()"));
}

// An expression whose bracketed form is far longer than the 255 characters of the working text.
TEST(EvaluatorTest, LongTextKeepsItsValue) {
    std::string text;
    for (int i = 0; i < 63; ++i) text += "1+2-";  // 252 characters, 126 operators
    text += "1";
    ASSERT_LE(text.size(), kWorkingTextLimit);
    std::string bracketed = text;
    // npos lifts the length limit. Each operator adds one pair, so the 253 characters grow to 253
    // + 2 * 126 = 505.
    AddParentheses(bracketed, std::string::npos);
    ASSERT_GT(bracketed.size(), kWorkingTextLimit);
    const EvalResult r = EvaluateExpression(text);
    EXPECT_EQ(r.code, 0);
    // The text holds 64 ones, the first added and 63 subtracted, and 63 twos: 1 + 126 - 63 = 64.
    EXPECT_EQ(r.value, R(1 + 63 * 2 - 63));

    // Bracketed within 255 characters the text loses its tail, as the working text does.
    std::string cut = text;
    AddParentheses(cut);
    EXPECT_EQ(cut.size(), kWorkingTextLimit - 2);  // the outer pair is removed at the end

    // Only the first 255 characters of the input are read.
    const std::string longer = "1" + std::string(253, ' ') + "+9";
    EXPECT_EQ(EvaluateExpression(longer).code, 2);  // "...1+" : nothing after the operator
}

TEST(EvaluatorTest, DeepNestingOfAFullText) {
    // Both texts fill the limit exactly, 127 + 1 + 127 here and 254 + 1 below. Repeated signs fail
    // with code 2 at this length just as "--5" does.
    const std::string text = std::string(127, '(') + "2" + std::string(127, ')');
    const EvalResult r = EvaluateExpression(text);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.value, R(2));
    const EvalResult signs = EvaluateExpression(std::string(254, '-') + "2");
    EXPECT_EQ(signs.code, 2);
}

}  // namespace
}  // namespace zk
