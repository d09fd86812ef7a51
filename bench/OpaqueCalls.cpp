/*
 * Drives a borrowed array of components in two full passes.
 */
#include "OpaqueCalls.h"

namespace bench {

void RunOpaqueFrame(OpaqueComponent* const* components, std::size_t count) {
  // Entries must be non-null.
  for (std::size_t i = 0; i < count; ++i) components[i]->FixedUpdate();
  for (std::size_t i = 0; i < count; ++i) components[i]->Update();
}

}  // namespace bench
