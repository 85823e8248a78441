// zcalc: evaluates one calculator expression per line of standard input and prints, per line,
// the text that the calculator's result line shows after its two blanks: the value, the message
// of the result code, or the message of the arithmetic fault.
#include <cstdio>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "calculator/evaluator.h"
#include "base/text_helpers.h"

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
#ifdef _WIN32
    // Byte for byte as on Linux: no CR LF translation, no end of input at a Ctrl-Z byte.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::cout << ResultLine(line) << '\n';
    }
    return 0;
}
