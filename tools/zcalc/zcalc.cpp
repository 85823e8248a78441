// zcalc: evaluates one calculator expression per line of standard input and prints, per line,
// the text that the calculator's result line shows after its two blanks: the value, the message
// of the result code, or the message of the arithmetic fault.
#include <cstdio>
#include <iostream>
#include <string>

#include "base/text_helpers.h"
#include "calculator/evaluator.h"
#include "tools/zcalc/binary_stdio.h"

namespace {

std::string ResultLine(const std::string& expression) {
    try {
        const zk::EvalResult r = zk::EvaluateExpression(expression);
        return r.code == 0 ? zk::RealToText(r.value) : zk::ErrorText(r.code);
    } catch (const zk::RunTimeError& e) {
        return e.what();
    }
}

}  // namespace

int main() {
    zk::UseBinaryStdio();
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::cout << ResultLine(line) << '\n';
    }
    return 0;
}
