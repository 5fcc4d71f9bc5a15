#include "cellar/gui/SortaButtonPropertyComponent.h"
#include "cellar/VinoRecord.h"
#include "cellar/SortaListener.h"
#include "cellar/gui/PregledBazeSorta.h"
#include "core/Log.h"

namespace
{
// An id below 1 is no variety. Id 1 is the shipped "Belo", a real variety that wines without a
// named one are declared with, so it shows by its name.
constexpr int kFirstRealVariety = 1;
} // namespace

SortaButtonPropertyComponent::SortaButtonPropertyComponent (const juce::String& text, const juce::String& name,
                                                            juce::Component* owner, int slotNumber)
    : TableButtonPropertyComponent (name, "sorta", owner, false, { .logName = "SortaButtonPropertyComponent" }), buttonText (text), slot (slotNumber)
{
    refresh();
}

SortaButtonPropertyComponent::~SortaButtonPropertyComponent() = default;

juce::String SortaButtonPropertyComponent::getButtonText() const
{
    return buttonText;
}

SortaRecord SortaButtonPropertyComponent::interpretXml (const juce::XmlElement& row)
{
    SortaRecord r;
    r.id = row.getIntAttribute ("id");
    r.sorta = row.getStringAttribute ("sorta");
    r.okrajsano = row.getStringAttribute ("okrajsano");
    // The colour is a signed 32-bit ARGB; read wide so a stored value never saturates.
    r.barva = (int) (juce::uint32) row.getStringAttribute ("barva").getLargeIntValue();
    r.tip = row.getIntAttribute ("tip");
    r.active = row.getBoolAttribute ("active");
    return r;
}

void SortaButtonPropertyComponent::setIDN (SortaRecord record)
{
    static const char* where = "SortaButtonPropertyComponent::setIDN";
    vindoro::vlog (where, "gledamo " + record.sorta);
    sorta = record;
    buttonText = record.id < kFirstRealVariety ? TRANS ("Izberi sorto") : record.sorta;
    vindoro::vlog (where, "dobimo id " + juce::String (record.id));
    if (auto* listener = dynamic_cast<SortaListener*> (ownerComponent))
    {
        vindoro::vlog (where, "postavimo " + juce::String (slot));
        listener->setSortaIDN (record, slot);
    }
    if (auto* wines = dynamic_cast<VinoListener*> (ownerComponent))
        wines->takeSorta (record, slot);
    refresh();
}

PregledBaze* SortaButtonPropertyComponent::makeBrowser (bool editable)
{
    return new PregledBazeSorta (editable ? 1 : 0);
}

juce::String SortaButtonPropertyComponent::browserTitle() const
{
    return TRANS ("Sorta");
}

bool SortaButtonPropertyComponent::takePick (const juce::XmlElement* row)
{
    if (row != nullptr)
        setIDN (interpretXml (*row));
    return true;
}
