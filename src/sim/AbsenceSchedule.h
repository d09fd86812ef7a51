#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brikora::sim {

// Daily periods away from the game, in local time of day: "23:00-07:00 daily,12:30-13:00 daily".
// A period may cross midnight; overlapping periods join into one absence.
class AbsenceSchedule {
 public:
  struct Period {
    int startSecond = 0;  // of the day, 0 ... 86399
    int endSecond = 0;    // of the day; below startSecond when the period crosses midnight
  };

  AbsenceSchedule() = default;

  // The schedule written as above (an empty text: never away). Nothing on a malformed text, with
  // the reason in `error`.
  static std::optional<AbsenceSchedule> Parse(std::string_view text, std::string& error);

  const std::vector<Period>& Periods() const { return m_periods; }
  bool Empty() const { return m_periods.empty(); }

  // Times are whole seconds from a start at `startSecondOfDay` local time.
  // Whether the player is away at `t`.
  bool IsAway(long long t, int startSecondOfDay) const;
  // The first moment at or after `t` at which an absence begins (`t` itself when away then);
  // nothing when the schedule is empty.
  std::optional<long long> NextStart(long long t, int startSecondOfDay) const;
  // When the absence under way at `t` ends (periods that touch or overlap count as one).
  long long EndOf(long long t, int startSecondOfDay) const;

  // The schedule as Parse reads it back.
  std::string ToString() const;

 private:
  std::vector<Period> m_periods;
};

}  // namespace brikora::sim
