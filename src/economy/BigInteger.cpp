#include "economy/BigInteger.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <ostream>

#if defined(__x86_64__)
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

// result = a * b (schoolbook); result must not alias an operand and needs na + nb limbs.
void MultiplyMagnitudes(Limb* result, const Limb* a, std::uint32_t na, const Limb* b, std::uint32_t nb) {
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

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline void WritePair(char* out, std::uint32_t pair) { std::memcpy(out, kDigitPairs + 2 * pair, 2); }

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

  if (na <= 4 && nb <= 4) {
    // Up to 256 bits, the rest of the game's amounts: fixed-width, branch-free limb code.
    Limb x[4];
    Limb y[4];
#pragma GCC unroll 4
    for (std::uint32_t i = 0; i < 4; ++i) {
      x[i] = FastLimb(lhs, i);
      y[i] = FastLimb(rhs, i);
    }
    Limb* out = m_inline;
    bool negative = lhs.m_negative;
    if (lhs.m_negative == rhsNegative) {
      unsigned char carry = 0;
#pragma GCC unroll 4
      for (std::uint32_t i = 0; i < 4; ++i) carry = AddCarry(carry, x[i], y[i], &out[i]);
      out[4] = carry;
    } else {
      unsigned char borrow = 0;
#pragma GCC unroll 4
      for (std::uint32_t i = 0; i < 4; ++i) borrow = SubBorrow(borrow, x[i], y[i], &out[i]);
      // A borrow out means |rhs| > |lhs|: negate the two's complement difference.
      const Limb flip = Limb{0} - borrow;
      unsigned char carry = borrow;
#pragma GCC unroll 4
      for (std::uint32_t i = 0; i < 4; ++i) carry = AddCarry(carry, out[i] ^ flip, 0, &out[i]);
      out[4] = 0;
      negative = borrow != 0 ? rhsNegative : lhs.m_negative;
    }
    m_size = UsedLimbs<5>(out);
    m_negative = negative && m_size > 0;
    return;
  }

  const Limb* a = lhs.Data();
  const Limb* b = rhs.Data();
  // A sum of two 8-limb values may need a ninth limb; build it aside rather than allocate.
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
    MultiplyMagnitudes(out, longer.Data(), longer.m_size, shorter.Data(), shorter.m_size);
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
  if (nb == 1) {
    size = na;
    out = result.Prepare(size);
    DivRemLimb(out, a, na, b[0]);
  } else {
    if (CompareLimbs(a, na, b, nb) < 0) return result;
    size = na - nb + 1;
    out = result.Prepare(size);
    DivideMagnitudes(out, a, na, b, nb);
  }
  while (size > 0 && out[size - 1] == 0) --size;
  result.Commit(out, size);
  result.m_negative = size > 0 && lhs.m_negative != rhs.m_negative;
  return result;
}

std::ostream& operator<<(std::ostream& out, const BigInteger& value) { return out << value.ToString(); }

}  // namespace brikora
