#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

// System libraries that keep process-wide caches for good (libdbus, which SDL's video starts)
// look like leaks to LeakSanitizer. What is allocated while one of these lives is not reported;
// keep its scope to the foreign calls.
class IgnoreLeaksInScope {
 public:
  IgnoreLeaksInScope() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
  }
  ~IgnoreLeaksInScope() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
  IgnoreLeaksInScope(const IgnoreLeaksInScope&) = delete;
  IgnoreLeaksInScope& operator=(const IgnoreLeaksInScope&) = delete;
};

}  // namespace engine
