#!/usr/bin/env python3
"""Writes runtime/soft_logarithm_tables.h, the reduction tables of SoftExtended's logarithm.

Run by hand after changing a table's layout: tools/soft_logarithm_tables.py >
runtime/soft_logarithm_tables.h (needs python3-mpmath). The layout is described in
runtime/soft_logarithm.cpp."""
from mpmath import mp, mpf, log, nint

mp.prec = 400


def fixed(value):
    """value * 2^128 rounded to nearest, as a two's-complement 128-bit pattern."""
    return int(nint(value * mpf(2) ** 128)) % (1 << 128)


def halves(pattern):
    return "0x%016X, 0x%016X" % (pattern >> 64, pattern & ((1 << 64) - 1))


def entries(factors, scale_bits):
    for factor in factors:
        yield "    {%d, %s}," % (factor, halves(fixed(-log(mpf(factor) / 2 ** scale_bits))))


# Step 1: m in [3/4, 3/2) rounded to j/256, factor 2^24 / j (16 fraction bits).
step1 = [(2 ** 24 * 2 + j) // (2 * j) for j in range(192, 385)]
# Step 2: 1 + r in [1 - 2^-8.5, 1 + 2^-8.5] rounded to 1 + j 2^-16, factor 2^40 / (2^16 + j)
# (24 fraction bits).
step2 = [(2 ** 40 * 2 + 2 ** 16 + j) // (2 * (2 ** 16 + j)) for j in range(-172, 173)]

print("// The reduction factors of SoftExtended's logarithm and their negated logarithms, written")
print("// by tools/soft_logarithm_tables.py.")
print("#pragma once")
print()
print("#include <cstdint>")
print()
print("namespace runtime::soft_logarithm {")
print()
print("// A factor c and -ln c as a two's-complement fixed-point number with 128 fraction bits,")
print("// rounded to nearest.")
print("struct Reduction {")
print("  uint32_t factor;")
print("  uint64_t minus_ln_high;")
print("  uint64_t minus_ln_low;")
print("};")
print()
print("// ln 2 with 128 fraction bits, rounded to nearest.")
print("constexpr uint64_t Ln2High = 0x%016X, Ln2Low = 0x%016X;" % (fixed(log(2)) >> 64,
                                                                   fixed(log(2)) & (2**64 - 1)))
print()
print("// Factor 2^24 / j with 16 fraction bits for m near j / 256, j = 192..384.")
print("constexpr Reduction First[] = {")
print("\n".join(entries(step1, 16)))
print("};")
print()
print("// Factor 2^40 / (2^16 + j) with 24 fraction bits for 1 + r near 1 + j 2^-16,")
print("// j = -172..172.")
print("constexpr Reduction Second[] = {")
print("\n".join(entries(step2, 24)))
print("};")
print()
print("}  // namespace runtime::soft_logarithm")
