// The phases after the uniform one: counts that add up, the samples' ranges and exact
// values, the x87's samples on every target.
#include <bit>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "runtime/clock.h"
#include "tests/support/fnv1a.h"
#include "tests/varhist/varhist_rig.h"
#include "varhist/derived_phases.h"
#include "varhist/fill_uniform.h"

namespace {

using testing_support::VarhistRig;
using varhist::BinCount;
using varhist::ErlangOrder;
using varhist::SampleCount;
using varhist::VarhistState;

const uint32_t Seeds[] = {1, 0x12345678, 0xFFFFFFFF, 0x2A3B0E17};

int Total(const VarhistState& state) {
  int total = 0;
  for (int16_t bin = 1; bin <= BinCount; ++bin) total += state.Histogram[bin];
  return total;
}

float Largest(const varhist::SampleArray& samples) {
  float largest = 0;
  for (int16_t i = 1; i <= SampleCount; ++i) largest = std::fmax(largest, samples[i]);
  return largest;
}

// Graphics started with an Enter for each of the first `keys` charts shown, and the uniform
// phase run: where every derived phase starts.
void ThroughTheUniformPhase(VarhistRig& rig, size_t keys) {
  rig.device.key_per_show.assign(keys, 13);
  rig.StartGraphics();
  varhist::FillUniform(rig.state, rig.generator);
}

class PhasesTest : public testing::TestWithParam<uint32_t> {};

TEST_P(PhasesTest, EveryPhaseCountsAllSamplesAndSpansTheBins) {
  VarhistRig rig(GetParam());
  ThroughTheUniformPhase(rig, 4);
  EXPECT_EQ(Total(rig.state), SampleCount);

  void (*const derived[])(VarhistState&, varhist::StepServices&) = {
      varhist::DeriveExponential, varhist::DeriveErlang, varhist::DeriveHyperexponential};
  for (auto phase : derived) {
    phase(rig.state, rig.services);
    EXPECT_EQ(Total(rig.state), SampleCount);
    EXPECT_EQ(rig.state.MaxSample, Largest(rig.state.DerivedSamples));
    EXPECT_GE(rig.state.Histogram[50], 1) << "the largest sample belongs to the last bin";
  }
  EXPECT_EQ(rig.generator.Count(), SampleCount + ErlangOrder * SampleCount);
}

TEST_P(PhasesTest, NoHyperexponentialSampleLiesBetweenTheBranches) {
  VarhistRig rig(GetParam());
  ThroughTheUniformPhase(rig, 1);
  varhist::DeriveHyperexponential(rig.state, rig.services);
  int first_branch = 0;
  for (int16_t i = 1; i <= SampleCount; ++i) {
    float sample = rig.state.DerivedSamples[i];
    EXPECT_FALSE(sample > 41.0048f && sample < 322.830f) << sample;
    if (sample > 322.830f) ++first_branch;
  }
  EXPECT_GT(first_branch, 400);  // about 11.3 % of 5000
  EXPECT_LT(first_branch, 740);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PhasesTest, testing::ValuesIn(Seeds));

// The stored samples and the counts of one phase, folded into 64 bits.
uint64_t Fingerprint(const VarhistState& state, const varhist::SampleArray& samples) {
  testing_support::Fnv1a hash;
  for (int16_t i = 1; i <= SampleCount; ++i) hash.Add(std::bit_cast<uint32_t>(samples[i]));
  for (int16_t bin = 1; bin <= BinCount; ++bin) {
    hash.Add(static_cast<uint16_t>(state.Histogram[bin]));
  }
  return hash.Hash();
}

struct RecordedRun {
  runtime::TimeOfDay time;
  uint64_t uniform, exponential, erlang, hyperexponential;
};

TEST(PhasesTest, EveryTargetStoresTheSamplesAndCountsOfTheX87) {
  // Golden values, recorded on the x87: each is the Fingerprint above of one phase, printed
  // by this test in an x86-64 build and written in here. A build without the x87 must store
  // every sample bit for bit alike. They change only with a stored sample or count, or with
  // the fingerprint; never record them anew to let a change pass.
  const RecordedRun runs[] = {
      {{0, 0, 0, 0}, 0x99550a4bb2a499ca, 0xfb9843eb6df91273,
       0xa97916e78332bde2, 0x14bec657d716606d},
      {{1, 7, 13, 37}, 0x5f1c182167fbf55e, 0xec15f220a2686bc3,
       0x0270348756bc4379, 0x224110359a8d02fd},
      {{17, 59, 41, 69}, 0x45af929bcc5c0f86, 0x91950c9bf7526257,
       0x9063ea41b0a5f24b, 0xc39e807633d5da77},
  };
  for (const RecordedRun& run : runs) {
    VarhistRig rig(runtime::SeedFromTime(run.time));
    ThroughTheUniformPhase(rig, 3);
    EXPECT_EQ(Fingerprint(rig.state, rig.state.UniformSamples), run.uniform) << run.time.hour;
    varhist::DeriveExponential(rig.state, rig.services);
    EXPECT_EQ(Fingerprint(rig.state, rig.state.DerivedSamples), run.exponential) << run.time.hour;
    varhist::DeriveErlang(rig.state, rig.services);
    EXPECT_EQ(Fingerprint(rig.state, rig.state.DerivedSamples), run.erlang) << run.time.hour;
    varhist::DeriveHyperexponential(rig.state, rig.services);
    EXPECT_EQ(Fingerprint(rig.state, rig.state.DerivedSamples), run.hyperexponential)
        << run.time.hour;
  }
}

TEST(DeriveExponentialTest, OnlyAGreaterSampleReplacesTheLargest) {
  // u = 1 gives the sample -0, which does not replace the start value 0.0; the one u of
  // 0.5 gives the largest sample, which divides to 50 or just above and is counted last.
  VarhistRig rig;
  rig.device.key_per_show = {13};
  rig.StartGraphics();
  for (int16_t i = 1; i <= SampleCount; ++i) rig.state.UniformSamples[i] = 1.0f;
  rig.state.UniformSamples[2500] = 0.5f;
  varhist::DeriveExponential(rig.state, rig.services);
  EXPECT_EQ(rig.state.MaxSample, static_cast<float>(2 * std::log(2.0L)));
  EXPECT_TRUE(std::signbit(rig.state.DerivedSamples[1]));
  EXPECT_EQ(rig.state.Histogram[1], SampleCount - 1);
  EXPECT_EQ(rig.state.Histogram[50], 1);
}

std::string Printed(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

TEST(DeriveHyperexponentialTest, BranchValuesComeOutExactly) {
  VarhistRig rig;
  ThroughTheUniformPhase(rig, 2);
  varhist::DeriveHyperexponential(rig.state, rig.services);
  EXPECT_EQ(rig.state.PhaseParameter, 0.03);
  EXPECT_EQ(Printed(rig.state.BranchProbability), "0.11270166537925831");
  EXPECT_EQ(Printed(rig.state.BranchRate1), "0.0067620999227554985");
  EXPECT_EQ(Printed(rig.state.BranchRate2), "0.0532379000772445");
}

}  // namespace
