#pragma once

#include <cstddef>

// The baseline of the engine-overhead benchmark: virtual calls through an interface whose
// implementations the calling code cannot see. The loop lives in its own file, so the compiler
// cannot turn the calls into direct ones or inline their bodies, as the frame's walk cannot either.
namespace bench {

class OpaqueComponent {
 public:
  virtual ~OpaqueComponent() = default;
  virtual void Update() = 0;
  virtual void FixedUpdate() = 0;
};

// One FixedUpdate of each, then one Update of each: what one frame of one fixed step asks for.
void RunOpaqueFrame(OpaqueComponent* const* components, std::size_t count);

}  // namespace bench
