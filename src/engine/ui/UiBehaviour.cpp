/*
 * Gives UI components their scene's UiSystem, looked up anew at each call.
 */
#include "engine/ui/UiBehaviour.h"

#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

UiSystem* UiBehaviour::System() const { return GetScene().FindService<UiSystem>(); }

}  // namespace engine::ui
