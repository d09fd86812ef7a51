#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

enum class DateTimeKind : std::uint8_t { Unspecified, Utc, Local };

// A span of time in 100-ns ticks.
class TimeSpan {
 public:
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(std::int64_t ticks) : m_ticks(ticks) {}
  static constexpr TimeSpan FromSeconds(double seconds) {
    return TimeSpan(static_cast<std::int64_t>(seconds * static_cast<double>(kTicksPerSecond)));
  }

  constexpr std::int64_t Ticks() const { return m_ticks; }
  constexpr double TotalSeconds() const {
    return static_cast<double>(m_ticks) / static_cast<double>(kTicksPerSecond);
  }
  constexpr TimeSpan operator-() const { return TimeSpan(-m_ticks); }
  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  std::int64_t m_ticks = 0;
};

// A calendar date and time: 100-ns ticks since 0001-01-01 00:00:00 plus a kind.
// Comparison looks at the ticks only, as the original platform did; convert kinds first when
// comparing a UTC value with a local one.
class DateTime {
 public:
  static constexpr std::int64_t kTicksPerSecond = TimeSpan::kTicksPerSecond;
  static constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86400;
  // Ticks of 9999-12-31 23:59:59.9999999, the largest representable value.
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999LL;
  // Ticks of 1970-01-01 00:00:00.
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000LL;

  constexpr DateTime() = default;
  constexpr DateTime(std::int64_t ticks, DateTimeKind kind) : m_ticks(ticks), m_kind(kind) {}
  // Fields out of range give std::nullopt.
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour, int minute, int second,
                                           std::int64_t fractionTicks = 0,
                                           DateTimeKind kind = DateTimeKind::Unspecified);
  static constexpr DateTime MinValue() { return DateTime(); }
  static DateTime FromUnixSeconds(double seconds, DateTimeKind kind);

  constexpr std::int64_t Ticks() const { return m_ticks; }
  constexpr DateTimeKind Kind() const { return m_kind; }
  double ToUnixSeconds() const;

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  // Ticks past the whole second (0 to 9,999,999).
  std::int64_t FractionTicks() const { return m_ticks % kTicksPerSecond; }

  // Saturates at the minimum and maximum values.
  DateTime AddSeconds(double seconds) const;
  DateTime Add(TimeSpan span) const;
  DateTime WithKind(DateTimeKind kind) const { return DateTime(m_ticks, kind); }

  // Conversions go through the system's time zone. A local value converts to UTC and back;
  // an unspecified value is taken as local by ToUniversal and as UTC by ToLocal.
  DateTime ToUniversal() const;
  DateTime ToLocal() const;
  // Offset of local time from UTC at this instant (this value read as local unless it is UTC).
  TimeSpan LocalOffset() const;

  friend TimeSpan operator-(const DateTime& a, const DateTime& b) { return TimeSpan(a.m_ticks - b.m_ticks); }
  friend bool operator==(const DateTime& a, const DateTime& b) { return a.m_ticks == b.m_ticks; }
  friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.m_ticks <=> b.m_ticks; }

  // "yyyy-MM-dd HH:mm:ss" for log lines.
  std::string ToDebugString() const;

 private:
  void Civil(int& year, int& month, int& day) const;

  std::int64_t m_ticks = 0;
  DateTimeKind m_kind = DateTimeKind::Unspecified;
};

}  // namespace platform
