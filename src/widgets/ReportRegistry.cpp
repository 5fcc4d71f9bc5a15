#include "widgets/ReportRegistry.h"

#include "widgets/PregledBaze.h"

#include <map>

namespace ReportRegistry
{
namespace
{
std::map<int, Maker>& makers()
{
    static std::map<int, Maker> registered;
    return registered;
}
} // namespace

void add (int id, Maker maker)
{
    makers()[id] = std::move (maker);
}

std::unique_ptr<PregledBaze> make (int id)
{
    const auto found = makers().find (id);
    if (found == makers().end() || ! found->second)
        return nullptr;
    return found->second();
}

void remove (int id)
{
    makers().erase (id);
}

bool has (int id)
{
    return makers().count (id) > 0;
}

std::vector<int> ids()
{
    std::vector<int> registered;
    for (const auto& entry : makers())
        registered.push_back (entry.first);
    return registered;
}
} // namespace ReportRegistry
