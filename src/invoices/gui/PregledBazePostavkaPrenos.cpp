#include "invoices/gui/PregledBazePostavkaPrenos.h"

#include "core/Log.h"

namespace
{
// Price, discount, VAT and value: a transfer note moves goods, it sells nothing.
constexpr int kPriceColumns[] = { 12, 13, 14, 15 };
} // namespace

PregledBazePostavkaPrenos::PregledBazePostavkaPrenos (Racun* owner, bool editableList)
    : PregledBazePostavka (owner, editableList)
{
    auto& header = getTable().getHeader();
    for (int id : kPriceColumns)
        header.setColumnVisible (id, false);
    vindoro::vlog ("PregledBazePostavkaPrenos::PregledBazePostavkaPrenos", "tukaj -------------------------------");
}
