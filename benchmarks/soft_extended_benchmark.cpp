// SoftExtended's operations against the x87's on the same operands: values of the sizes
// varhist meets (uniform draws, their logarithms, rates, bin widths), one operation each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <type_traits>
#include <vector>

#include "fixtures/x87_reference.h"
#include "runtime/extended_math.h"
#include "runtime/soft_extended.h"

namespace {

using runtime::SoftExtended;

// Run sizes its result vector, its inner loop and its item count by this, so both operand vectors
// must hold exactly this many values.
constexpr int Operands = 4096;

template <typename T>
struct Pairs {
  std::vector<T> a, b;
};

// The static is built on the first call and then shared, and the fixed seed gives the same
// operands in every process.
const Pairs<long double>& LongDoublePairs() {
  static const Pairs<long double> pairs = [] {
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Pairs<long double> p;
    for (int i = 0; i < Operands; ++i) {
      // A draw from [0, 1) times a whole factor from 1 to 1000: 0.5 with a remainder of 249 gives
      // 0.5 * 250 = 125. It may be zero.
      p.a.push_back(static_cast<long double>(unit(random)) *
                    (1 + static_cast<int>(random() % 1000)));
      // The added 0.001 keeps the second operand above zero, as Divide and Logarithm need.
      p.b.push_back(static_cast<long double>(unit(random)) + 0.001L);
    }
    return p;
  }();
  return pairs;
}

std::vector<SoftExtended> Softly(const std::vector<long double>& values) {
  std::vector<SoftExtended> soft;
  for (long double x : values) soft.push_back(testing_support::Soft(x));
  return soft;
}

// The same operands as T.
template <typename T>
const Pairs<T>& OperandPairs() {
  if constexpr (std::is_same_v<T, long double>) {
    return LongDoublePairs();
  } else {
    // Made from the very values the x87 side uses, so both types' timings cover the same operands.
    static const Pairs<SoftExtended> soft{Softly(LongDoublePairs().a),
                                          Softly(LongDoublePairs().b)};
    return soft;
  }
}

long double Root(long double x) { return __builtin_sqrtl(x); }
SoftExtended Root(SoftExtended x) { return runtime::Sqrt(x); }

// One operation over all operands; the results are written out so none is dropped.
template <typename T, typename Result, typename Operation>
void Run(benchmark::State& state, Operation operation) {
  // Fetched before the timed loop, so that building the operands on first use is not measured.
  const std::vector<T>& a = OperandPairs<T>().a;
  const std::vector<T>& b = OperandPairs<T>().b;
  std::vector<Result> out(Operands);
  for (auto _ : state) {
    for (int i = 0; i < Operands; ++i) out[i] = operation(a[i], b[i]);
    // Handing over the pointer makes the buffer visible outside, and the clobber then counts as a
    // read of it; without the pair the compiler could drop the stores.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Counts single operations, not passes: 1000 iterations are 4,096,000 items.
  state.SetItemsProcessed(state.iterations() * Operands);
}

template <typename T>
void Add(benchmark::State& state) {
  Run<T, T>(state, [](T a, T b) { return a + b; });
}
template <typename T>
void Subtract(benchmark::State& state) {
  Run<T, T>(state, [](T a, T b) { return a - b; });
}
template <typename T>
void Multiply(benchmark::State& state) {
  Run<T, T>(state, [](T a, T b) { return a * b; });
}
template <typename T>
void Divide(benchmark::State& state) {
  Run<T, T>(state, [](T a, T b) { return a / b; });
}
template <typename T>
void SquareRoot(benchmark::State& state) {
  Run<T, T>(state, [](T a, T) { return Root(a); });
}
// Of the second operands, in (0.001, 1.001), about the draws.
template <typename T>
void Logarithm(benchmark::State& state) {
  // The first operands won't do here, since one of them may be zero, where the logarithm is not
  // finite.
  Run<T, T>(state, [](T, T b) { return runtime::Ln(b); });
}
template <typename T>
void StoreToFloat(benchmark::State& state) {
  Run<T, float>(state, [](T a, T) { return static_cast<float>(a); });
}
template <typename T>
void StoreToDouble(benchmark::State& state) {
  Run<T, double>(state, [](T a, T) { return static_cast<double>(a); });
}
template <typename T>
void StoreAndLoadFloat(benchmark::State& state) {
  Run<T, T>(state, [](T a, T) { return T(static_cast<float>(a)); });
}
template <typename T>
void TruncateToInt32(benchmark::State& state) {
  // The first operands stay within 0 to 1000, so the truncated value fits.
  Run<T, int32_t>(state, [](T a, T) { return static_cast<int32_t>(a); });
}
template <typename T>
void Less(benchmark::State& state) {
  // The result is a byte, not bool, because std::vector<bool> packs bits and has no data() for Run
  // to pass on.
  Run<T, uint8_t>(state, [](T a, T b) { return static_cast<uint8_t>(a < b); });
}

#define BOTH(operation)                       \
  BENCHMARK_TEMPLATE(operation, long double); \
  BENCHMARK_TEMPLATE(operation, SoftExtended)

BOTH(Add);
BOTH(Subtract);
BOTH(Multiply);
BOTH(Divide);
BOTH(SquareRoot);
BOTH(Logarithm);
BOTH(StoreToFloat);
BOTH(StoreToDouble);
BOTH(StoreAndLoadFloat);
BOTH(TruncateToInt32);
BOTH(Less);

}  // namespace

BENCHMARK_MAIN();
