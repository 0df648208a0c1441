// Checks runtime::Ln on every argument varhist can pass it: each positive float up to 1 (a
// stored sample) and each k * 2^-32 for k = 1..2^32 (a draw). The x87's must equal the C
// library's logl bit for bit; SoftExtended's must equal libquadmath's binary128 logq rounded
// to 64 bits, the exact logarithm's rounding, or either neighbour where logq lies within a
// unit of its last place of a rounding boundary and cannot tell (those are counted), where
// SoftExtended is built. Runs one
// thread per processor it may use (taskset limits them), with the program's floating-point
// traps. Prints the mismatches and the time taken; exits 1 on any mismatch.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

#include "runtime/extended_math.h"
#include "runtime/float_faults.h"
#ifdef CHECK_SOFT_EXTENDED
#include "fixtures/soft_logarithm_reference.h"
#include "fixtures/x87_reference.h"
#endif

namespace {

constexpr uint64_t ChunkSize = uint64_t{1} << 22;  // arguments handed to a thread at a time
constexpr int ShownMismatches = 10;

// The 80 bits of an extended value, without the padding that follows them in memory.
bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// Argument i of a set, for i = 1..count.
struct ArgumentSet {
  const char* name;
  uint64_t count;
  long double (*argument)(uint64_t i);
};

// Float bit patterns 1..0x3F800000 are the positive floats in order, up to 1.0f.
long double FloatArgument(uint64_t i) { return std::bit_cast<float>(static_cast<uint32_t>(i)); }
long double DrawArgument(uint64_t k) { return static_cast<long double>(k) * 0x1p-32L; }

const ArgumentSet Sets[] = {
    {"floats in (0, 1]", std::bit_cast<uint32_t>(1.0f), FloatArgument},
    {"k * 2^-32, k = 1..2^32", uint64_t{1} << 32, DrawArgument},
};

struct Tally {
  std::atomic<uint64_t> next{1};
  std::atomic<uint64_t> mismatches{0};
  std::atomic<uint64_t> soft_mismatches{0};
  std::atomic<uint64_t> undecided{0};
  std::mutex shown_lock;
  int shown = 0;
};

void Show(Tally& tally, long double x) {
  std::lock_guard<std::mutex> hold(tally.shown_lock);
  if (tally.shown++ >= ShownMismatches) return;
  std::printf("  mismatch at %La: Ln %La, logl %La\n", x, runtime::Ln(x), logl(x));
}

#ifdef CHECK_SOFT_EXTENDED
// SoftExtended's logarithm of x against logq's.
void CheckSoft(Tally& tally, long double x, uint64_t& mismatches, uint64_t& undecided) {
  auto expected = testing_support::ReferenceLogarithm(testing_support::Soft(x));
  if (expected.undecided) ++undecided;
  runtime::SoftExtended::Bits ln = runtime::Ln(testing_support::Soft(x)).bits();
  if (expected.Accepts(runtime::SoftExtended(ln))) return;
  ++mismatches;
  std::lock_guard<std::mutex> hold(tally.shown_lock);
  if (tally.shown++ >= ShownMismatches) return;
  std::printf("  SoftExtended mismatch at %La: Ln %04x:%016llx, logq %04x:%016llx\n", x,
              ln.sign_exponent, static_cast<unsigned long long>(ln.significand),
              expected.nearest.bits().sign_exponent,
              static_cast<unsigned long long>(expected.nearest.bits().significand));
}
#endif

// Takes chunks of the set until none is left.
void CheckChunks(const ArgumentSet& set, Tally& tally) {
  runtime::TrapFloatFaults();  // this thread's unit as the program runs it
  for (;;) {
    uint64_t first = tally.next.fetch_add(ChunkSize);
    if (first > set.count) return;
    uint64_t last = std::min(set.count, first + ChunkSize - 1);
    uint64_t mismatches = 0, soft_mismatches = 0, undecided = 0;
    for (uint64_t i = first; i <= last; ++i) {
      long double x = set.argument(i);
      if (!SameBits(runtime::Ln(x), logl(x))) {
        ++mismatches;
        Show(tally, x);
      }
#ifdef CHECK_SOFT_EXTENDED
      CheckSoft(tally, x, soft_mismatches, undecided);
#endif
    }
    tally.mismatches += mismatches;
    tally.soft_mismatches += soft_mismatches;
    tally.undecided += undecided;
  }
}

uint64_t CheckSet(const ArgumentSet& set, unsigned threads) {
  auto start = std::chrono::steady_clock::now();
  Tally tally;
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) workers.emplace_back([&] { CheckChunks(set, tally); });
  for (std::thread& worker : workers) worker.join();
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%s: %llu arguments, %llu mismatches with logl, %llu of SoftExtended with logq "
              "(%llu undecided by logq), %.1f s\n",
              set.name, static_cast<unsigned long long>(set.count),
              static_cast<unsigned long long>(tally.mismatches.load()),
              static_cast<unsigned long long>(tally.soft_mismatches.load()),
              static_cast<unsigned long long>(tally.undecided.load()), took.count());
  return tally.mismatches + tally.soft_mismatches;
}

}  // namespace

int main() {
  cpu_set_t usable;
  sched_getaffinity(0, sizeof usable, &usable);
  unsigned threads = std::max(1, CPU_COUNT(&usable));
  std::printf("%u threads\n", threads);
  auto start = std::chrono::steady_clock::now();
  uint64_t mismatches = 0;
  for (const ArgumentSet& set : Sets) mismatches += CheckSet(set, threads);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("all: %llu mismatches, %.1f s\n", static_cast<unsigned long long>(mismatches),
              took.count());
  return mismatches == 0 ? 0 : 1;
}
