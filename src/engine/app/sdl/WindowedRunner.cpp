/*
 * Runs the scene in real time: each turn empties the event queue, checks the time limit, steps one
 * frame and sleeps until the next is due. Every way out sends the application quit once, either
 * through Quit or inside StepFrame.
 */
#include "engine/app/sdl/WindowedRunner.h"

#include <chrono>
#include <thread>

#include <SDL.h>

#include "engine/app/LeakCheck.h"
#include "engine/app/Runner.h"
#include "engine/app/sdl/SdlEventListener.h"
#include "engine/app/sdl/Window.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// A long stall (a debugger, a dragged window) must not turn into a burst of game time.
constexpr double kMaxFrameSeconds = 0.1;

void Quit(Scene& scene) { scene.SendApplicationQuit(); }

// SDL's event pump feeds system services (the message bus) that keep caches for good.
bool PollEvent(SDL_Event& event) {
  const IgnoreLeaksInScope ignoreSystemCaches;
  return SDL_PollEvent(&event) != 0;
}

}  // namespace

int RunWindowed(Scene& scene, Window& window, double seconds) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  // A negative limit puts this moment in the past, which is why the test below also checks the
  // sign of `seconds`.
  const auto end = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  bool paused = false;
  while (true) {
    SDL_Event event;
    while (PollEvent(event)) {
      // Listeners see each event before the loop acts on it, the closing SDL_QUIT included.
      for (SdlEventListener* listener : window.Listeners()) listener->OnSdlEvent(event);
      if (event.type == SDL_QUIT) {
        Quit(scene);
        return 0;
      }
      if (event.type == SDL_WINDOWEVENT) {
        const auto id = event.window.event;
        // The flag pairs the messages: a repeated minimise is not sent twice, and a SHOWN event
        // for a window that was never minimised resumes nothing.
        if (id == SDL_WINDOWEVENT_MINIMIZED && !paused) {
          paused = true;
          scene.SendApplicationPause(true);
        } else if ((id == SDL_WINDOWEVENT_RESTORED || id == SDL_WINDOWEVENT_SHOWN) && paused) {
          paused = false;
          scene.SendApplicationPause(false);
        }
      }
    }
    const auto now = Clock::now();
    if (seconds >= 0 && now >= end) {
      Quit(scene);
      return 0;
    }
    // After a 2 second stall the scene advances by 0.1 seconds; the rest is dropped, since `last`
    // moves on to `now`.
    const double delta = std::min(std::chrono::duration<double>(now - last).count(), kMaxFrameSeconds);
    last = now;
    if (!StepFrame(scene, delta)) return 0;

    const int target = scene.GetTime().TargetFrameRate();
    if (target > 0) {
      // Counted from the start of the frame: at 60 frames a second, 5 ms of work leaves about 11.7
      // ms of sleep, and a late frame does not sleep.
      const auto deadline =
          now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
      std::this_thread::sleep_until(deadline);
    } else if (paused) {
      // Frames go on while minimised, so without a target rate this sleep keeps the loop from
      // spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  }
}

}  // namespace engine
