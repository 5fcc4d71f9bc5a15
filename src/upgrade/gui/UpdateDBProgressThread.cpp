/*
 * Selects the schema kind, so the inherited worker calls UpgradeChain::runSchema with the stored
 * version.
 */
#include "upgrade/gui/UpdateDBProgressThread.h"

namespace vindoro
{
UpdateDBProgressThread::UpdateDBProgressThread (int storedVersion) : UpgradeProgressThread (Kind::schema, storedVersion) {}
UpdateDBProgressThread::~UpdateDBProgressThread() = default;
} // namespace vindoro
