#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/XmlEmptyElement.h"

namespace brikora {

// Raised by BigInteger division when the divisor is zero.
class DivideByZeroError : public std::domain_error {
 public:
  DivideByZeroError();
};

// Raised by BigInteger::ToFloat when the value lies outside the 32-bit signed range.
class OverflowError : public std::overflow_error {
 public:
  using std::overflow_error::overflow_error;
};

namespace detail {

template <typename T>
concept BigIntegerSource =
    std::integral<T> && !std::same_as<std::remove_cv_t<T>, bool> &&
    !std::same_as<std::remove_cv_t<T>, char> && !std::same_as<std::remove_cv_t<T>, wchar_t> &&
    !std::same_as<std::remove_cv_t<T>, char8_t> && !std::same_as<std::remove_cv_t<T>, char16_t> &&
    !std::same_as<std::remove_cv_t<T>, char32_t>;

}  // namespace detail

// Signed integer of unbounded size with value semantics: every operator returns a new value and
// leaves its operands alone. Magnitudes up to 2048 bits (616 decimal digits) live inside the
// object, so the game's amounts never allocate; larger ones spill to the heap.
class BigInteger {
 public:
  BigInteger() noexcept { ClearFastLimbs(); }

  // Any integer type converts implicitly and exactly (unsigned types are zero-extended).
  template <detail::BigIntegerSource T>
  BigInteger(T value) noexcept {  // NOLINT(google-explicit-constructor)
    ClearFastLimbs();
    using U = std::make_unsigned_t<T>;
    U magnitude = static_cast<U>(value);
    if constexpr (std::is_signed_v<T>) {
      if (value < 0) {
        m_negative = true;
        magnitude = static_cast<U>(U{0} - magnitude);
      }
    }
    m_inline[0] = static_cast<Limb>(magnitude);
    m_size = magnitude != 0 ? 1 : 0;
  }

  // Decimal text: surrounding white space is ignored, one leading '-' negates, empty text and a
  // lone '-' give 0. Anything else that is not a digit (including white space only) throws
  // std::out_of_range naming "digits".
  explicit BigInteger(std::string_view digits);
  // As above; a null pointer gives 0.
  explicit BigInteger(const char* digits);

  BigInteger(const BigInteger& other) : m_size(other.m_size), m_negative(other.m_negative) {
    ClearFastLimbs();
    if (other.m_size <= kInlineLimbs) {
      CopyLimbs(m_inline, other.m_inline, other.m_size);
    } else {
      CopyToHeap(other);
    }
  }
  BigInteger(BigInteger&& other) noexcept
      : m_size(other.m_size), m_capacity(other.m_capacity), m_negative(other.m_negative) {
    ClearFastLimbs();
    m_heap = std::move(other.m_heap);
    if (m_size <= kInlineLimbs) CopyLimbs(m_inline, other.m_inline, m_size);
    other.m_size = 0;
    other.m_capacity = 0;
    other.m_negative = false;
  }
  BigInteger& operator=(const BigInteger& other);
  BigInteger& operator=(BigInteger&& other) noexcept {
    if (other.m_size <= kInlineLimbs) {
      CopyLimbs(m_inline, other.m_inline, other.m_size);
    } else if (this != &other) {
      m_heap = std::move(other.m_heap);
      m_capacity = other.m_capacity;
      other.m_capacity = 0;
    }
    m_size = other.m_size;
    m_negative = other.m_negative;
    if (this != &other) {
      other.m_size = 0;
      other.m_negative = false;
    }
    return *this;
  }
  ~BigInteger() = default;

  static BigInteger Parse(std::string_view digits) { return BigInteger(digits); }

  // Decimal digits, most significant first, '-' in front of a negative value; 0 is "0".
  std::string ToString() const;
  // Number of decimal digits of the absolute value (1 for 0); cheaper than ToString().size().
  std::size_t DecimalDigitCount() const;
  // Writes the first min(count, DecimalDigitCount()) digits of the absolute value to `out` and
  // returns DecimalDigitCount(); count is at most kMaxLeadingDigits. For the head of a long
  // number without building its whole text.
  static constexpr std::size_t kMaxLeadingDigits = 20;
  std::size_t LeadingDigits(char* out, std::size_t count) const;
  // The value as the nearest float, going through a 32-bit signed integer: throws OverflowError
  // outside -2147483648..2147483647.
  float ToFloat() const;

  bool IsZero() const noexcept { return m_size == 0; }
  // -1, 0 or 1.
  int Sign() const noexcept { return m_size == 0 ? 0 : (m_negative ? -1 : 1); }

  BigInteger& operator+=(const BigInteger& rhs);
  BigInteger& operator-=(const BigInteger& rhs);
  BigInteger& operator*=(const BigInteger& rhs) { return *this = *this * rhs; }
  BigInteger& operator/=(const BigInteger& rhs) { return *this = *this / rhs; }
  BigInteger& operator++();
  BigInteger operator++(int);

  friend BigInteger operator+(const BigInteger& lhs, const BigInteger& rhs) {
    BigInteger result;
    result.AssignSum(lhs, rhs, false);
    return result;
  }
  friend BigInteger operator-(const BigInteger& lhs, const BigInteger& rhs) {
    BigInteger result;
    result.AssignSum(lhs, rhs, true);
    return result;
  }
  friend BigInteger operator-(const BigInteger& value) {
    BigInteger result(value);
    result.m_negative = result.m_size > 0 && !value.m_negative;
    return result;
  }
  friend BigInteger operator*(const BigInteger& lhs, const BigInteger& rhs) {
    BigInteger result;
    if (lhs.m_size <= 2 && rhs.m_size <= 2) {
      result.AssignSmallProduct(lhs, rhs);
    } else {
      result.AssignProduct(lhs, rhs);
    }
    return result;
  }

  // Scaled product: s = (int32)(factor * 100) in single precision (so 1.18f scales to 117),
  // P = value * s, and the result is P / 100 rounded down unless the dropped part is .60 or
  // more, which rounds up. Factors below 0.1 and negative values are not meaningful to the game.
  friend BigInteger operator*(const BigInteger& value, float factor);

  // Keeps value * 3 exact instead of letting the int decay to the float overload above.
  template <detail::BigIntegerSource T>
  friend BigInteger operator*(const BigInteger& lhs, T rhs) {
    return lhs * BigInteger(rhs);
  }
  template <detail::BigIntegerSource T>
  friend BigInteger operator*(T lhs, const BigInteger& rhs) {
    return BigInteger(lhs) * rhs;
  }

  // Quotient truncated toward zero (-7 / 2 == -3); throws DivideByZeroError for a zero divisor.
  friend BigInteger operator/(const BigInteger& lhs, const BigInteger& rhs);

  friend bool operator==(const BigInteger& lhs, const BigInteger& rhs) noexcept {
    if (lhs.m_size != rhs.m_size || lhs.m_negative != rhs.m_negative) return false;
    const Limb* a = lhs.Data();
    const Limb* b = rhs.Data();
    for (std::uint32_t i = 0; i < lhs.m_size; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  friend std::strong_ordering operator<=>(const BigInteger& lhs, const BigInteger& rhs) noexcept {
    if (lhs.m_negative != rhs.m_negative) {
      return lhs.m_negative ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    // Between two negative values the larger magnitude is the smaller value.
    return lhs.m_negative ? CompareMagnitudes(rhs, lhs) : CompareMagnitudes(lhs, rhs);
  }

  friend std::ostream& operator<<(std::ostream& out, const BigInteger& value);

 private:
  // unsigned long long rather than std::uint64_t: the carry intrinsics take this type.
  using Limb = unsigned long long;
  __extension__ typedef unsigned __int128 Wide;
  static_assert(sizeof(Limb) == 8);

  // Limbs live in m_inline while m_size <= kInlineLimbs and in m_heap (m_capacity limbs) above;
  // a heap block is kept for reuse when the value shrinks back.
  static constexpr std::uint32_t kInlineLimbs = 32;
  // The low inline limbs are always initialised, also past m_size, so that fixed-width code for
  // small values may read them whole and mask instead of branching on the size.
  static constexpr std::uint32_t kFastLimbs = 4;

  void ClearFastLimbs() noexcept {
    for (std::uint32_t i = 0; i < kFastLimbs; ++i) m_inline[i] = 0;
  }

  // Limb i < kFastLimbs of a value, or 0 at and past its size.
  static Limb FastLimb(const BigInteger& value, std::uint32_t i) noexcept {
    return value.m_inline[i] & (Limb{0} - static_cast<Limb>(i < value.m_size));
  }
  static Wide LowWide(const BigInteger& value) noexcept {
    return (static_cast<Wide>(FastLimb(value, 1)) << 64) | FastLimb(value, 0);
  }

  // Add and subtract with carry, kept in the flags register on x86-64.
  static unsigned char AddCarry(unsigned char carry, Limb a, Limb b, Limb* out) noexcept {
#if defined(__x86_64__)
    return __builtin_ia32_addcarryx_u64(carry, a, b, out);
#else
    const Wide sum = static_cast<Wide>(a) + b + carry;
    *out = static_cast<Limb>(sum);
    return static_cast<unsigned char>(sum >> 64);
#endif
  }
  static unsigned char SubBorrow(unsigned char borrow, Limb a, Limb b, Limb* out) noexcept {
#if defined(__x86_64__) && defined(__clang__)
    return __builtin_ia32_subborrow_u64(borrow, a, b, reinterpret_cast<unsigned long long*>(out));
#elif defined(__x86_64__)
    return __builtin_ia32_sbb_u64(borrow, a, b, out);
#else
    const Limb difference = a - b;
    *out = difference - borrow;
    return static_cast<unsigned char>((a < b) | (difference < borrow));
#endif
  }

  // Operands of at most two limbs: one 128-bit add or subtract; of at most four: fixed-width,
  // branch-free limb code (the rest of the game's amounts, up to 256 bits).
  void AssignSum(const BigInteger& lhs, const BigInteger& rhs, bool negateRhs) {
    if (lhs.m_size > 2 || rhs.m_size > 2) {
      if (lhs.m_size > kFastLimbs || rhs.m_size > kFastLimbs) {
        AssignLargeSum(lhs, rhs, negateRhs);
      } else {
        AssignFixedSum(lhs, rhs, negateRhs);
      }
      return;
    }
    const bool rhsNegative = rhs.m_negative != negateRhs;
    const Wide x = LowWide(lhs);
    const Wide y = LowWide(rhs);
    Wide magnitude;
    Limb top = 0;
    bool negative = lhs.m_negative;
    if (lhs.m_negative == rhsNegative) {
      magnitude = x + y;
      top = magnitude < x ? 1 : 0;
    } else {
      magnitude = x - y;
      if (x < y) {
        magnitude = Wide{0} - magnitude;
        negative = rhsNegative;
      }
    }
    const auto low = static_cast<Limb>(magnitude);
    const auto high = static_cast<Limb>(magnitude >> 64);
    m_inline[0] = low;
    m_inline[1] = high;
    m_inline[2] = top;
    m_size = top != 0 ? 3 : (high != 0 ? 2 : (low != 0 ? 1 : 0));
    m_negative = negative && m_size > 0;
  }

  void AssignFixedSum(const BigInteger& lhs, const BigInteger& rhs, bool negateRhs) noexcept {
    const bool rhsNegative = rhs.m_negative != negateRhs;
    Limb x[kFastLimbs];
    Limb y[kFastLimbs];
    for (std::uint32_t i = 0; i < kFastLimbs; ++i) {
      x[i] = FastLimb(lhs, i);
      y[i] = FastLimb(rhs, i);
    }
    Limb* out = m_inline;
    bool negative = lhs.m_negative;
    if (lhs.m_negative == rhsNegative) {
      unsigned char carry = 0;
      for (std::uint32_t i = 0; i < kFastLimbs; ++i) carry = AddCarry(carry, x[i], y[i], &out[i]);
      out[kFastLimbs] = carry;
    } else {
      unsigned char borrow = 0;
      for (std::uint32_t i = 0; i < kFastLimbs; ++i) borrow = SubBorrow(borrow, x[i], y[i], &out[i]);
      // A borrow out means |rhs| > |lhs|: negate the two's complement difference.
      const Limb flip = Limb{0} - borrow;
      unsigned char carry = borrow;
      for (std::uint32_t i = 0; i < kFastLimbs; ++i) carry = AddCarry(carry, out[i] ^ flip, 0, &out[i]);
      out[kFastLimbs] = 0;
      negative = borrow != 0 ? rhsNegative : lhs.m_negative;
    }
    std::uint32_t size = kFastLimbs + 1;
    while (size > 0 && out[size - 1] == 0) --size;
    m_size = size;
    m_negative = negative && size > 0;
  }

  // Operands of at most two limbs: four 64 x 64 products.
  void AssignSmallProduct(const BigInteger& lhs, const BigInteger& rhs) noexcept {
    const Limb x0 = FastLimb(lhs, 0);
    const Limb x1 = FastLimb(lhs, 1);
    const Limb y0 = FastLimb(rhs, 0);
    const Limb y1 = FastLimb(rhs, 1);
    const Wide p00 = static_cast<Wide>(x0) * y0;
    const Wide p01 = static_cast<Wide>(x0) * y1;
    const Wide p10 = static_cast<Wide>(x1) * y0;
    const Wide p11 = static_cast<Wide>(x1) * y1;
    const Wide middle = (p00 >> 64) + static_cast<Limb>(p01) + static_cast<Limb>(p10);
    const Wide upper = (middle >> 64) + (p01 >> 64) + (p10 >> 64) + static_cast<Limb>(p11);
    const auto r0 = static_cast<Limb>(p00);
    const auto r1 = static_cast<Limb>(middle);
    const auto r2 = static_cast<Limb>(upper);
    const auto r3 = static_cast<Limb>((upper >> 64) + (p11 >> 64));
    m_inline[0] = r0;
    m_inline[1] = r1;
    m_inline[2] = r2;
    m_inline[3] = r3;
    m_size = r3 != 0 ? 4 : (r2 != 0 ? 3 : (r1 != 0 ? 2 : (r0 != 0 ? 1 : 0)));
    m_negative = m_size > 0 && lhs.m_negative != rhs.m_negative;
  }

  void AssignLargeSum(const BigInteger& lhs, const BigInteger& rhs, bool negateRhs);
  void AssignProduct(const BigInteger& lhs, const BigInteger& rhs);

  static std::strong_ordering CompareMagnitudes(const BigInteger& lhs, const BigInteger& rhs) noexcept {
    if (lhs.m_size != rhs.m_size) return lhs.m_size <=> rhs.m_size;
    const Limb* a = lhs.Data();
    const Limb* b = rhs.Data();
    for (std::uint32_t i = lhs.m_size; i-- > 0;) {
      if (a[i] != b[i]) return a[i] <=> b[i];
    }
    return std::strong_ordering::equal;
  }

  // Copies of fresh results are the hot path of every operator: limb-sized moves let the loads
  // forward from the stores that just produced the limbs, which a memcpy call or a vector copy
  // of the whole buffer does not.
  // Only the first `count` limbs are read, but GCC cannot see that the rest of an inline buffer
  // (left uninitialised on purpose: zeroing it costs more than the operations) goes unread.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
  static void CopyLimbs(Limb* to, const Limb* from, std::uint32_t count) noexcept {
    switch (count) {
      case 8:
        to[7] = from[7];
        [[fallthrough]];
      case 7:
        to[6] = from[6];
        [[fallthrough]];
      case 6:
        to[5] = from[5];
        [[fallthrough]];
      case 5:
        to[4] = from[4];
        [[fallthrough]];
      case 4:
        to[3] = from[3];
        [[fallthrough]];
      case 3:
        to[2] = from[2];
        [[fallthrough]];
      case 2:
        to[1] = from[1];
        [[fallthrough]];
      case 1:
        to[0] = from[0];
        [[fallthrough]];
      case 0:
        break;
      default:
        std::memcpy(to, from, sizeof(Limb) * count);
    }
  }
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  Limb* Data() noexcept { return m_size <= kInlineLimbs ? m_inline : m_heap.get(); }
  const Limb* Data() const noexcept { return m_size <= kInlineLimbs ? m_inline : m_heap.get(); }
  // Room for `limbs` limbs of a new value (inline or heap, by count); the old value is lost.
  Limb* Prepare(std::uint32_t limbs);
  // Makes the `size` limbs at `written` (a Prepare() buffer or scratch) the value's magnitude.
  void Commit(const Limb* written, std::uint32_t size);
  void CopyToHeap(const BigInteger& other);
  void ParseDecimal(std::string_view text);
  void AddInPlace(const BigInteger& rhs, bool negateRhs);

  // Magnitude, least significant limb first, without leading zero limbs; 0 has no limbs.
  std::uint32_t m_size = 0;
  std::uint32_t m_capacity = 0;
  bool m_negative = false;
  Limb m_inline[kInlineLimbs];
  std::unique_ptr<Limb[]> m_heap;
};

// In a stored record an amount's element is empty: its decimal string mirror carries it.
template <>
struct xml::EmptyElement<BigInteger> {
  static constexpr std::string_view kItemName = "BigInteger";
};

}  // namespace brikora
