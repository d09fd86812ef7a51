#include "economy/BigInteger.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace brikora {

namespace {

using Limb = unsigned long long;
__extension__ typedef unsigned __int128 Wide;

constexpr Limb kTen19 = 10'000'000'000'000'000'000ULL;
constexpr std::size_t kChunkDigits = 19;
constexpr std::uint32_t kStackLimbs = 64;
// Up to this many quotient limbs, one hardware division per limb is cheaper than preparing a
// reciprocal first.
constexpr std::uint32_t kHardwareDivisionLimbs = 3;

constexpr Limb Low(Wide value) { return static_cast<Limb>(value); }
constexpr Limb High(Wide value) { return static_cast<Limb>(value >> 64); }

// <high, low> / divisor for high < divisor.
inline Limb DivideWide(Limb high, Limb low, Limb divisor, Limb& remainder) {
#if defined(__x86_64__)
  Limb quotient;
  __asm__("divq %[divisor]"
          : "=a"(quotient), "=d"(remainder)
          : "0"(low), "1"(high), [divisor] "rm"(divisor)
          : "cc");
  return quotient;
#else
  const Wide dividend = (static_cast<Wide>(high) << 64) | low;
  remainder = static_cast<Limb>(dividend % divisor);
  return static_cast<Limb>(dividend / divisor);
#endif
}

// A single-limb divisor prepared for division by multiplication (Moller and Granlund, "Improved
// division by invariant integers"): `normalized` has its top bit set, `inverse` is
// floor((2^128 - 1) / normalized) - 2^64.
struct LimbDivisor {
  Limb normalized;
  Limb inverse;
  int shift;
};

constexpr Limb Reciprocal(Limb normalized) {
  if (std::is_constant_evaluated()) {
    return static_cast<Limb>(((static_cast<Wide>(~normalized) << 64) | ~Limb{0}) / normalized);
  }
  Limb rest = 0;
  return DivideWide(~normalized, ~Limb{0}, normalized, rest);
}

constexpr LimbDivisor MakeDivisor(Limb divisor) {
  const int shift = std::countl_zero(divisor);
  const Limb normalized = divisor << shift;
  return {normalized, Reciprocal(normalized), shift};
}

constexpr LimbDivisor kTen19Divisor = MakeDivisor(kTen19);
constexpr LimbDivisor kHundredDivisor = MakeDivisor(100);

// Divides <high, low> by a normalized divisor; high must be below it.
[[gnu::always_inline]] inline Limb Divide2By1(Limb high, Limb low, Limb divisor, Limb inverse,
                                              Limb& remainder) {
  Wide q = static_cast<Wide>(inverse) * high;
  q += (static_cast<Wide>(high) << 64) | low;
  Limb quotient = High(q) + 1;
  Limb rest = low - quotient * divisor;
  if (rest > Low(q)) {
    --quotient;
    rest += divisor;
  }
  if (rest >= divisor) [[unlikely]] {
    ++quotient;
    rest -= divisor;
  }
  remainder = rest;
  return quotient;
}

// quotient = a / divisor over n >= 1 limbs, returning the remainder; quotient may be a itself.
Limb DivRemLimb(Limb* quotient, const Limb* a, std::uint32_t n, const LimbDivisor& divisor) {
  Limb rest = 0;
  if (divisor.shift == 0) {
    for (std::uint32_t i = n; i-- > 0;) {
      quotient[i] = Divide2By1(rest, a[i], divisor.normalized, divisor.inverse, rest);
    }
    return rest;
  }
  const int shift = divisor.shift;
  rest = a[n - 1] >> (64 - shift);
  for (std::uint32_t i = n; i-- > 0;) {
    const Limb low = (a[i] << shift) | (i > 0 ? a[i - 1] >> (64 - shift) : 0);
    quotient[i] = Divide2By1(rest, low, divisor.normalized, divisor.inverse, rest);
  }
  return rest >> shift;
}

Limb DivRemLimb(Limb* quotient, const Limb* a, std::uint32_t n, Limb divisor) {
  if (n <= kHardwareDivisionLimbs) {
    // A top limb below the divisor gives a zero quotient limb: no division for it.
    Limb rest = 0;
    for (std::uint32_t i = n; i-- > 0;) quotient[i] = DivideWide(rest, a[i], divisor, rest);
    return rest;
  }
  // The game divides by 100 far more often than by anything else.
  return DivRemLimb(quotient, a, n, divisor == 100 ? kHundredDivisor : MakeDivisor(divisor));
}

// Add and subtract with carry: on x86-64 the intrinsics keep the carry in the flags register.
[[gnu::always_inline]] inline unsigned char AddCarry(unsigned char carry, Limb a, Limb b, Limb* out) {
#if defined(__x86_64__)
  return _addcarry_u64(carry, a, b, out);
#else
  const Wide sum = static_cast<Wide>(a) + b + carry;
  *out = Low(sum);
  return static_cast<unsigned char>(High(sum));
#endif
}

[[gnu::always_inline]] inline unsigned char SubBorrow(unsigned char borrow, Limb a, Limb b, Limb* out) {
#if defined(__x86_64__)
  return _subborrow_u64(borrow, a, b, out);
#else
  const Limb difference = a - b;
  *out = difference - borrow;
  return static_cast<unsigned char>((a < b) | (difference < borrow));
#endif
}

// result = a + b with na >= nb; result may alias either operand and needs na + 1 limbs.
// Returns the size of the sum.
[[gnu::always_inline]] inline std::uint32_t AddMagnitudes(Limb* result, const Limb* a, std::uint32_t na,
                                                          const Limb* b, std::uint32_t nb) {
  unsigned char carry = 0;
  std::uint32_t i = 0;
  for (; i + 4 <= nb; i += 4) {
    carry = AddCarry(carry, a[i], b[i], &result[i]);
    carry = AddCarry(carry, a[i + 1], b[i + 1], &result[i + 1]);
    carry = AddCarry(carry, a[i + 2], b[i + 2], &result[i + 2]);
    carry = AddCarry(carry, a[i + 3], b[i + 3], &result[i + 3]);
  }
  for (; i < nb; ++i) carry = AddCarry(carry, a[i], b[i], &result[i]);
  for (; i < na && carry != 0; ++i) {
    result[i] = a[i] + 1;
    carry = result[i] == 0 ? 1 : 0;
  }
  if (result != a) {
    for (; i < na; ++i) result[i] = a[i];
  }
  if (carry != 0) {
    result[na] = 1;
    return na + 1;
  }
  return na;
}

// result = a - b with a >= b in magnitude; result may alias either operand and needs na limbs.
// Returns the size of the difference without leading zero limbs.
[[gnu::always_inline]] inline std::uint32_t SubtractMagnitudes(Limb* result, const Limb* a, std::uint32_t na,
                                                               const Limb* b, std::uint32_t nb) {
  unsigned char borrow = 0;
  std::uint32_t i = 0;
  for (; i + 4 <= nb; i += 4) {
    borrow = SubBorrow(borrow, a[i], b[i], &result[i]);
    borrow = SubBorrow(borrow, a[i + 1], b[i + 1], &result[i + 1]);
    borrow = SubBorrow(borrow, a[i + 2], b[i + 2], &result[i + 2]);
    borrow = SubBorrow(borrow, a[i + 3], b[i + 3], &result[i + 3]);
  }
  for (; i < nb; ++i) borrow = SubBorrow(borrow, a[i], b[i], &result[i]);
  for (; i < na && borrow != 0; ++i) {
    const Limb x = a[i];
    result[i] = x - 1;
    borrow = x == 0 ? 1 : 0;
  }
  if (result != a) {
    for (; i < na; ++i) result[i] = a[i];
  }
  std::uint32_t size = na;
  while (size > 0 && result[size - 1] == 0) --size;
  return size;
}

int CompareLimbs(const Limb* a, std::uint32_t na, const Limb* b, std::uint32_t nb) {
  if (na != nb) return na < nb ? -1 : 1;
  for (std::uint32_t i = na; i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

template <std::uint32_t kWidth>
[[gnu::always_inline]] inline std::uint32_t UsedLimbs(const Limb* limbs) {
  std::uint32_t size = kWidth;
  while (size > 0 && limbs[size - 1] == 0) --size;
  return size;
}

#if defined(__x86_64__)
// r[0, n) += a[0, n) * b, returning the carry limb: four limbs at a time with mulx and two
// carry chains (adcx adds the row, adox the high halves), on processors that have them.
[[gnu::target("bmi2,adx")]] Limb AddMulRowAdx(Limb* r, const Limb* a, std::uint32_t n, Limb b) {
  Limb carry = 0;
  std::uint32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Limb lo0, hi0, lo1, hi1, lo2, hi2, lo3, hi3;  // NOLINT(cppcoreguidelines-init-variables): asm outputs
    __asm__(
        "xor %[lo0], %[lo0]\n\t"  // clears CF and OF
        "mulx 0(%[a]), %[lo0], %[hi0]\n\t"
        "mulx 8(%[a]), %[lo1], %[hi1]\n\t"
        "mulx 16(%[a]), %[lo2], %[hi2]\n\t"
        "mulx 24(%[a]), %[lo3], %[hi3]\n\t"
        "adcx 0(%[r]), %[lo0]\n\t"
        "adox %[c], %[lo0]\n\t"
        "adcx 8(%[r]), %[lo1]\n\t"
        "adox %[hi0], %[lo1]\n\t"
        "adcx 16(%[r]), %[lo2]\n\t"
        "adox %[hi1], %[lo2]\n\t"
        "adcx 24(%[r]), %[lo3]\n\t"
        "adox %[hi2], %[lo3]\n\t"
        "mov $0, %[c]\n\t"  // mov leaves the flags alone
        "adcx %[c], %[hi3]\n\t"
        "adox %[c], %[hi3]\n\t"
        "mov %[lo0], 0(%[r])\n\t"
        "mov %[lo1], 8(%[r])\n\t"
        "mov %[lo2], 16(%[r])\n\t"
        "mov %[lo3], 24(%[r])\n\t"
        : [lo0] "=&r"(lo0), [hi0] "=&r"(hi0), [lo1] "=&r"(lo1), [hi1] "=&r"(hi1), [lo2] "=&r"(lo2),
          [hi2] "=&r"(hi2), [lo3] "=&r"(lo3), [hi3] "=&r"(hi3), [c] "+&r"(carry)
        : [a] "r"(a + i), [r] "r"(r + i), "d"(b)
        : "cc", "memory");
    carry = hi3;
  }
  for (; i < n; ++i) {
    const Wide product = static_cast<Wide>(a[i]) * b + r[i] + carry;
    r[i] = Low(product);
    carry = High(product);
  }
  return carry;
}

bool HasAdx() {
  static const bool kHas = [] {
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
    constexpr unsigned kBmi2 = 1U << 8;
    constexpr unsigned kAdx = 1U << 19;
    return (ebx & kBmi2) != 0 && (ebx & kAdx) != 0;
  }();
  return kHas;
}
#endif

// result = a * b (schoolbook); result must not alias an operand and needs na + nb limbs.
void MultiplyMagnitudes(Limb* result, const Limb* a, std::uint32_t na, const Limb* b, std::uint32_t nb) {
#if defined(__x86_64__)
  if (na >= 8 && HasAdx()) {
    std::fill_n(result, na, Limb{0});
    for (std::uint32_t j = 0; j < nb; ++j) result[na + j] = AddMulRowAdx(result + j, a, na, b[j]);
    return;
  }
#endif
  Limb carry = 0;
  const Limb b0 = b[0];
  for (std::uint32_t i = 0; i < na; ++i) {
    const Wide product = static_cast<Wide>(a[i]) * b0 + carry;
    result[i] = Low(product);
    carry = High(product);
  }
  result[na] = carry;
  for (std::uint32_t j = 1; j < nb; ++j) {
    const Limb bj = b[j];
    Limb* row = result + j;
    carry = 0;
    for (std::uint32_t i = 0; i < na; ++i) {
      const Wide product = static_cast<Wide>(a[i]) * bj + row[i] + carry;
      row[i] = Low(product);
      carry = High(product);
    }
    row[na] = carry;
  }
}

// Fully unrolled schoolbook product of two kWidth-limb numbers into 2 * kWidth limbs.
template <std::uint32_t kWidth>
[[gnu::always_inline]] inline void MultiplyFixed(Limb* result, const Limb* x, const Limb* y) {
  Limb r[2 * kWidth] = {};
#pragma GCC unroll 8
  for (std::uint32_t i = 0; i < kWidth; ++i) {
    Limb carry = 0;
#pragma GCC unroll 8
    for (std::uint32_t j = 0; j < kWidth; ++j) {
      const Wide product = static_cast<Wide>(x[i]) * y[j] + r[i + j] + carry;
      r[i + j] = Low(product);
      carry = High(product);
    }
    r[i + kWidth] = carry;
  }
#pragma GCC unroll 16
  for (std::uint32_t k = 0; k < 2 * kWidth; ++k) result[k] = r[k];
}

// Scratch limbs for one operation: on the stack when small, otherwise on the heap.
class Scratch {
 public:
  explicit Scratch(std::size_t limbs) {
    if (limbs > kStackLimbs) {
      m_heap = std::make_unique_for_overwrite<Limb[]>(limbs);
      m_data = m_heap.get();
    }
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  Limb* Data() noexcept { return m_data; }

 private:
  Limb m_stack[kStackLimbs];
  std::unique_ptr<Limb[]> m_heap;
  Limb* m_data = m_stack;
};

// quotient = a / b (Knuth's algorithm D) for nb >= 2 and a >= b; quotient needs na - nb + 1
// limbs.
void DivideMagnitudes(Limb* quotient, const Limb* a, std::uint32_t na, const Limb* b, std::uint32_t nb) {
  Scratch scratch(static_cast<std::size_t>(na) + 1 + nb);
  Limb* u = scratch.Data();
  Limb* v = u + na + 1;

  const int shift = std::countl_zero(b[nb - 1]);
  if (shift == 0) {
    std::copy_n(b, nb, v);
    std::copy_n(a, na, u);
    u[na] = 0;
  } else {
    for (std::uint32_t i = nb - 1; i > 0; --i) v[i] = (b[i] << shift) | (b[i - 1] >> (64 - shift));
    v[0] = b[0] << shift;
    u[na] = a[na - 1] >> (64 - shift);
    for (std::uint32_t i = na - 1; i > 0; --i) u[i] = (a[i] << shift) | (a[i - 1] >> (64 - shift));
    u[0] = a[0] << shift;
  }

  const Limb d1 = v[nb - 1];
  const Limb d0 = v[nb - 2];
  const std::uint32_t quotientLimbs = na - nb + 1;
  const bool prepared = quotientLimbs > kHardwareDivisionLimbs;
  const Limb inverse = prepared ? Reciprocal(d1) : 0;

  for (std::uint32_t j = quotientLimbs; j-- > 0;) {
    Limb* window = u + j;
    const Limb u2 = window[nb];
    const Limb u1 = window[nb - 1];
    const Limb u0 = window[nb - 2];

    Limb estimate;
    Limb rest;
    bool restOverflow = false;
    if (u2 >= d1) [[unlikely]] {
      estimate = ~Limb{0};
      rest = u1 + d1;
      restOverflow = rest < u1;
    } else if (prepared) {
      estimate = Divide2By1(u2, u1, d1, inverse, rest);
    } else {
      estimate = DivideWide(u2, u1, d1, rest);
    }
    while (!restOverflow && static_cast<Wide>(estimate) * d0 > ((static_cast<Wide>(rest) << 64) | u0)) {
      --estimate;
      rest += d1;
      restOverflow = rest < d1;
    }

    Limb carry = 0;
    unsigned char borrow = 0;
    for (std::uint32_t i = 0; i < nb; ++i) {
      const Wide product = static_cast<Wide>(estimate) * v[i] + carry;
      carry = High(product);
      borrow = SubBorrow(borrow, window[i], Low(product), &window[i]);
    }
    borrow = SubBorrow(borrow, window[nb], carry, &window[nb]);

    if (borrow != 0) [[unlikely]] {
      --estimate;
      unsigned char addCarry = 0;
      for (std::uint32_t i = 0; i < nb; ++i) addCarry = AddCarry(addCarry, window[i], v[i], &window[i]);
      window[nb] += addCarry;
    }
    quotient[j] = estimate;
  }
}

// A two-limb divisor prepared for division by multiplication, three limbs by two at a time
// (Moller and Granlund, "Improved division by invariant integers"): <high, low> has its top bit
// set and inverse is floor((2^192 - 1) / <high, low>) - 2^64.
struct TwoLimbDivisor {
  Limb high;
  Limb low;
  Limb inverse;
};

TwoLimbDivisor MakeTwoLimbDivisor(Limb high, Limb low) {
  Limb v = Reciprocal(high);
  Limb p = high * v + low;
  if (p < low) {
    --v;
    if (p >= high) {
      --v;
      p -= high;
    }
    p -= high;
  }
  const Wide t = static_cast<Wide>(v) * low;
  p += High(t);
  if (p < High(t)) {
    --v;
    if (p > high || (p == high && Low(t) >= low)) --v;
  }
  return {high, low, v};
}

// <u2, u1, u0> / <d.high, d.low> for <u2, u1> below the divisor: the quotient limb, and the
// remainder in <r1, r0>.
[[gnu::always_inline]] inline Limb Divide3By2(Limb u2, Limb u1, Limb u0, const TwoLimbDivisor& d, Limb& r1,
                                              Limb& r0) {
  Wide q = static_cast<Wide>(d.inverse) * u2;
  q += (static_cast<Wide>(u2) << 64) | u1;
  Limb q1 = High(q);
  const Limb q0 = Low(q);
  const Limb rest1 = u1 - q1 * d.high;
  const Wide divisor = (static_cast<Wide>(d.high) << 64) | d.low;
  Wide rest = ((static_cast<Wide>(rest1) << 64) | u0) - static_cast<Wide>(d.low) * q1 - divisor;
  ++q1;
  if (High(rest) >= q0) {
    --q1;
    rest += divisor;
  }
  if (rest >= divisor) [[unlikely]] {
    ++q1;
    rest -= divisor;
  }
  r1 = High(rest);
  r0 = Low(rest);
  return q1;
}

// quotient = a / b for a two-limb b and na >= 2; quotient needs na - 1 limbs.
void DivideByTwoLimbs(Limb* quotient, const Limb* a, std::uint32_t na, const Limb* b) {
  const int shift = std::countl_zero(b[1]);
  auto shifted = [&](std::uint32_t i) {  // limb i of a << shift, for i <= na
    const Limb here = i < na ? a[i] : 0;
    if (shift == 0) return here;
    return (here << shift) | (i > 0 ? a[i - 1] >> (64 - shift) : 0);
  };
  const Limb high = shift == 0 ? b[1] : (b[1] << shift) | (b[0] >> (64 - shift));
  const TwoLimbDivisor d = MakeTwoLimbDivisor(high, b[0] << shift);
  Limb r1 = shifted(na);
  Limb r0 = shifted(na - 1);
  for (std::uint32_t j = na - 1; j-- > 0;) quotient[j] = Divide3By2(r1, r0, shifted(j), d, r1, r0);
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline void WritePair(char* out, std::uint32_t pair) {
  std::memcpy(out, kDigitPairs + std::size_t{2} * pair, 2);
}

inline void WriteFour(char* out, std::uint32_t value) {
  WritePair(out, value / 100);
  WritePair(out + 2, value % 100);
}

inline void WriteEight(char* out, std::uint32_t value) {
  WriteFour(out, value / 10000);
  WriteFour(out + 4, value % 10000);
}

// Writes exactly 19 digits, with leading zeros.
inline void WriteChunk(char* out, Limb chunk) {
  constexpr Limb kTen16 = 10'000'000'000'000'000ULL;
  constexpr Limb kTen8 = 100'000'000ULL;
  const auto high = static_cast<std::uint32_t>(chunk / kTen16);
  const Limb low = chunk % kTen16;
  out[0] = static_cast<char>('0' + high / 100);
  WritePair(out + 1, high % 100);
  WriteEight(out + 3, static_cast<std::uint32_t>(low / kTen8));
  WriteEight(out + 11, static_cast<std::uint32_t>(low % kTen8));
}

std::size_t CountDigits(Limb value) {
  std::size_t digits = 1;
  while (value >= 10000) {
    value /= 10000;
    digits += 4;
  }
  if (value >= 1000) return digits + 3;
  if (value >= 100) return digits + 2;
  if (value >= 10) return digits + 1;
  return digits;
}

// Writes the digits of value so that the last one lands just before `end`.
void WriteLimb(char* end, Limb value) {
  while (value >= 100) {
    end -= 2;
    WritePair(end, static_cast<std::uint32_t>(value % 100));
    value /= 100;
  }
  if (value >= 10) {
    WritePair(end - 2, static_cast<std::uint32_t>(value));
  } else {
    end[-1] = static_cast<char>('0' + value);
  }
}

// Splits a magnitude of at least two limbs into a leading limb and 19-digit chunks, least
// significant chunk first. Returns the chunk count; `chunks` needs ChunkCapacity(n) limbs.
std::size_t ToChunks(const Limb* magnitude, std::uint32_t n, Limb* chunks, Limb& leading) {
  Scratch scratch(n);
  Limb* work = scratch.Data();
  std::copy_n(magnitude, n, work);
  std::size_t count = 0;
  Limb top = 0;
  do {
    chunks[count++] = DivRemLimb(work, work, n, kTen19Divisor);
    top = work[0];
    if (work[n - 1] == 0) --n;
  } while (n > 1);
  leading = top;
  return count;
}

std::size_t ChunkCapacity(std::uint32_t n) { return static_cast<std::size_t>(n) + n / 64 + 2; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

[[noreturn]] void ThrowBadDigits(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string shown(text.substr(0, kShown));
  if (text.size() > kShown) shown += "...";
  throw std::out_of_range("digits: \"" + shown + "\" is not a decimal integer");
}

// Reads a run of at most 19 characters that must all be digits.
inline bool ReadChunk(const char* text, std::size_t length, Limb& value) {
  Limb result = 0;
  std::size_t i = 0;
  // Eight digits at a time: check them all at once, then fold pairs, quads and octets.
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ULL;
    constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
    // Every byte is 0x30..0x3F, and adding 6 keeps it below 0x40, so it is 0x30..0x39.
    if ((word & kHighNibbles) != kZeros || ((word + 0x0606060606060606ULL) & kHighNibbles) != kZeros) {
      return false;
    }
    const std::uint64_t digits = word - kZeros;
    if constexpr (std::endian::native == std::endian::little) {
      std::uint64_t pairs = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFULL;
      std::uint64_t quads = (pairs * 100 + (pairs >> 16)) & 0x0000FFFF0000FFFFULL;
      const std::uint64_t octet = (quads * 10000 + (quads >> 32)) & 0xFFFFFFFFULL;
      result = result * 100'000'000ULL + octet;
    } else {
      for (std::size_t k = 0; k < 8; ++k) result = result * 10 + (text[i + k] - '0');
    }
  }
  for (; i < length; ++i) {
    const auto digit = static_cast<unsigned>(static_cast<unsigned char>(text[i]) - '0');
    if (digit > 9) return false;
    result = result * 10 + digit;
  }
  value = result;
  return true;
}

// Long numbers. Past a few dozen limbs the schoolbook conversions cost the square of the length;
// these work by halves instead (Karatsuba products, a Newton reciprocal for Barrett division, and
// decimal text split at cached powers 10^(19 * 2^j)), so that a number of a million digits reads
// and prints in a fraction of a second.
using Limbs = std::vector<Limb>;

// Below this many limbs a product is schoolbook.
constexpr std::size_t kKaratsubaLimbs = 32;
// Numbers of at most this many limbs print and divide the schoolbook way.
constexpr std::size_t kShortPrintLimbs = 24;
// Texts of at most this many digits parse the schoolbook way.
constexpr std::size_t kShortParseDigits = kChunkDigits * 24;
// Reciprocals of at most this many limbs come from one schoolbook division.
constexpr std::size_t kShortReciprocalLimbs = 24;

void Trim(Limbs& value) {
  while (!value.empty() && value.back() == 0) value.pop_back();
}

// r[0, na) = a + b for na >= nb; returns the carry out.
Limb AddInto(Limb* r, const Limb* a, std::size_t na, const Limb* b, std::size_t nb) {
  unsigned char carry = 0;
  std::size_t i = 0;
  for (; i + 4 <= nb; i += 4) {
    carry = AddCarry(carry, a[i], b[i], &r[i]);
    carry = AddCarry(carry, a[i + 1], b[i + 1], &r[i + 1]);
    carry = AddCarry(carry, a[i + 2], b[i + 2], &r[i + 2]);
    carry = AddCarry(carry, a[i + 3], b[i + 3], &r[i + 3]);
  }
  for (; i < nb; ++i) carry = AddCarry(carry, a[i], b[i], &r[i]);
  for (; i < na; ++i) carry = AddCarry(carry, a[i], 0, &r[i]);
  return carry;
}

// r[0, nr) += a[0, na) for nr >= na; returns the carry out of r.
Limb Accumulate(Limb* r, std::size_t nr, const Limb* a, std::size_t na) {
  unsigned char carry = 0;
  std::size_t i = 0;
  for (; i + 4 <= na; i += 4) {
    carry = AddCarry(carry, r[i], a[i], &r[i]);
    carry = AddCarry(carry, r[i + 1], a[i + 1], &r[i + 1]);
    carry = AddCarry(carry, r[i + 2], a[i + 2], &r[i + 2]);
    carry = AddCarry(carry, r[i + 3], a[i + 3], &r[i + 3]);
  }
  for (; i < na; ++i) carry = AddCarry(carry, r[i], a[i], &r[i]);
  for (; i < nr && carry != 0; ++i) carry = AddCarry(carry, r[i], 0, &r[i]);
  return carry;
}

// r[0, nr) -= a[0, na) for nr >= na; returns the borrow out of r.
Limb Deduct(Limb* r, std::size_t nr, const Limb* a, std::size_t na) {
  unsigned char borrow = 0;
  std::size_t i = 0;
  for (; i + 4 <= na; i += 4) {
    borrow = SubBorrow(borrow, r[i], a[i], &r[i]);
    borrow = SubBorrow(borrow, r[i + 1], a[i + 1], &r[i + 1]);
    borrow = SubBorrow(borrow, r[i + 2], a[i + 2], &r[i + 2]);
    borrow = SubBorrow(borrow, r[i + 3], a[i + 3], &r[i + 3]);
  }
  for (; i < na; ++i) borrow = SubBorrow(borrow, r[i], a[i], &r[i]);
  for (; i < nr && borrow != 0; ++i) borrow = SubBorrow(borrow, r[i], 0, &r[i]);
  return borrow;
}

// Scratch limbs MultiplyKaratsuba needs for n-limb operands.
std::size_t KaratsubaScratch(std::size_t n) {
  std::size_t total = 0;
  while (n >= kKaratsubaLimbs) {
    const std::size_t h = n - n / 2;
    total += 4 * (h + 1);
    n = h + 1;
  }
  return total + 8;
}

void MultiplyAny(Limb* r, const Limb* a, std::size_t na, const Limb* b, std::size_t nb);

// r[0, 2n) = a * b for two n-limb numbers; r must not alias them; scratch has
// KaratsubaScratch(n) limbs.
void MultiplyKaratsuba(Limb* r, const Limb* a, const Limb* b, std::size_t n, Limb* scratch) {
  if (n < kKaratsubaLimbs) {
    MultiplyMagnitudes(r, a, static_cast<std::uint32_t>(n), b, static_cast<std::uint32_t>(n));
    return;
  }
  const std::size_t m = n / 2;
  const std::size_t h = n - m;
  MultiplyKaratsuba(r, a, b, m, scratch);                  // low halves into r[0, 2m)
  MultiplyKaratsuba(r + 2 * m, a + m, b + m, h, scratch);  // high halves into r[2m, 2n)
  Limb* sa = scratch;
  Limb* sb = sa + h + 1;
  Limb* middle = sb + h + 1;
  Limb* deeper = middle + 2 * (h + 1);
  sa[h] = AddInto(sa, a + m, h, a, m);
  sb[h] = AddInto(sb, b + m, h, b, m);
  const std::size_t size = 2 * (h + 1);
  if (sa[h] == 0 && sb[h] == 0) {
    MultiplyKaratsuba(middle, sa, sb, h, deeper);
    middle[2 * h] = 0;
    middle[2 * h + 1] = 0;
  } else {
    MultiplyKaratsuba(middle, sa, sb, h + 1, deeper);
  }
  // (a0 + a1)(b0 + b1) - a0 b0 - a1 b1 = a0 b1 + a1 b0, which is never negative.
  Deduct(middle, size, r, 2 * m);
  Deduct(middle, size, r + 2 * m, 2 * h);
  std::size_t used = size;
  while (used > 0 && middle[used - 1] == 0) --used;
  Accumulate(r + m, 2 * n - m, middle, used);
}

// r[0, na + nb) = a * b for na >= nb >= 1; r must not alias them.
void MultiplyAny(Limb* r, const Limb* a, std::size_t na, const Limb* b, std::size_t nb) {
  if (nb < kKaratsubaLimbs) {
    MultiplyMagnitudes(r, a, static_cast<std::uint32_t>(na), b, static_cast<std::uint32_t>(nb));
    return;
  }
  Limbs scratch(KaratsubaScratch(nb + 1));
  if (na == nb) {
    MultiplyKaratsuba(r, a, b, na, scratch.data());
    return;
  }
  // An unbalanced product: nb-limb slices of the longer operand, each a balanced product.
  std::fill_n(r, na + nb, Limb{0});
  Limbs piece(2 * nb);
  for (std::size_t offset = 0; offset < na; offset += nb) {
    const std::size_t slice = std::min(nb, na - offset);
    if (slice == nb) {
      MultiplyKaratsuba(piece.data(), a + offset, b, nb, scratch.data());
    } else {
      MultiplyAny(piece.data(), b, nb, a + offset, slice);
    }
    Accumulate(r + offset, na + nb - offset, piece.data(), slice + nb);
  }
}

Limbs Product(const Limb* a, std::size_t na, const Limb* b, std::size_t nb) {
  if (na == 0 || nb == 0) return {};
  Limbs result(na + nb);
  if (na >= nb) {
    MultiplyAny(result.data(), a, na, b, nb);
  } else {
    MultiplyAny(result.data(), b, nb, a, na);
  }
  Trim(result);
  return result;
}

Limbs Product(const Limbs& a, const Limbs& b) { return Product(a.data(), a.size(), b.data(), b.size()); }

int Compare(const Limbs& a, const Limbs& b) {
  return CompareLimbs(a.data(), static_cast<std::uint32_t>(a.size()), b.data(),
                      static_cast<std::uint32_t>(b.size()));
}

Limbs Shifted(const Limbs& value, std::size_t limbs) {
  if (value.empty()) return {};
  Limbs result(limbs, 0);
  result.insert(result.end(), value.begin(), value.end());
  return result;
}

Limbs ShiftedDown(const Limbs& value, std::size_t limbs) {
  if (value.size() <= limbs) return {};
  return Limbs(value.begin() + static_cast<std::ptrdiff_t>(limbs), value.end());
}

void Increment(Limbs& value) {
  value.push_back(0);
  const Limb one[1] = {1};
  Accumulate(value.data(), value.size(), one, 1);
  Trim(value);
}

// floor(B^(2k) / d), B = 2^64, for a divisor of exactly k limbs. One step of Newton's iteration
// from below on the reciprocal of the divisor's top half, then an exact correction: the result
// is exact whatever the error of the estimate, which only decides how many corrections run (in
// practice none to two).
Limbs ReciprocalOf(const Limb* d, std::size_t k) {
  if (k <= kShortReciprocalLimbs) {
    Limbs numerator(2 * k + 1, 0);
    numerator[2 * k] = 1;
    Limbs quotient(k + 2, 0);
    if (k == 1) {
      DivRemLimb(quotient.data(), numerator.data(), 3, d[0]);
    } else {
      DivideMagnitudes(quotient.data(), numerator.data(), static_cast<std::uint32_t>(2 * k + 1), d,
                       static_cast<std::uint32_t>(k));
    }
    Trim(quotient);
    return quotient;
  }
  // The top h limbs plus one bound d / B^(k - h) from above, so y B^(k - h) <= B^(2k) / d.
  const std::size_t h = (k + 5) / 2;
  const std::size_t shift = k - h;
  Limbs top(d + shift, d + k);
  Limbs y;
  const Limb one[1] = {1};
  if (Accumulate(top.data(), h, one, 1) != 0) {
    y.assign(h + 1, 0);  // the top limbs were all ones: 1 / B^h exactly
    y[h] = 1;
  } else {
    y = ReciprocalOf(top.data(), h);
  }
  // With x = y B^shift: B^(2k) - d x = B^shift e, e = B^(k + h) - d y >= 0, and the step
  // x e / B^(2k) is y e / B^(2h). Its low limbs are dropped first: e's lowest h - 2 limbs move the
  // step by less than one.
  const Limbs dy = Product(d, k, y.data(), y.size());
  Limbs e(k + h + 1, 0);
  e[k + h] = 1;
  Deduct(e.data(), e.size(), dy.data(), dy.size());
  Trim(e);
  const std::size_t dropped = h - 2;
  const Limbs step = ShiftedDown(Product(y, ShiftedDown(e, dropped)), 2 * h - dropped);
  Limbs x = Shifted(y, shift);
  x.resize(std::max(x.size(), step.size()) + 1, 0);
  Accumulate(x.data(), x.size(), step.data(), step.size());
  Trim(x);
  // Exact correction. The rest B^(2k) - d x = B^shift e - d step, then while it is >= d, x += 1.
  Limbs rest = Shifted(e, shift);
  const Limbs dStep = Product(d, k, step.data(), step.size());
  rest.resize(std::max(rest.size(), dStep.size()), 0);
  Deduct(rest.data(), rest.size(), dStep.data(), dStep.size());
  Trim(rest);
  while (CompareLimbs(rest.data(), static_cast<std::uint32_t>(rest.size()), d,
                      static_cast<std::uint32_t>(k)) >= 0) {
    Deduct(rest.data(), rest.size(), d, k);
    Trim(rest);
    Increment(x);
  }
  return x;
}

// A divisor of k limbs prepared for Barrett division of numbers below B^(2k).
struct LongDivisor {
  Limbs value;
  Limbs reciprocal;  // floor(B^(2k) / value)
};

LongDivisor PrepareDivisor(Limbs value) {
  Limbs reciprocal = ReciprocalOf(value.data(), value.size());
  return {std::move(value), std::move(reciprocal)};
}

// quotient, rest = x / d, x mod d for x < B^(2k) (Barrett, "Handbook of Applied Cryptography"
// 14.42): the estimate is at most two below the quotient.
void DivRem(const Limbs& x, const LongDivisor& d, Limbs& quotient, Limbs& rest) {
  const std::size_t k = d.value.size();
  if (Compare(x, d.value) < 0) {
    quotient.clear();
    rest = x;
    return;
  }
  const Limbs head(x.begin() + static_cast<std::ptrdiff_t>(k - 1), x.end());
  Limbs q = Product(head, d.reciprocal);
  if (q.size() > k + 1) {
    q.erase(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(k + 1));
  } else {
    q.clear();
  }
  const Limbs qd = Product(q, d.value);
  rest = x;
  Deduct(rest.data(), rest.size(), qd.data(), qd.size());
  Trim(rest);
  while (Compare(rest, d.value) >= 0) {
    Deduct(rest.data(), rest.size(), d.value.data(), d.value.size());
    Trim(rest);
    Increment(q);
  }
  quotient = std::move(q);
}

// 10^(19 * 2^j) for j = 0, 1, ..., built on demand for one conversion, with their Barrett
// reciprocals when asked for.
class DecimalPowers {
 public:
  const Limbs& Power(std::size_t level) {
    if (m_powers.empty()) m_powers.push_back({kTen19});
    while (m_powers.size() <= level) m_powers.push_back(Product(m_powers.back(), m_powers.back()));
    return m_powers[level];
  }
  const LongDivisor& Divisor(std::size_t level) {
    if (m_divisors.size() <= level) m_divisors.resize(level + 1);
    if (!m_divisors[level]) m_divisors[level] = PrepareDivisor(Power(level));
    return *m_divisors[level];
  }

 private:
  std::vector<Limbs> m_powers;
  std::vector<std::optional<LongDivisor>> m_divisors;
};

// Appends the digits of a short number: exactly `width` digits with leading zeros when pad,
// otherwise without leading zeros ("0" for zero).
void AppendShort(const Limbs& x, bool pad, std::size_t width, std::string& out) {
  std::string digits;
  if (x.empty()) {
    digits = "0";
  } else if (x.size() == 1) {
    digits.assign(CountDigits(x[0]), '0');
    WriteLimb(digits.data() + digits.size(), x[0]);
  } else {
    Limbs chunks(ChunkCapacity(static_cast<std::uint32_t>(x.size())));
    Limb leading = 0;
    const std::size_t count =
        ToChunks(x.data(), static_cast<std::uint32_t>(x.size()), chunks.data(), leading);
    const std::size_t leadingDigits = CountDigits(leading);
    digits.assign(leadingDigits + count * kChunkDigits, '0');
    WriteLimb(digits.data() + leadingDigits, leading);
    for (std::size_t i = count, at = leadingDigits; i-- > 0; at += kChunkDigits) {
      WriteChunk(digits.data() + at, chunks[i]);
    }
  }
  if (pad) out.append(width - std::min(width, digits.size()), '0');
  out += digits;
}

// Appends x < 10^(19 * 2^level): exactly 19 * 2^level digits when pad, else no leading zeros.
void AppendLong(const Limbs& x, std::size_t level, bool pad, DecimalPowers& powers, std::string& out) {
  if (level == 0 || x.size() <= kShortPrintLimbs) {
    AppendShort(x, pad, kChunkDigits << level, out);
    return;
  }
  Limbs high;
  Limbs low;
  DivRem(x, powers.Divisor(level - 1), high, low);
  if (pad || !high.empty()) {
    AppendLong(high, level - 1, pad, powers, out);
    AppendLong(low, level - 1, true, powers, out);
  } else {
    AppendLong(low, level - 1, false, powers, out);
  }
}

void AppendDecimal(const Limb* magnitude, std::size_t n, std::string& out) {
  const Limbs x(magnitude, magnitude + n);
  DecimalPowers powers;
  // The level L with x < 10^(19 * 2^L), without building that power when the one below shows it:
  // x of at most 2k - 2 limbs is below the square of any k-limb number.
  std::size_t level = 0;
  for (;;) {
    const Limbs& power = powers.Power(level);
    if (Compare(x, power) < 0) break;
    if (x.size() + 2 <= 2 * power.size()) {
      ++level;
      break;
    }
    ++level;
  }
  AppendLong(x, level, false, powers, out);
}

// The value of a text of digits only.
Limbs ParseDigits(std::string_view digits, DecimalPowers& powers) {
  if (digits.size() <= kShortParseDigits) {
    Limbs value;
    std::size_t position = 0;
    std::size_t length = digits.size() % kChunkDigits;
    if (length == 0) length = kChunkDigits;
    while (position < digits.size()) {
      Limb chunk = 0;
      ReadChunk(digits.data() + position, length, chunk);
      Limb carry = chunk;
      for (Limb& limb : value) {
        const Wide product = static_cast<Wide>(limb) * kTen19 + carry;
        limb = Low(product);
        carry = High(product);
      }
      if (carry != 0) value.push_back(carry);
      position += length;
      length = kChunkDigits;
    }
    return value;
  }
  // The low part is a whole number of 19-digit chunks, a power of two of them.
  std::size_t level = 0;
  while ((kChunkDigits << (level + 1)) < digits.size()) ++level;
  const std::size_t lowDigits = kChunkDigits << level;
  const Limbs high = ParseDigits(digits.substr(0, digits.size() - lowDigits), powers);
  Limbs low = ParseDigits(digits.substr(digits.size() - lowDigits), powers);
  Limbs value = Product(high, powers.Power(level));
  value.resize(std::max(value.size(), low.size()) + 1, 0);
  Accumulate(value.data(), value.size(), low.data(), low.size());
  Trim(value);
  return value;
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// 10^exponent, kept for the next calls: the amount text of a long number divides by the same
// power every frame while its length stays. A memo of constants, per thread, a few entries.
const Limbs& PowerOfTen(std::size_t exponent) {
  struct Entry {
    std::size_t exponent = 0;
    Limbs value;
    std::uint64_t lastUse = 0;
  };
  constexpr std::size_t kEntries = 8;
  thread_local std::vector<Entry> cache;
  thread_local std::uint64_t clock = 0;
  ++clock;
  for (Entry& entry : cache) {
    if (entry.exponent == exponent) {
      entry.lastUse = clock;
      return entry.value;
    }
  }
  // (10^19)^(exponent / 19) as a product of 10^(19 * 2^j), then the last digits' factor.
  DecimalPowers powers;
  Limbs value{1};
  const std::size_t chunks = exponent / kChunkDigits;
  for (std::size_t level = 0; (chunks >> level) != 0; ++level) {
    if (((chunks >> level) & 1) != 0) value = Product(value, powers.Power(level));
  }
  Limb small = 1;
  for (std::size_t i = 0; i < exponent % kChunkDigits; ++i) small *= 10;
  value = Product(value, Limbs{small});
  Entry* slot = nullptr;
  if (cache.size() < kEntries) {
    slot = &cache.emplace_back();
  } else {
    slot = &*std::min_element(cache.begin(), cache.end(),
                              [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
  }
  slot->exponent = exponent;
  slot->value = std::move(value);
  slot->lastUse = clock;
  return slot->value;
}

// Writes the digits of value (no leading zeros, "0" for 0) at `out`, which has room for 39, and
// returns their count.
std::size_t WriteWide(char* out, Wide value) {
  char reversed[40];
  std::size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  for (std::size_t i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
  return count;
}

// a / b for na, nb <= 8 and b of at least two limbs, when the quotient fits 128 bits.
Wide SmallQuotient(const Limb* a, std::uint32_t na, const Limb* b, std::uint32_t nb) {
  while (na > 0 && a[na - 1] == 0) --na;
  if (CompareLimbs(a, na, b, nb) < 0) return 0;
  Limb quotient[8] = {};
  DivideMagnitudes(quotient, a, na, b, nb);
  return (static_cast<Wide>(quotient[1]) << 64) | quotient[0];
}

// The digit count of a long magnitude and its leading digits, in time that does not grow with
// its length: the bit length bounds the digit count to within one, and the quotient by
// p = 10^(that bound - keep), which has at most keep + 2 digits and so are the leading digits,
// comes from the top limbs of x and p alone. keep >= 1. Writes the quotient's digits to `head`
// (room for 39) and sets headDigits.
std::size_t LongDigitCount(const Limb* x, std::size_t n, std::size_t keep, char* head,
                           std::size_t& headDigits) {
  const std::size_t bits = 64 * n - static_cast<std::size_t>(std::countl_zero(x[n - 1]));
  // x >= 2^(bits - 1), so it has at least floor((bits - 1) log10 2) + 1 digits; the margin covers
  // the rounding of the product.
  constexpr double kLog10Of2 = 0.30102999566398119521;
  const auto atLeast = static_cast<std::size_t>(static_cast<double>(bits - 1) * kLog10Of2 - 1e-6) + 1;
  const std::size_t exponent = atLeast > keep ? atLeast - keep : 0;
  const Limbs& power = PowerOfTen(exponent);
  const std::size_t np = power.size();
  Wide quotient = 0;
  bool known = false;
  constexpr std::size_t kTop = 3;
  if (np > kTop && n - np <= 3) {
    // With X and P the tops of x and p above the same dropped limbs, X / (P + 1) <= x / p <
    // (X + 1) / P; where both bounds truncate to the same integer, that is the quotient.
    const std::size_t dropped = np - kTop;
    const auto nx = static_cast<std::uint32_t>(n - dropped);
    Limb top[8] = {};
    Limb topPlusOne[8] = {};
    Limb powerTop[4] = {};
    Limb powerTopPlusOne[4] = {};
    std::copy_n(x + dropped, nx, top);
    std::copy_n(x + dropped, nx, topPlusOne);
    std::copy_n(power.data() + dropped, kTop, powerTop);
    std::copy_n(power.data() + dropped, kTop, powerTopPlusOne);
    const Limb one[1] = {1};
    topPlusOne[nx] = Accumulate(topPlusOne, nx, one, 1);
    powerTopPlusOne[kTop] = Accumulate(powerTopPlusOne, kTop, one, 1);
    const Wide low = SmallQuotient(top, nx, powerTopPlusOne, powerTopPlusOne[kTop] != 0 ? kTop + 1 : kTop);
    const Wide high = SmallQuotient(topPlusOne, nx + 1, powerTop, kTop);
    if (low == high) {
      quotient = low;
      known = true;
    }
  }
  if (!known) {
    Limbs exact(n - np + 1, 0);
    if (np == 1) {
      DivRemLimb(exact.data(), x, static_cast<std::uint32_t>(n), power[0]);
    } else {
      DivideMagnitudes(exact.data(), x, static_cast<std::uint32_t>(n), power.data(),
                       static_cast<std::uint32_t>(np));
    }
    quotient = (static_cast<Wide>(exact.size() > 1 ? exact[1] : 0) << 64) | exact[0];
  }
  headDigits = WriteWide(head, quotient);
  return exponent + headDigits;
}

}  // namespace

DivideByZeroError::DivideByZeroError() : std::domain_error("BigInteger division by zero") {}

BigInteger::BigInteger(std::string_view digits) {
  ClearFastLimbs();
  ParseDecimal(digits);
}

BigInteger::BigInteger(const char* digits) {
  ClearFastLimbs();
  if (digits != nullptr) ParseDecimal(digits);
}

void BigInteger::CopyToHeap(const BigInteger& other) {
  m_heap = std::make_unique_for_overwrite<Limb[]>(other.m_size);
  m_capacity = other.m_size;
  std::copy_n(other.m_heap.get(), other.m_size, m_heap.get());
}

BigInteger& BigInteger::operator=(const BigInteger& other) {
  if (this == &other) return *this;
  CopyLimbs(Prepare(other.m_size), other.Data(), other.m_size);
  m_size = other.m_size;
  m_negative = other.m_negative;
  return *this;
}

BigInteger::Limb* BigInteger::Prepare(std::uint32_t limbs) {
  if (limbs <= kInlineLimbs) return m_inline;
  if (limbs > m_capacity) {
    m_heap = std::make_unique_for_overwrite<Limb[]>(limbs);
    m_capacity = limbs;
  }
  return m_heap.get();
}

void BigInteger::Commit(const Limb* written, std::uint32_t size) {
  if (size <= kInlineLimbs) {
    if (written != m_inline) CopyLimbs(m_inline, written, size);
  } else if (written != m_heap.get()) {
    std::copy_n(written, size, Prepare(size));
  }
  m_size = size;
}

void BigInteger::ParseDecimal(std::string_view text) {
  if (text.empty()) return;
  const std::string_view original = text;
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  if (text.empty()) ThrowBadDigits(original);

  bool negative = false;
  if (text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }

  const std::size_t chunkCount = (text.size() + kChunkDigits - 1) / kChunkDigits;
  if (chunkCount > std::numeric_limits<std::uint32_t>::max()) ThrowBadDigits(original);
  if (text.size() > kShortParseDigits) {
    if (!AllDigits(text)) ThrowBadDigits(original);
    DecimalPowers powers;
    const Limbs value = ParseDigits(text, powers);
    Commit(value.data(), static_cast<std::uint32_t>(value.size()));
    m_negative = negative && m_size > 0;
    return;
  }
  Limb* data = Prepare(static_cast<std::uint32_t>(chunkCount));
  std::uint32_t size = 0;

  std::size_t position = 0;
  std::size_t length = text.size() % kChunkDigits;
  if (length == 0) length = kChunkDigits;
  while (position < text.size()) {
    Limb chunk = 0;
    if (!ReadChunk(text.data() + position, length, chunk)) ThrowBadDigits(original);
    Limb carry = chunk;
    for (std::uint32_t i = 0; i < size; ++i) {
      const Wide product = static_cast<Wide>(data[i]) * kTen19 + carry;
      data[i] = Low(product);
      carry = High(product);
    }
    if (carry != 0) data[size++] = carry;
    position += length;
    length = kChunkDigits;
  }
  Commit(data, size);
  m_negative = negative && size > 0;
}

std::string BigInteger::ToString() const {
  const Limb* data = Data();
  if (m_size <= 1) {
    const Limb value = m_size == 0 ? 0 : data[0];
    const std::size_t digits = CountDigits(value);
    std::string text(digits + (m_negative ? 1 : 0), '-');
    WriteLimb(text.data() + text.size(), value);
    return text;
  }
  if (m_size > kShortPrintLimbs) {
    std::string text(m_negative ? "-" : "");
    AppendDecimal(data, m_size, text);
    return text;
  }
  Scratch chunks(ChunkCapacity(m_size));
  Limb leading = 0;
  const std::size_t count = ToChunks(data, m_size, chunks.Data(), leading);
  const std::size_t leadingDigits = CountDigits(leading);
  const std::size_t sign = m_negative ? 1 : 0;
  std::string text(sign + leadingDigits + count * kChunkDigits, '-');
  char* out = text.data() + sign;
  WriteLimb(out + leadingDigits, leading);
  out += leadingDigits;
  for (std::size_t i = count; i-- > 0;) {
    WriteChunk(out, chunks.Data()[i]);
    out += kChunkDigits;
  }
  return text;
}

std::size_t BigInteger::DecimalDigitCount() const {
  if (m_size <= 1) return CountDigits(m_size == 0 ? 0 : Data()[0]);
  if (m_size > kInlineLimbs) {
    char head[40];
    std::size_t headDigits = 0;
    return LongDigitCount(Data(), m_size, 3, head, headDigits);
  }
  Scratch chunks(ChunkCapacity(m_size));
  Limb leading = 0;
  const std::size_t count = ToChunks(Data(), m_size, chunks.Data(), leading);
  return CountDigits(leading) + count * kChunkDigits;
}

std::size_t BigInteger::LeadingDigits(char* out, std::size_t count) const {
  count = std::min(count, kMaxLeadingDigits);
  // The leading limb and, past one limb, the top 19-digit chunk: at least 20 digits.
  char head[kMaxLeadingDigits + kChunkDigits];
  std::size_t total = 0;
  std::size_t available = 0;
  if (m_size <= 1) {
    const Limb value = m_size == 0 ? 0 : Data()[0];
    total = CountDigits(value);
    available = total;
    WriteLimb(head + total, value);
  } else if (m_size > kInlineLimbs) {
    // A long number: its head and length from one division, not its whole text.
    char digits[40];
    std::size_t headDigits = 0;
    total = LongDigitCount(Data(), m_size, std::max<std::size_t>(count, 1), digits, headDigits);
    available = std::min(headDigits, sizeof(head));
    std::memcpy(head, digits, available);
  } else {
    Scratch chunks(ChunkCapacity(m_size));
    Limb leading = 0;
    const std::size_t chunkCount = ToChunks(Data(), m_size, chunks.Data(), leading);
    const std::size_t leadingDigits = CountDigits(leading);
    WriteLimb(head + leadingDigits, leading);
    WriteChunk(head + leadingDigits, chunks.Data()[chunkCount - 1]);
    total = leadingDigits + chunkCount * kChunkDigits;
    available = leadingDigits + kChunkDigits;
  }
  std::memcpy(out, head, std::min(count, available));
  return total;
}

float BigInteger::ToFloat() const {
  if (m_size == 0) return 0.0f;
  constexpr Limb kMaxPositive = static_cast<Limb>(std::numeric_limits<std::int32_t>::max());
  const Limb limit = m_negative ? kMaxPositive + 1 : kMaxPositive;
  const Limb magnitude = Data()[0];
  if (m_size > 1 || magnitude > limit) {
    throw OverflowError("BigInteger " + ToString() + " does not fit a 32-bit integer");
  }
  const auto signedValue =
      m_negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return static_cast<float>(static_cast<std::int32_t>(signedValue));
}

void BigInteger::AssignLargeSum(const BigInteger& lhs, const BigInteger& rhs, bool negateRhs) {
  const bool rhsNegative = rhs.m_negative != negateRhs;
  const std::uint32_t na = lhs.m_size;
  const std::uint32_t nb = rhs.m_size;

  const Limb* a = lhs.Data();
  const Limb* b = rhs.Data();
  // A sum of two values filling the inline limbs may need one more; build it aside rather than
  // allocate.
  Limb spare[kInlineLimbs + 1];
  if (lhs.m_negative == rhsNegative || nb == 0) {
    const bool lhsLonger = na >= nb;
    const Limb* longer = lhsLonger ? a : b;
    const Limb* shorter = lhsLonger ? b : a;
    const std::uint32_t nl = lhsLonger ? na : nb;
    const std::uint32_t ns = lhsLonger ? nb : na;
    Limb* out = nl == kInlineLimbs ? spare : Prepare(nl + 1);
    Commit(out, AddMagnitudes(out, longer, nl, shorter, ns));
    m_negative = m_size > 0 && (na > 0 ? lhs.m_negative : rhsNegative);
    return;
  }
  const int order = CompareLimbs(a, na, b, nb);
  if (order == 0) {
    m_size = 0;
    m_negative = false;
    return;
  }
  if (order > 0) {
    Limb* out = Prepare(na);
    Commit(out, SubtractMagnitudes(out, a, na, b, nb));
    m_negative = lhs.m_negative;
  } else {
    Limb* out = Prepare(nb);
    Commit(out, SubtractMagnitudes(out, b, nb, a, na));
    m_negative = rhsNegative;
  }
}

void BigInteger::AddInPlace(const BigInteger& rhs, bool negateRhs) {
  const std::uint32_t na = m_size;
  const std::uint32_t nb = rhs.m_size;
  if (na <= 2 && nb <= 2) {
    AssignSum(*this, rhs, negateRhs);
    return;
  }
  const std::uint32_t needed = std::max(na, nb) + 1;
  const bool fitsInline = needed <= kInlineLimbs;
  const bool fitsHeap = na > kInlineLimbs && needed <= m_capacity;
  if (!fitsInline && !fitsHeap) {
    BigInteger sum;
    sum.AssignSum(*this, rhs, negateRhs);
    *this = std::move(sum);
    return;
  }
  const bool rhsNegative = rhs.m_negative != negateRhs;
  Limb* a = fitsInline ? m_inline : m_heap.get();
  const Limb* b = rhs.Data();
  if (m_negative == rhsNegative || nb == 0 || na == 0) {
    const bool negative = na > 0 ? m_negative : rhsNegative;
    Commit(a, na >= nb ? AddMagnitudes(a, a, na, b, nb) : AddMagnitudes(a, b, nb, a, na));
    m_negative = m_size > 0 && negative;
    return;
  }
  const int order = CompareLimbs(a, na, b, nb);
  if (order > 0) {
    Commit(a, SubtractMagnitudes(a, a, na, b, nb));
  } else {
    Commit(a, SubtractMagnitudes(a, b, nb, a, na));
    m_negative = rhsNegative;
  }
  if (m_size == 0) m_negative = false;
}

BigInteger& BigInteger::operator+=(const BigInteger& rhs) {
  AddInPlace(rhs, false);
  return *this;
}

BigInteger& BigInteger::operator-=(const BigInteger& rhs) {
  AddInPlace(rhs, true);
  return *this;
}

BigInteger& BigInteger::operator++() {
  AddInPlace(BigInteger(1), false);
  return *this;
}

BigInteger BigInteger::operator++(int) {
  BigInteger previous(*this);
  ++*this;
  return previous;
}

void BigInteger::AssignProduct(const BigInteger& lhs, const BigInteger& rhs) {
  const std::uint32_t na = lhs.m_size;
  const std::uint32_t nb = rhs.m_size;
  if (na <= 4 && nb <= 4 && na > 1 && nb > 1) {
    Limb x[4];
    Limb y[4];
#pragma GCC unroll 4
    for (std::uint32_t i = 0; i < 4; ++i) {
      x[i] = FastLimb(lhs, i);
      y[i] = FastLimb(rhs, i);
    }
    MultiplyFixed<4>(m_inline, x, y);
    m_size = UsedLimbs<8>(m_inline);
  } else {
    if (na == 0 || nb == 0) return;
    const bool lhsLonger = na >= nb;
    const BigInteger& longer = lhsLonger ? lhs : rhs;
    const BigInteger& shorter = lhsLonger ? rhs : lhs;
    const std::uint32_t size = na + nb;
    Limb spare[kInlineLimbs + 1];
    Limb* out = size == kInlineLimbs + 1 ? spare : Prepare(size);
    MultiplyAny(out, longer.Data(), longer.m_size, shorter.Data(), shorter.m_size);
    Commit(out, out[size - 1] == 0 ? size - 1 : size);
  }
  m_negative = m_size > 0 && lhs.m_negative != rhs.m_negative;
}

BigInteger operator*(const BigInteger& value, float factor) {
  // The scale is taken from the single-precision product on purpose: 1.18f * 100 is
  // 117.99999 and must give 117, which is what every stored progression was built with.
  const float scaled = factor * 100.0f;
  std::int32_t scale = 0;
  if (scaled >= 2147483648.0f) {
    scale = std::numeric_limits<std::int32_t>::max();
  } else if (scaled <= -2147483648.0f) {
    scale = std::numeric_limits<std::int32_t>::min();
  } else if (scaled == scaled) {
    scale = static_cast<std::int32_t>(scaled);
  }
  BigInteger result;
  if (scale == 0 || value.m_size == 0) return result;

  const Limb multiplier =
      scale < 0 ? Limb{0} - static_cast<Limb>(static_cast<std::int64_t>(scale)) : static_cast<Limb>(scale);
  const std::uint32_t n = value.m_size;
  Limb spare[BigInteger::kInlineLimbs + 1];
  Limb* out = n == BigInteger::kInlineLimbs ? spare : result.Prepare(n + 1);
  const Limb* a = value.Data();
  Limb carry = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const Wide product = static_cast<Wide>(a[i]) * multiplier + carry;
    out[i] = Low(product);
    carry = High(product);
  }
  std::uint32_t size = n;
  if (carry != 0) out[size++] = carry;

  // The tens digit of P decides: (P mod 100) / 10 >= 6 rounds the quotient up.
  const Limb dropped = DivRemLimb(out, out, size, kHundredDivisor);
  while (size > 0 && out[size - 1] == 0) --size;
  if (dropped >= 60) {
    std::uint32_t i = 0;
    while (i < size && ++out[i] == 0) ++i;
    if (i == size) out[size++] = 1;
  }
  result.Commit(out, size);
  result.m_negative = size > 0 && (value.m_negative != (scale < 0));
  return result;
}

BigInteger operator/(const BigInteger& lhs, const BigInteger& rhs) {
  if (rhs.m_size == 0) throw DivideByZeroError();
  BigInteger result;
  const std::uint32_t na = lhs.m_size;
  const std::uint32_t nb = rhs.m_size;
  const Limb* a = lhs.Data();
  const Limb* b = rhs.Data();
  if (na < nb) return result;
  Limb* out = nullptr;
  std::uint32_t size = 0;
  if (nb == 1 && na <= 2) {
    // The game's amounts: one or two hardware divisions, without a call.
    size = na;
    out = result.Prepare(size);
    Limb rest = 0;
    if (na == 2) out[1] = DivideWide(0, a[1], b[0], rest);
    out[0] = DivideWide(rest, a[0], b[0], rest);
  } else if (nb == 1) {
    size = na;
    out = result.Prepare(size);
    DivRemLimb(out, a, na, b[0]);
  } else {
    if (CompareLimbs(a, na, b, nb) < 0) return result;
    size = na - nb + 1;
    out = result.Prepare(size);
    if (nb == 2) {
      DivideByTwoLimbs(out, a, na, b);
    } else {
      DivideMagnitudes(out, a, na, b, nb);
    }
  }
  while (size > 0 && out[size - 1] == 0) --size;
  result.Commit(out, size);
  result.m_negative = size > 0 && lhs.m_negative != rhs.m_negative;
  return result;
}

std::ostream& operator<<(std::ostream& out, const BigInteger& value) { return out << value.ToString(); }

}  // namespace brikora
