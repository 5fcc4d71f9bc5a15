/*
 * Selects the maintenance kind, so the inherited worker calls UpgradeChain::runMaintenance with
 * the stored level.
 */
#include "upgrade/gui/UpdateDBMProgressThread.h"

namespace vindoro
{
UpdateDBMProgressThread::UpdateDBMProgressThread (int storedLevel) : UpgradeProgressThread (Kind::maintenance, storedLevel) {}
UpdateDBMProgressThread::~UpdateDBMProgressThread() = default;
} // namespace vindoro
