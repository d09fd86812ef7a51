#pragma once

// GCC names AddressSanitizer with a macro, clang as a feature.
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_LEAK_CHECK 1
#endif
#endif

#if defined(ENGINE_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

// System libraries that keep process-wide caches for good (libdbus, which SDL's video starts)
// look like leaks to LeakSanitizer. What is allocated while one of these lives is not reported;
// keep its scope to the foreign calls.
class IgnoreLeaksInScope {
 public:
  IgnoreLeaksInScope() {
#if defined(ENGINE_LEAK_CHECK)
    __lsan_disable();
#endif
  }
  ~IgnoreLeaksInScope() {
#if defined(ENGINE_LEAK_CHECK)
    __lsan_enable();
#endif
  }
  IgnoreLeaksInScope(const IgnoreLeaksInScope&) = delete;
  IgnoreLeaksInScope& operator=(const IgnoreLeaksInScope&) = delete;
};

}  // namespace engine
