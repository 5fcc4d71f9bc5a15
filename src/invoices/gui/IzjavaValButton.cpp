/*
 * Edits the document's notes as one text held in a shared juce::Value. A click goes to
 * RegisterPicker, which gets its browser and title from the overrides here and hands the chosen
 * row to takePick. The two klavzula methods change the same text without a browser, and each
 * change is followed by a refresh of the row.
 */
#include "invoices/gui/IzjavaValButton.h"

#include "core/Log.h"
#include "invoices/VatClauses.h"
#include "invoices/gui/PregledBazeKlavzule.h"

namespace
{
constexpr int kMaxChars = 2000;
constexpr double kButtonShare = 0.1;
} // namespace

IzjavaValButton::IzjavaValButton (const juce::Value& value, const juce::String& name, juce::Component* owner)
    : ValButtonPropertyComponent (value, name, kMaxChars, true, kButtonShare, true),
      RegisterPicker (owner, { .printWhileChoosing = false,
                               .saveWhileEditing = true,
                               .leaveEditing = "Cancel",
                               .logName = "IzjavaValButton" })
{
    // Shares the source instead of copying the text, so that clauses put into opombeValue reach
    // the document's notes.
    opombeValue.referTo (value);
}

IzjavaValButton::~IzjavaValButton() = default;

void IzjavaValButton::buttonClicked()
{
    openOrFront (false);
    refresh();
}

PregledBaze* IzjavaValButton::makeBrowser (bool editable)
{
    return new PregledBazeKlavzule (editable ? 1 : 0);
}

juce::String IzjavaValButton::browserTitle() const
{
    return TRANS ("DDV klavzule");
}

bool IzjavaValButton::takePick (const juce::XmlElement* row)
{
    if (row == nullptr)
        return false;   // the browser stays open for another pick
    opombeValue = vindoro::appendClause (opombeValue.toString(), row->getStringAttribute ("besedilo"));
    refresh();
    return true;
}

void IzjavaValButton::addKlavzula4()
{
    opombeValue = vindoro::appendClause (opombeValue.toString(), vindoro::clauseText (vindoro::kClauseVatCorrected));
    refresh();
}

void IzjavaValButton::setKlavzulaDobave (int which)
{
    const auto euSupply = vindoro::clauseText (vindoro::kClauseEuSupply);
    const auto exportClause = vindoro::clauseText (vindoro::kClauseExport);
    // Both clause texts are passed whatever `which` is, because the old clause has to be
    // recognised before it can be taken out.
    opombeValue = vindoro::withSupplyClause (opombeValue.toString(), euSupply, exportClause, which);
    refresh();
}
