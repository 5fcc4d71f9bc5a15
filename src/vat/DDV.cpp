/*
 * Loads the active VAT rates from the database once and answers look-ups from memory. The first
 * getInstance call builds the list under a lock and publishes it through an atomic pointer, after
 * which callers read it without locking. The constructor fills four parallel arrays row by row,
 * and the find methods search one array and take the answer from another at the same index.
 * Nothing changes the arrays after construction, which is what makes the lock-free reading
 * possible.
 */
#include "vat/DDV.h"

#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"

#include <atomic>

namespace
{
// The published list. Readers that find it set need no lock; the lock only orders the first
// load against everyone else who asks meanwhile and against the list's deletion.
std::atomic<DDV*> currentList { nullptr };
// Guarded by instanceLock(): set while the list is being built, so the constructor asking for
// the list itself is refused instead of building a second one.
bool underConstruction = false;

juce::CriticalSection& instanceLock()
{
    static juce::CriticalSection lock;
    return lock;
}

int indexOf (const juce::Array<int>& list, int value)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.getUnchecked (i) == value)
            return i;
    return -1;
}
} // namespace

DDV* DDV::getInstance()
{
    if (auto* list = currentList.load (std::memory_order_acquire))
        return list;

    const juce::ScopedLock sl (instanceLock());
    // Asked again under the lock: a thread that waited here while another one loaded must take
    // that list, not build a second.
    if (auto* list = currentList.load (std::memory_order_acquire))
        return list;

    // juce::CriticalSection is re-entrant, so the loading thread passes the lock when its own
    // constructor asks for the list; this flag is what stops it.
    if (underConstruction)
    {
        vindoro::vlog ("DDV::getInstance", "ERROR: asked for the list while it is being built");
        return nullptr;
    }

    underConstruction = true;
    std::unique_ptr<DDV> made;
    try
    {
        made.reset (new DDV());
    }
    catch (...)
    {
        // Without this reset a failed load would make each later call return null instead of
        // trying again.
        underConstruction = false;
        throw;
    }
    underConstruction = false;

    // The release store pairs with the acquire loads, so a thread that sees the pointer also sees
    // the filled arrays.
    currentList.store (made.get(), std::memory_order_release);
    return made.release();
}

DDV* DDV::getInstanceWithoutCreating()
{
    return currentList.load (std::memory_order_acquire);
}

DDV::DDV()
{
    SQLtoXml query;
    query.sqlQuery (kLoadQuery);
    if (auto* data = query.getData())
    {
        // Each row adds to all four arrays; skipping one of them would shift every later index.
        for (auto* row : data->getChildIterator())
        {
            const auto stopnja = vindoro::Percent::fromColumn (*row, "stopnja");
            labels.add (makeLabel (row->getStringAttribute ("opis"), stopnja));
            ids.add (row->getIntAttribute ("id", 0));
            stopnje.add (stopnja);
            tipi.add (row->getIntAttribute ("tip", 0));
        }
    }
}

DDV::~DDV()
{
    const juce::ScopedLock sl (instanceLock());
    DDV* self = this;
    // Clears the pointer only if it still names this object. A local is needed because a failed
    // exchange overwrites its first argument.
    currentList.compare_exchange_strong (self, nullptr, std::memory_order_acq_rel);
}

juce::String DDV::makeLabel (const juce::String& opis, vindoro::Percent stopnja)
{
    return opis.trim() + " - " + oneDecimal (stopnja) + "%";
}

juce::String DDV::oneDecimal (vindoro::Percent stopnja)
{
    const auto count = stopnja.count();
    // Rounds hundredths to tenths on the absolute value: 945 gives 950 / 10 = 95, shown as 9,5.
    // For -4 the tenths are 0, so the sign is dropped and no "-0,0" appears.
    const auto tenths = ((count < 0 ? -count : count) + 5) / 10;
    return (count < 0 && tenths > 0 ? "-" : "") + juce::String (tenths / 10) + decimalSeparator() + juce::String (tenths % 10);
}

int DDV::findID (int tip) const
{
    const int i = indexOf (tipi, tip);
    if (i < 0)
    {
        vindoro::vlog ("DDV::findID", kNotFound);
        return -1;
    }
    return ids.getUnchecked (i);
}

vindoro::Percent DDV::findStopnja (int id) const
{
    const int i = indexOf (ids, id);
    if (i < 0)
    {
        vindoro::vlog ("DDV::findStopnja", kNotFound);
        return {};
    }
    return stopnje.getUnchecked (i);
}

int DDV::findTip (int id) const
{
    const int i = indexOf (ids, id);
    if (i < 0)
    {
        vindoro::vlog ("DDV::findTip", kNotFound);
        return -1;
    }
    return tipi.getUnchecked (i);
}

juce::String DDV::getLabel (int index) const
{
    return labels[index];
}
