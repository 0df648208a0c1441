/* What a headless varhist run must compute, and nothing else: the four phases from the clock's
   seed, their 50-bin counts, and the bar heights of a 640 x 480 chart, printed one chart a line.
   The yardstick the whole run is measured against: plain C, glibc's logl, no drawing, no files. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

#define SAMPLES 5000
#define BINS 50
#define ERLANG_ORDER 20
#define MAX_Y 479

static uint32_t seed;
static float uniform[SAMPLES], derived[SAMPLES];
static int counts[BINS + 1];

static long double Draw(void) {
  seed = seed * 134775813u + 1u;
  return ((long double)(int32_t)seed + 0x1p31L) * 0x1p-32L;
}

/* The seed from the local time of day, as varhist takes it. */
static void SeedFromClock(void) {
  struct timespec now;
  struct tm local;
  clock_gettime(CLOCK_REALTIME, &now);
  localtime_r(&now.tv_sec, &local);
  uint32_t low = (uint32_t)(local.tm_hour * 256 + local.tm_min) & 0xFFFF;
  uint32_t high = (uint32_t)(local.tm_sec * 256 + (int)(now.tv_nsec / 10000000)) & 0xFFFF;
  seed = high << 16 | low;
}

/* The bin width is stored as a double and each sample as a float; the quotient is not rounded. */
static void Count(const float* samples, double bin_width) {
  for (int bin = 1; bin <= BINS; ++bin) counts[bin] = 0;
  for (int i = 0; i < SAMPLES; ++i) {
    int k = (int)((long double)samples[i] / (long double)bin_width) + 1;
    if (k == BINS + 1) k = BINS;
    ++counts[k];
  }
}

static void PrintHeights(void) {
  int most = 0;
  for (int bin = 1; bin <= BINS; ++bin) {
    if (counts[bin] > most) most = counts[bin];
  }
  double scale = (long double)MAX_Y / ((long double)most * 1.5L);
  for (int bin = 1; bin <= BINS; ++bin) {
    printf(bin < BINS ? "%ld " : "%ld\n", lrintl((long double)counts[bin] * (long double)scale));
  }
}

/* The largest sample sets the bin width of a derived phase. */
static void CountDerived(void) {
  float most = 0.0f;
  for (int i = 0; i < SAMPLES; ++i) {
    if (derived[i] > most) most = derived[i];
  }
  Count(derived, (double)((long double)most / 50.0L));
  PrintHeights();
}

int main(void) {
  SeedFromClock();
  for (int i = 0; i < SAMPLES; ++i) uniform[i] = (float)Draw();
  Count(uniform, 0.02L);
  PrintHeights();

  double rate = 0.5f;
  for (int i = 0; i < SAMPLES; ++i) {
    derived[i] = (float)(-logl((long double)uniform[i]) / (long double)rate);
  }
  CountDerived();

  rate = 50000.0f;
  for (int i = 0; i < SAMPLES; ++i) {
    double sum = 0.0f;
    for (int r = 0; r < ERLANG_ORDER; ++r) sum = (double)(logl(Draw()) + (long double)sum);
    derived[i] = (float)(-(0.083L / (long double)rate) * (long double)sum);
  }
  CountDerived();

  rate = 0.03L;
  double branch = 0.5L - sqrtl(0.15L);
  double rate1 = (2.0L * (long double)branch) * (long double)rate;
  double rate2 = ((1.0L - (long double)branch) * 2.0L) * (long double)rate;
  for (int i = 0; i < SAMPLES; ++i) {
    long double u = uniform[i];
    double chosen = u < (long double)branch ? rate1 : rate2;
    derived[i] = (float)(-(1.0L / (long double)chosen) * logl(u));
  }
  CountDerived();
  return 0;
}
