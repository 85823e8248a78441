// libFuzzer target: any byte string gives a value, a result code or one of the run-time errors.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_helpers.h"
#include "calculator/evaluator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const zk::EvalResult r = zk::EvaluateExpression(text);
        switch (r.code) {
            case 0: {
                const std::string shown = zk::RealToText(r.value);
                if (shown.empty() || shown.front() == ' ' || shown.back() == '.') __builtin_trap();
                break;
            }
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
            case 9:
                if (zk::ErrorText(r.code).empty()) __builtin_trap();
                break;
            case 8:
                break;
            default:
                __builtin_trap();
        }
    } catch (const zk::RunTimeError&) {
        // The calculator window shows these in the default error box.
    }
    return 0;
}
