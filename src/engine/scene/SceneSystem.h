#pragma once

namespace engine {

class Scene;

// A service that takes part in the frame loop (input, physics, rendering, audio). A service
// added to the scene that derives from SceneSystem is called in the order services were added.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void BeginFrame(Scene& /*scene*/) {}
  // After every component's FixedUpdate of one step.
  virtual void PhysicsStep(Scene& /*scene*/, float /*step*/) {}
  // After every Update and the routines and calls that were due, before Render: where what the
  // frame changed is read.
  virtual void LateUpdate(Scene& /*scene*/) {}
  virtual void Render(Scene& /*scene*/) {}
  // After every system's Render, before the end-of-frame routines: what was moved for drawing
  // only is put back here.
  virtual void AfterRender(Scene& /*scene*/) {}
  // After the end-of-frame routines, before deferred destruction.
  virtual void EndFrame(Scene& /*scene*/) {}
};

}  // namespace engine
