/*
 * Measures brikora::BigInteger and, where they are built in, GMP and Boost through adapters with
 * one common set of static functions. A digit count seeds the random decimal texts, Operands turns
 * them into one library's values, and Apply runs the operation chosen by a tag type on one operand
 * set, leaving the result in a Sinks object. BM_BigInteger lets the benchmark library time that
 * step, while the ratio benchmarks time their own batches through OperationTimer and report only
 * through counters. A separate pair covers parsing and printing of very long numbers.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "economy/BigInteger.h"

#ifdef BRIKORA_HAVE_GMP
#include <gmpxx.h>
#endif
#ifdef BRIKORA_HAVE_BOOST
#include <boost/multiprecision/cpp_int.hpp>
#endif

// Every library runs the same operations on the same values: N-digit operands for + - * and
// comparison, an N-digit dividend over an N/2-digit divisor, division by 100, the game's
// float-factor multiplication, decimal parsing and decimal text.
//
// BM_BigInteger_Ratios/<op>/<digits> times BigInteger and each peer back to back in one run and
// reports time ratios: vs_gmp = time(BigInteger) / time(GMP), below 1 means BigInteger is faster.

namespace {

// Each run cycles through this many operand sets, so a time does not hang on one lucky value.
// Indexes passed to Apply must stay below it.
constexpr std::size_t kOperandSets = 64;
constexpr float kFactors[] = {1.07f, 1.09f, 1.17f, 1.18f, 1.2f, 1.6f};

// Truncates rather than rounds: 1.07f gives 107, but 1.17f is stored slightly below 1.17 and gives
// 116. Both peer adapters use it, so they multiply by the same integer.
std::int32_t ScaleOf(float factor) { return static_cast<std::int32_t>(factor * 100.0f); }

// The length must be at least 1, because the first character is overwritten.
std::string RandomDigits(std::mt19937_64& rng, std::size_t length) {
  std::uniform_int_distribution<int> digit(0, 9);
  std::string text(length, '0');
  for (char& c : text) c = static_cast<char>('0' + digit(rng));
  // A leading digit from 1 to 9 keeps the number at its full length and above zero; draws 0 and 9
  // both give 1.
  text[0] = static_cast<char>('1' + digit(rng) % 9);
  return text;
}

// Adapter for BigInteger. The adapters must offer the same names and signatures, since Operands,
// Sinks and Apply reach a library only through them. Results go into an existing r.
struct Ours {
  using Value = brikora::BigInteger;
  static Value FromText(const std::string& text) { return Value(text); }
  static void Add(Value& r, const Value& a, const Value& b) { r = a + b; }
  // Both operands have the same number of digits in random order of size, so the result can be
  // negative.
  static void Subtract(Value& r, const Value& a, const Value& b) { r = a - b; }
  static void Multiply(Value& r, const Value& a, const Value& b) { r = a * b; }
  static void Divide(Value& r, const Value& a, const Value& b) { r = a / b; }
  static void DivideSmall(Value& r, const Value& a) { r = a / 100; }
  static bool Less(const Value& a, const Value& b) { return a < b; }
  static void Factor(Value& r, const Value& a, float factor) { r = a * factor; }
  static void Parse(Value& r, const std::string& text) { r = Value(text); }
  static void Format(std::string& out, const Value& a) { out = a.ToString(); }
};

#ifdef BRIKORA_HAVE_GMP
// gmpxx evaluates an expression such as a + b directly into r on assignment, without a temporary
// for the sum.
struct Gmp {
  using Value = mpz_class;
  static Value FromText(const std::string& text) { return Value(text, 10); }
  static void Add(Value& r, const Value& a, const Value& b) { r = a + b; }
  static void Subtract(Value& r, const Value& a, const Value& b) { r = a - b; }
  static void Multiply(Value& r, const Value& a, const Value& b) { r = a * b; }
  static void Divide(Value& r, const Value& a, const Value& b) { r = a / b; }
  static void DivideSmall(Value& r, const Value& a) { r = a / 100u; }
  static bool Less(const Value& a, const Value& b) { return a < b; }
  // Multiplies by the factor in hundredths, divides by 100 and rounds up only from a remainder of
  // 60. With 1.07f, 51 gives 5457, so 54 with 57 dropped, and stays 54; 80 gives 8560, so 85 with
  // 60 dropped, and becomes 86.
  static void Factor(Value& r, const Value& a, float factor) {
    mpz_mul_si(r.get_mpz_t(), a.get_mpz_t(), ScaleOf(factor));
    // Quotient and remainder come from one call, with r as both source and target.
    const unsigned long dropped = mpz_tdiv_q_ui(r.get_mpz_t(), r.get_mpz_t(), 100);
    if (dropped >= 60) mpz_add_ui(r.get_mpz_t(), r.get_mpz_t(), 1);
  }
  static void Parse(Value& r, const std::string& text) { r.set_str(text, 10); }
  static void Format(std::string& out, const Value& a) { out = a.get_str(); }
};
#endif

#ifdef BRIKORA_HAVE_BOOST
struct Boost {
  using Value = boost::multiprecision::cpp_int;
  static Value FromText(const std::string& text) { return Value(text); }
  static void Add(Value& r, const Value& a, const Value& b) { r = a + b; }
  static void Subtract(Value& r, const Value& a, const Value& b) { r = a - b; }
  static void Multiply(Value& r, const Value& a, const Value& b) { r = a * b; }
  static void Divide(Value& r, const Value& a, const Value& b) { r = a / b; }
  static void DivideSmall(Value& r, const Value& a) { r = a / 100u; }
  static bool Less(const Value& a, const Value& b) { return a < b; }
  // Same rule as Gmp::Factor, so that the ratios compare equal work.
  static void Factor(Value& r, const Value& a, float factor) {
    r = a * ScaleOf(factor);
    // The remainder has to be taken before the division below overwrites r.
    const unsigned dropped = integer_modulus(r, 100u);
    r /= 100u;
    if (dropped >= 60) ++r;
  }
  static void Parse(Value& r, const std::string& text) { r = Value(text); }
  static void Format(std::string& out, const Value& a) { out = a.str(); }
};
#endif

// The same decimal values for every library, fixed by the digit count.
struct OperandTexts {
  explicit OperandTexts(std::size_t digits) {
    // Seeding with the digit count gives each library the same numbers, although each builds its
    // own OperandTexts. The order of the draws below is part of that: moving one changes the
    // values after it.
    std::mt19937_64 rng(digits);
    for (std::size_t i = 0; i < kOperandSets; ++i) {
      a.push_back(RandomDigits(rng, digits));
      b.push_back(RandomDigits(rng, digits));
      // Half the digits, 10 for a 20-digit dividend, but at least 1, as RandomDigits needs. The
      // nonzero leading digit rules out division by zero.
      divisor.push_back(RandomDigits(rng, std::max<std::size_t>(1, digits / 2)));
    }
  }
  std::vector<std::string> a;
  std::vector<std::string> b;
  std::vector<std::string> divisor;
};

// One library's copy of the operands. Conversion happens here, so it stays out of the timed loops.
template <typename Lib>
struct Operands {
  using Value = typename Lib::Value;
  explicit Operands(std::size_t digits) {
    const OperandTexts texts(digits);
    const Value one = Lib::FromText("1");
    for (std::size_t i = 0; i < kOperandSets; ++i) {
      a.push_back(Lib::FromText(texts.a[i]));
      b.push_back(Lib::FromText(texts.b[i]));
      divisor.push_back(Lib::FromText(texts.divisor[i]));
      Value next;
      Lib::Add(next, a.back(), one);
      successor.push_back(next);
    }
    // Input for Parse: the same numbers that Format prints from a.
    text = texts.a;
  }
  std::vector<Value> a;
  std::vector<Value> b;
  std::vector<Value> divisor;
  // a + 1: same length as a and differs only in the low digits, so comparison reads it all.
  std::vector<Value> successor;
  std::vector<std::string> text;
};

// Empty tags that pick a branch of Apply at compile time. BENCHMARK_TEMPLATE puts their names into
// the benchmark names, so renaming one renames its results.
struct Add {};
struct Subtract {};
struct Multiply {};
struct Divide {};
struct DivideSmall {};
struct Compare {};
struct Factor {};
struct Parse {};
struct Format {};

// Holds results across calls, so that creating and destroying them is not part of each timed
// operation.
template <typename Lib>
struct Sinks {
  typename Lib::Value value;
  std::string text;
  std::size_t count = 0;
};

// The branch is resolved at compile time and adds no test to the measured time. Format is the
// final else, so a new tag without a branch of its own would be timed as Format.
template <typename Op, typename Lib>
inline void Apply(const Operands<Lib>& data, Sinks<Lib>& sink, std::size_t i) {
  if constexpr (std::is_same_v<Op, Add>) {
    Lib::Add(sink.value, data.a[i], data.b[i]);
    // Makes the result count as used; otherwise the compiler could drop the operation whose time
    // is wanted.
    benchmark::DoNotOptimize(sink.value);
  } else if constexpr (std::is_same_v<Op, Subtract>) {
    Lib::Subtract(sink.value, data.a[i], data.b[i]);
    benchmark::DoNotOptimize(sink.value);
  } else if constexpr (std::is_same_v<Op, Multiply>) {
    Lib::Multiply(sink.value, data.a[i], data.b[i]);
    benchmark::DoNotOptimize(sink.value);
  } else if constexpr (std::is_same_v<Op, Divide>) {
    Lib::Divide(sink.value, data.a[i], data.divisor[i]);
    benchmark::DoNotOptimize(sink.value);
  } else if constexpr (std::is_same_v<Op, DivideSmall>) {
    Lib::DivideSmall(sink.value, data.a[i]);
    benchmark::DoNotOptimize(sink.value);
  } else if constexpr (std::is_same_v<Op, Compare>) {
    // The left side is the smaller one in each set, so count grows by one per call.
    sink.count += Lib::Less(data.a[i], data.successor[i]) ? 1 : 0;
    benchmark::DoNotOptimize(sink.count);
  } else if constexpr (std::is_same_v<Op, Factor>) {
    // Set i keeps the same factor on each pass: set 63 takes index 63 % 6 = 3, which is 1.18f.
    Lib::Factor(sink.value, data.a[i], kFactors[i % std::size(kFactors)]);
    benchmark::DoNotOptimize(sink.value);
  } else if constexpr (std::is_same_v<Op, Parse>) {
    Lib::Parse(sink.value, data.text[i]);
    benchmark::DoNotOptimize(sink.value);
  } else {
    Lib::Format(sink.text, data.a[i]);
    benchmark::DoNotOptimize(sink.text);
  }
}

template <typename Op, typename Lib>
void BM_BigInteger(benchmark::State& state) {
  // Built before the loop, so the benchmark library does not time the random texts or their
  // conversion.
  const Operands<Lib> data(static_cast<std::size_t>(state.range(0)));
  Sinks<Lib> sink;
  std::size_t i = 0;
  for (auto _ : state) {
    Apply<Op>(data, sink, i);
    i = (i + 1) % kOperandSets;
  }
  state.SetItemsProcessed(state.iterations());
}

// Times one operation for one library in batches, kept so that the libraries can take turns:
// other load on the machine then hits every library alike, and the best batch of each counts.
template <typename Op, typename Lib>
class OperationTimer {
 public:
  // Sizes the batches by a trial run: if 256 operations take 12800 ns, a batch gets 400000 / 12800
  // * 256 = 8000 of them. The members are initialised before this body runs, so RunBatch can
  // already use them.
  explicit OperationTimer(std::size_t digits) : m_data(digits) {
    // The floor of 1 ns prevents a division by zero when the clock shows no progress.
    const double probe = std::max(RunBatch(kProbeOperations), 1.0);
    // Operations slower than about 1.6 microseconds stay at the probe count, and their batches
    // then run longer than kBatchNanos.
    m_operations = std::max<std::size_t>(
        kProbeOperations,
        static_cast<std::size_t>(kBatchNanos / probe * static_cast<double>(kProbeOperations)));
  }

  // Keeps the lowest time per operation, since other load can only add time. Dividing by the batch
  // size makes libraries with different batch sizes comparable.
  void Round() { m_best = std::min(m_best, RunBatch(m_operations) / static_cast<double>(m_operations)); }
  double BestNanos() const { return m_best; }

 private:
  // Four full passes over the 64 operand sets.
  static constexpr std::size_t kProbeOperations = 256;
  static constexpr double kBatchNanos = 4e5;

  // Returns the nanoseconds of the whole batch, starting again at operand set 0 each time.
  double RunBatch(std::size_t operations) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (std::size_t k = 0; k < operations; ++k) Apply<Op>(m_data, m_sink, k % kOperandSets);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  }

  Operands<Lib> m_data;
  Sinks<Lib> m_sink;
  std::size_t m_operations = kProbeOperations;
  // Infinity lets the first Round win; the trial run in the constructor is not recorded.
  double m_best = std::numeric_limits<double>::infinity();
};

// The time the benchmark library shows for this covers setup, trial runs and all libraries
// together, so only the counters are meaningful.
template <typename Op>
void BM_BigInteger_Ratios(benchmark::State& state) {
  constexpr int kRounds = 25;
  const auto digits = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    // All timers are built before the first round, which keeps setup out of the turns.
    OperationTimer<Op, Ours> ours(digits);
#ifdef BRIKORA_HAVE_GMP
    OperationTimer<Op, Gmp> gmp(digits);
#endif
#ifdef BRIKORA_HAVE_BOOST
    OperationTimer<Op, Boost> boost(digits);
#endif
    // One batch per library in each round; at the intended batch length, 25 rounds make about 10
    // ms per library.
    for (int round = 0; round < kRounds; ++round) {
      ours.Round();
#ifdef BRIKORA_HAVE_GMP
      gmp.Round();
#endif
#ifdef BRIKORA_HAVE_BOOST
      boost.Round();
#endif
    }
    state.counters["ns_bigint"] = ours.BestNanos();
#ifdef BRIKORA_HAVE_GMP
    state.counters["vs_gmp"] = ours.BestNanos() / gmp.BestNanos();
#endif
#ifdef BRIKORA_HAVE_BOOST
    state.counters["vs_boost"] = ours.BestNanos() / boost.BestNanos();
#endif
  }
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("digits")->Arg(20)->Arg(70)->Arg(300)->MinTime(0.03);
}

// One iteration is enough because the body repeats its own batches. The parameter hides the
// namespace of the same name, but a name before :: is looked up without regard to variables, so
// benchmark::kMillisecond still resolves.
void RatioSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("digits")->Arg(20)->Arg(70)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);
}

// Registers one operation for each library built in, plus its ratios. The last statement has no
// semicolon because the use supplies it, while the two helper macros bring their own or expand to
// nothing.
#define BRIKORA_BIGINT_BENCH(Op)                             \
  BENCHMARK_TEMPLATE(BM_BigInteger, Op, Ours)->Apply(Sizes); \
  BRIKORA_BIGINT_GMP(Op)                                     \
  BRIKORA_BIGINT_BOOST(Op) BENCHMARK_TEMPLATE(BM_BigInteger_Ratios, Op)->Apply(RatioSizes)

#ifdef BRIKORA_HAVE_GMP
// Defined after the macro that uses it, which works because macros are expanded where they are
// used, further down.
#define BRIKORA_BIGINT_GMP(Op) BENCHMARK_TEMPLATE(BM_BigInteger, Op, Gmp)->Apply(Sizes);
#else
#define BRIKORA_BIGINT_GMP(Op)
#endif
#ifdef BRIKORA_HAVE_BOOST
#define BRIKORA_BIGINT_BOOST(Op) BENCHMARK_TEMPLATE(BM_BigInteger, Op, Boost)->Apply(Sizes);
#else
#define BRIKORA_BIGINT_BOOST(Op)
#endif

BRIKORA_BIGINT_BENCH(Add);
BRIKORA_BIGINT_BENCH(Subtract);
BRIKORA_BIGINT_BENCH(Multiply);
BRIKORA_BIGINT_BENCH(Divide);
BRIKORA_BIGINT_BENCH(DivideSmall);
BRIKORA_BIGINT_BENCH(Compare);
BRIKORA_BIGINT_BENCH(Factor);
BRIKORA_BIGINT_BENCH(Parse);
BRIKORA_BIGINT_BENCH(Format);

}  // namespace

namespace {

// Decimal text of long numbers (a million digits and less): parse and print, against GMP in turns
// (target: a million digits read and printed well under a second each).
template <bool kParse>
void BM_BigInteger_LongText(benchmark::State& state) {
  const auto digits = static_cast<std::size_t>(state.range(0));
  std::mt19937_64 rng(digits);
  const std::string text = RandomDigits(rng, digits);
  // Built outside the loop, so that the printing variant times only ToString.
  const brikora::BigInteger value(text);
  double oursSeconds = std::numeric_limits<double>::infinity();
#ifdef BRIKORA_HAVE_GMP
  const mpz_class gmpValue(text, 10);
  double gmpSeconds = std::numeric_limits<double>::infinity();
#endif
  // Timing each call separately lets one iteration hold both libraries and still tell them apart.
  auto seconds = [](auto&& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (auto _ : state) {
    // Keeps the fastest iteration. The temporary result dies inside the timed call, so releasing
    // it counts too, for both libraries.
    oursSeconds = std::min(oursSeconds, seconds([&] {
                             if constexpr (kParse) {
                               benchmark::DoNotOptimize(brikora::BigInteger(text));
                             } else {
                               benchmark::DoNotOptimize(value.ToString());
                             }
                           }));
#ifdef BRIKORA_HAVE_GMP
    gmpSeconds = std::min(gmpSeconds, seconds([&] {
                            if constexpr (kParse) {
                              benchmark::DoNotOptimize(mpz_class(text, 10));
                            } else {
                              benchmark::DoNotOptimize(gmpValue.get_str());
                            }
                          }));
#endif
  }
  // Seconds to milliseconds: 0.25 s is reported as 250. The time shown by the benchmark library
  // itself includes GMP's turn where GMP is built in.
  state.counters["ms_bigint"] = oursSeconds * 1000.0;
#ifdef BRIKORA_HAVE_GMP
  state.counters["ms_gmp"] = gmpSeconds * 1000.0;
  state.counters["vs_gmp"] = oursSeconds / gmpSeconds;
#endif
}
// true selects parsing. Three iterations give the minimum three samples, and the explicit name
// replaces the one made from the template arguments.
BENCHMARK_TEMPLATE(BM_BigInteger_LongText, true)
    ->Name("BM_BigInteger_LongParse")
    ->ArgName("digits")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BigInteger_LongText, false)
    ->Name("BM_BigInteger_LongFormat")
    ->ArgName("digits")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
