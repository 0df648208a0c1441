// Floating-point faults as runtime errors.
//
// The unit's control and status registers are read and written here directly rather than
// through <cfenv>'s functions, which live in libm: a program needs no libm at run time.
#include "runtime/float_faults.h"

#include <cfenv>
#include <cstdint>

#include "runtime/exit_codes.h"
#include "runtime/signals.h"
#include "runtime/stop.h"

namespace runtime {
namespace {

constexpr int TrappedFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

#if defined(__x86_64__) || defined(__i386__)
// The x87's control word in the low 16 bits and, where the program computes with SSE, its
// MXCSR above them. A set bit masks a fault: its FE_ bit in the x87's word, 7 bits higher in
// MXCSR. Rounding is to nearest where the x87's bits 10-11 and MXCSR's bits 13-14 are clear.
constexpr uint64_t Masks(int faults) {
  return static_cast<uint64_t>(faults) | static_cast<uint64_t>(faults) << (16 + 7);
}
constexpr uint64_t RoundingBits = 0xC00 | uint64_t{0x6000} << 16;

uint64_t Trapping(uint64_t control, int faults) { return control & ~Masks(faults); }
uint64_t Untrapped(uint64_t control) { return control | Masks(FE_ALL_EXCEPT); }
uint64_t ToNearest(uint64_t control) { return control & ~RoundingBits; }

uint64_t ReadControl() {
  uint16_t x87;
  asm volatile("fnstcw %0" : "=m"(x87));
  uint64_t control = x87;
#ifdef __SSE__
  uint32_t sse;
  asm volatile("stmxcsr %0" : "=m"(sse));
  control |= uint64_t{sse} << 16;
#endif
  return control;
}

void WriteControl(uint64_t control) {
  auto x87 = static_cast<uint16_t>(control);
  asm volatile("fldcw %0" : : "m"(x87));
#ifdef __SSE__
  auto sse = static_cast<uint32_t>(control >> 16);
  asm volatile("ldmxcsr %0" : : "m"(sse));
#endif
}

void ClearFlags() {
  asm volatile("fnclex");
#ifdef __SSE__
  uint32_t sse;
  asm volatile("stmxcsr %0" : "=m"(sse));
  sse &= ~static_cast<uint32_t>(FE_ALL_EXCEPT);
  asm volatile("ldmxcsr %0" : : "m"(sse));
#endif
}
#elif defined(__aarch64__) || defined(__arm__)
// A set bit enables a fault's trap, at its FE_ bit 8 higher (a processor without the traps,
// as most 32-bit VFP units are, keeps the bits clear); rounding is to nearest where bits
// 22-23 are clear. aarch64 keeps these in FPCR and the flags, at the FE_ bits, in FPSR;
// 32-bit ARM keeps both in FPSCR.
uint64_t Trapping(uint64_t control, int faults) {
  return control | static_cast<uint64_t>(faults) << 8;
}
uint64_t Untrapped(uint64_t control) {
  return control & ~(static_cast<uint64_t>(FE_ALL_EXCEPT) << 8);
}
uint64_t ToNearest(uint64_t control) { return control & ~(uint64_t{3} << 22); }

#if defined(__aarch64__)
uint64_t ReadControl() {
  uint64_t control;
  asm volatile("mrs %0, fpcr" : "=r"(control));
  return control;
}

void WriteControl(uint64_t control) { asm volatile("msr fpcr, %0" : : "r"(control)); }

void ClearFlags() {
  uint64_t status;
  asm volatile("mrs %0, fpsr" : "=r"(status));
  status &= ~static_cast<uint64_t>(FE_ALL_EXCEPT);
  asm volatile("msr fpsr, %0" : : "r"(status));
}
#else
uint64_t ReadControl() {
  uint32_t control;
  asm volatile("vmrs %0, fpscr" : "=r"(control));
  return control;
}

void WriteControl(uint64_t control) {
  asm volatile("vmsr fpscr, %0" : : "r"(static_cast<uint32_t>(control)));
}

void ClearFlags() { WriteControl(ReadControl() & ~static_cast<uint64_t>(FE_ALL_EXCEPT)); }
#endif
#elif defined(__s390x__)
// The FPC: a set bit enables a fault's trap at its FE_ bit 24 higher; the flags lie 16
// higher, and those of the last trapped fault (the data exception code) 8 higher; rounding
// is to nearest where bits 0-2 are clear.
uint64_t Trapping(uint64_t control, int faults) {
  return control | static_cast<uint64_t>(faults) << 24;
}
uint64_t Untrapped(uint64_t control) {
  return control & ~(static_cast<uint64_t>(FE_ALL_EXCEPT) << 24);
}
uint64_t ToNearest(uint64_t control) { return control & ~uint64_t{7}; }

uint64_t ReadControl() {
  uint32_t control;
  asm volatile("efpc %0" : "=d"(control));
  return control;
}

void WriteControl(uint64_t control) {
  asm volatile("sfpc %0" : : "d"(static_cast<uint32_t>(control)));
}

void ClearFlags() {
  const auto flags = static_cast<uint64_t>(FE_ALL_EXCEPT);
  WriteControl(ReadControl() & ~(flags << 16 | flags << 8));
}
#else
#error "the floating-point unit's registers are known for x86, ARM and s390x only"
#endif

void OnFloatFault(int, siginfo_t* info, void*) {
  // The handler starts with a fresh floating-point state, but a hook must not fault again.
  WriteControl(Untrapped(ReadControl()));
  int number = FloatInvalid;
  if (info->si_code == FPE_FLTDIV || info->si_code == FPE_INTDIV) number = FloatDivisionByZero;
  if (info->si_code == FPE_FLTOVF) number = FloatOverflow;
  RuntimeError(number, LocationOf(info->si_addr));
}

}  // namespace

void TrapFloatFaults() {
  HandleSignal(SIGFPE, OnFloatFault);
  ClearFlags();  // first: a flag of a fault about to be trapped would trap at once
  WriteControl(Trapping(ToNearest(ReadControl()), TrappedFaults));
}

FloatTrapsOff::FloatTrapsOff() : saved_(ReadControl()) { WriteControl(Untrapped(saved_)); }

FloatTrapsOff::~FloatTrapsOff() {
  ClearFlags();  // what the library raised is none of the program's faults
  WriteControl(saved_);
}

}  // namespace runtime
