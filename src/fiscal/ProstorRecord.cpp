#include "fiscal/ProstorRecord.h"

#include "core/Log.h"

ProstorListener::ProstorListener() : items (1) {}

ProstorListener::~ProstorListener() = default;

void ProstorListener::setProstorIDN (ProstorRecord record, int slot)
{
    if (slot < 1 || slot > (int) items.size())
    {
        vindoro::vlog ("ProstorListener::setProstorIDN", "ERROR posoda is wrong");
        return;
    }
    items[(size_t) slot - 1] = std::move (record);
}

ProstorRecord ProstorListener::getProstor() const
{
    return items.empty() ? ProstorRecord {} : items.front();
}
