// Measures a hot path against its yardstick and prints the line `name ours yardstick ratio goal`.
#pragma once

#include <functional>
#include <string>

namespace ostrivan::bench {

double SecondsOf(const std::function<void()>& work);

// For figures that the benchmark worked out itself. A missed goal is marked, but fails nothing.
void Report(const std::string& name, double ours, double yardstick, double goal, const std::string& unit);

// Runs the two sides in turn and reports the best time of each, which is the one least disturbed by other work.
void Compare(const std::string& name, double goal, const std::function<void()>& ours,
             const std::function<void()>& yardstick, int rounds = 5);

// Ends the benchmark unless the measured work did what it should: a fast failure is no result.
void Require(bool condition, const char* what);

}  // namespace ostrivan::bench
