// A program run as a user's command runs, from its start to its end, and the median that
// the whole-process comparisons report.
#pragma once

#include <vector>

namespace benchmark_support {

struct WholeRun {
  bool ok = false;   // it started and exited with 0
  double ms = 0;     // from the start to the end
  long peak_kb = 0;  // its peak resident memory
};

// Runs the program, with no arguments, to its end, its standard output into the file
// `output`.
WholeRun RunToEnd(const char* program, const char* output);

// The middle value; of an even count, the upper of the two.
double Median(std::vector<double> values);

}  // namespace benchmark_support
