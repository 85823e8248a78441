// Run-time errors of the calculator's arithmetic.
//
// The x87 exceptions are masked on Win32, so the code detects each fault itself and throws one of
// these; they are not caught inside the evaluator and reach the caller (the calculator window shows
// them in the application's default error box).
#pragma once

#include <stdexcept>

namespace zk {

// Base of every arithmetic fault raised while computing a value.
class RunTimeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A result beyond the range of Real6 (also an infinite intermediate value).
class FloatOverflowError : public RunTimeError {
  public:
    FloatOverflowError() : RunTimeError("Floating point overflow") {}
};

// A zero divisor inside a function (CSC(0), COT(0)); the "/" operator reports code 9 instead.
class FloatDivideByZeroError : public RunTimeError {
  public:
    FloatDivideByZeroError() : RunTimeError("Floating point division by zero") {}
};

// An operation without a defined result: the logarithm of zero or of a negative value, ROUND of
// a value that does not fit a 32-bit signed integer, a not-a-number intermediate value.
class FloatInvalidOperationError : public RunTimeError {
  public:
    FloatInvalidOperationError() : RunTimeError("Invalid floating point operation") {}
};

// A value truncated to a 16-bit integer that lies outside -32768..32767 (FACT, the exponent of
// "^").
class RangeCheckError : public RunTimeError {
  public:
    RangeCheckError() : RunTimeError("Range check error") {}
};

}  // namespace zk
