#pragma once

#include <time.h>

#include <optional>

#include "support/ScopedEnv.h"

namespace testing_support {

// Sets the process's time zone (a POSIX TZ text such as "IST-5:30") for one scope.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) : m_tz(std::in_place, "TZ", tz) { ::tzset(); }
  ~ScopedTimeZone() {
    m_tz.reset();
    ::tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<ScopedEnv> m_tz;
};

}  // namespace testing_support
