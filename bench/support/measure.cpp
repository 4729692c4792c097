/*
 * Times two pieces of work and prints their ratio, or ends the process when a check fails. Compare
 * keeps the shortest time of each side and passes both to Report in milliseconds.
 */
#include "bench/support/measure.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace ostrivan::bench {

double SecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(const std::string& name, double ours, double yardstick, double goal, const std::string& unit) {
    const double ratio = ours / yardstick;
    // The 32-bit build's lines carry a mark of their own.
    const char* width = sizeof(void*) == 4 ? "_32" : "";
    std::printf("%s%s %.3f%s %.3f%s %.2f %.2f%s\n", name.c_str(), width, ours, unit.c_str(), yardstick, unit.c_str(),
                ratio, goal, ratio > goal ? " MISSED" : "");
    // Flushed at once, because _Exit in a later Require need not write out what stdout still
    // holds.
    std::fflush(stdout);
}

void Compare(const std::string& name, double goal, const std::function<void()>& ours,
             const std::function<void()>& yardstick, int rounds) {
    double bestOurs = std::numeric_limits<double>::max();
    double bestYardstick = bestOurs;
    for (int round = 0; round < rounds; ++round) {
        bestOurs = std::min(bestOurs, SecondsOf(ours));
        bestYardstick = std::min(bestYardstick, SecondsOf(yardstick));
    }
    Report(name, bestOurs * 1000, bestYardstick * 1000, goal, "ms");
}

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "benchmark failed: %s\n", what);
    // Runs no destructors, so a failed check cannot hang on joining a thread that is still
    // waiting.
    std::_Exit(EXIT_FAILURE);
}

}  // namespace ostrivan::bench
