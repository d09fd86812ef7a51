/*
 * Logs each buzz, then runs the feedback callback if one is set.
 */
#include "platform/Haptics.h"

#include "engine/log/Log.h"

namespace platform {

void DesktopHaptics::Vibrate() {
  m_log.Info("Vibrate");
  if (m_feedback) m_feedback();
}

}  // namespace platform
