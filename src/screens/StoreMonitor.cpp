/*
 * Polls the preference store on each update: a replaced store gets the records held in memory
 * written again, and a store that cannot save raises a toast.
 */
#include "screens/StoreMonitor.h"

#include "economy/EconomyManager.h"
#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Toast.h"
#include "field/WallManager.h"

namespace brikora {

void StoreMonitor::Update() {
  engine::PrefStore& store = *Context().store;
  if (store.TakeReplaced()) {
    Context().economy->StoreEcoPack();
    Context().walls->AutoSaver();
    GetScene().GetLog().Info("The records held in memory are written again into the new preference store");
  }
  // The flag keeps a store that stays unable to save from raising the toast on every update.
  if (!m_told && !store.Saves()) {
    m_told = true;
    m_toast.Show(kNotSavedText, engine::ui::Toast::kLongSeconds);
    GetScene().GetLog().Warnf("Told the player: \"{}\"", kNotSavedText);
  }
}

}  // namespace brikora
