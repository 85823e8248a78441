// EvaluateExpression against muparser's parse plus evaluate, on the same expressions.
// muparser spells some things differently (_pi, lower-case functions, right-associative "^",
// no hexadecimal); each case gives both spellings of one computation.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculator/evaluator.h"

namespace {

struct Case {
    const char* name;
    std::string ours;
    std::string mu;
};

std::string LongExpression(bool mu) {
    // 250 characters of numbers, operators, groups and functions.
    std::string s;
    const std::string pi = mu ? "_pi" : "pi";
    for (int i = 0; i < 4; ++i)
        s += "sqrt(16)*2.5-(3.75/1.5+abs(-4))*sin(" + pi + "/6)+12.125/(2+6)-";
    s += "1+2*3-4/8+1.25*(6-2)-7+9.5+100";  // ours: 250 characters
    return s;
}

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = [] {
        std::vector<Case> c = {
            {"1+2*3", "1+2*3", "1+2*3"},
            {"8-2-1", "8-2-1", "8-2-1"},
            {"2^3^2", "2^3^2", "(2^3)^2"},
            {"-2^2", "-2^2", "(-2)^2"},
            {"2*-3", "2*-3", "2*-3"},
            {"-1-1/3", "-1-1/3", "-1-1/3"},
            {"2*(3)-1", "2*(3)-1", "2*(3)-1"},
            {"PI*2", "PI*2", "_pi*2"},
            {"SIN(PI/2)", "SIN(PI/2)", "sin(_pi/2)"},
            {"$FF+1", "$FF+1", "255+1"},
        };
        const std::string ours = LongExpression(false);
        c.push_back({"long", ours, LongExpression(true)});
        return c;
    }();
    return cases;
}

void BM_Zelkit(benchmark::State& state) {
    const Case& c = Cases()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(c.name);
    // Both spellings must compute the same thing (to the 12 digits that Real6 holds).
    mu::Parser parser;
    parser.SetExpr(c.mu);
    const double theirs = parser.Eval();
    const double mine = static_cast<double>(zk::EvaluateExpression(c.ours).value.Extended());
    if (std::fabs(mine - theirs) > 1e-9 * std::fabs(theirs) + 1e-12) {
        state.SkipWithError(
            ("values differ: " + std::to_string(mine) + " and " + std::to_string(theirs)).c_str());
        return;
    }
    for (auto _ : state) {
        const zk::EvalResult r = zk::EvaluateExpression(c.ours);
        benchmark::DoNotOptimize(r);
    }
}

void BM_Muparser(benchmark::State& state) {
    const Case& c = Cases()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(c.name);
    mu::Parser parser;
    for (auto _ : state) {
        parser.SetExpr(c.mu);
        const double v = parser.Eval();
        benchmark::DoNotOptimize(v);
    }
}

void AllCases(benchmark::internal::Benchmark* b) {
    for (std::size_t i = 0; i < Cases().size(); ++i) b->Arg(static_cast<int>(i));
}

BENCHMARK(BM_Zelkit)->Apply(AllCases);
BENCHMARK(BM_Muparser)->Apply(AllCases);

}  // namespace

BENCHMARK_MAIN();
