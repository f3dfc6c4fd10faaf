#pragma once

// The short pass: ./test runs every benchmark program once, at a small size,
// with KV_BENCH_SHORT=1 (CTest label "bench"): each benchmark one iteration,
// its volumes those given as `small`. It times nothing; it fails when a
// benchmark stops with an error or when the two sides of a measure computed
// different results, so that a benchmark that can no longer run, or whose
// bare side no longer does the same work, is seen at once. scripts/bench
// runs the full sizes, where a side may run many more iterations than the
// other over data the first one changed: a difference of results is printed
// there, and fails the short pass alone.
#include "platform/db/HeapPolicy.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kv::bench {

inline bool shortPass()
{
    static const bool on = [] {
        const char* value = std::getenv("KV_BENCH_SHORT");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return on;
}

// A volume of the benchmark: `full` for scripts/bench, `small` in the short pass.
template <class T>
T size(T full, T small)
{
    return shortPass() ? small : full;
}

// The repetitions scripts/bench asks for (KV_BENCH_REPETITIONS, 1 without):
// each is run in turn with the other benchmarks' and the fastest is kept, so
// that a moment of load elsewhere on the machine falls on one repetition of
// one side, not on a whole side of a ratio.
inline int repetitions()
{
    static const int count = [] {
        const char* value = std::getenv("KV_BENCH_REPETITIONS");
        return value ? std::max(1, std::atoi(value)) : 1;
    }();
    return count;
}

// For a benchmark's registration: its minimum time (shared out among the
// repetitions, so that a run with repetitions takes about as long) or
// iterations, one iteration in the short pass.
inline double minTime(double full) { return shortPass() ? 1e-9 : full / repetitions(); }
// The minimum time of each repetition, whatever their number, for a benchmark
// that needs several runs in every repetition (one run in the short pass).
inline double repetitionMinTime(double each) { return shortPass() ? 1e-9 : each; }
inline benchmark::IterationCount iterations(benchmark::IterationCount full) { return shortPass() ? 1 : full; }

// The message of a benchmark skipped for want of the test server, which is
// no failure (every other error is).
inline const char* noServerMessage() { return "KV_TEST_PG_HOST not set"; }

namespace detail {
struct Result {
    std::string value;
    std::string by;
    int sides = 0;
};
inline std::map<std::string, Result>& results()
{
    static std::map<std::string, Result> all;
    return all;
}
inline std::vector<std::string>& failures()
{
    static std::vector<std::string> all;
    return all;
}
inline std::vector<std::string>& differences()
{
    static std::vector<std::string> all;
    return all;
}
} // namespace detail

// What one side of a measure computed (a count, a total, a digest of the
// rows it wrote or read), under a key both sides give alike, the engine and
// the arguments included ("approval sqlite"). The second side's must be the
// first's.
inline void sameResult(const benchmark::State& state, const QString& key, const QVariant& value)
{
    (void)state;
    const std::string k = key.toStdString();
    const std::string v = value.toString().toStdString();
    detail::Result& result = detail::results()[k];
    if (result.sides++ == 0) {
        result.value = v;
        return;
    }
    if (result.value != v)
        detail::differences().push_back("resultados diferentes em \"" + k + "\": " + result.value + " e " + v);
}

// The console output as ever, and every benchmark that stopped with an error
// noted.
class CheckingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred && run.error_message != noServerMessage())
                detail::failures().push_back(run.benchmark_name() + ": " + run.error_message);
        ConsoleReporter::ReportRuns(runs);
    }
};

// benchmark::Initialize over a copy of the command line (the application
// object keeps the program's own), with one iteration for the benchmarks of
// no minimum of their own in the short pass. False, said on stderr, when an
// argument is unknown.
inline bool initialize(int argc, char** argv)
{
    // The allocator policy the programs start with, so that what is measured
    // is what they run with.
    kv::db::keepFreedHeap();
    static std::vector<char*> arguments;
    static char once[] = "--benchmark_min_time=0";
    arguments.assign(argv, argv + argc);
    if (shortPass())
        arguments.push_back(once);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    return !benchmark::ReportUnrecognizedArguments(count, arguments.data());
}

// Runs the benchmarks the command line names through `reporter`.
inline void run(CheckingReporter& reporter) { benchmark::RunSpecifiedBenchmarks(&reporter); }
inline void run()
{
    CheckingReporter reporter;
    run(reporter);
}

// The program's exit status: 1 when a benchmark stopped with an error or, in
// the short pass, when the sides of a measure computed different results or
// a measure's result came from one side only.
inline int finish()
{
    auto& failures = detail::failures();
    auto& differences = detail::differences();
    for (const auto& [key, result] : detail::results())
        if (shortPass() && result.sides < 2)
            differences.push_back("só um dos lados deu o resultado de \"" + key + "\"");
    for (const std::string& failure : failures)
        std::fprintf(stderr, "%s\n", failure.c_str());
    for (const std::string& difference : differences)
        std::fprintf(stderr, "%s%s\n", shortPass() ? "" : "aviso: ", difference.c_str());
    std::fflush(nullptr);
    return failures.empty() && (differences.empty() || !shortPass()) ? 0 : 1;
}

// The whole main of a program that needs nothing around its benchmarks.
inline int runAll(int argc, char** argv)
{
    if (!initialize(argc, argv))
        return 1;
    run();
    benchmark::Shutdown();
    return finish();
}

} // namespace kv::bench
