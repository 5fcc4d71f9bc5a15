/*
 * Starts the new-party form in its edited mode, then lays the stored row's id and kinds over it;
 * Save goes through the shared saveAs as an edit.
 */
#include "partners/gui/EditStranka.h"

#include "core/Log.h"

EditStranka::EditStranka (const juce::XmlElement* row, int kinds, juce::Component* ownerComponent)
    : AddStranka (row, kinds, ownerComponent, RowIs::edited)
{
    vindoro::vlog ("EditStranka::EditStranka", "EditStranka id:" + field ("id").toString());
    vindoro::vlog ("EditStranka::EditStranka", "EditStranka ime:" + field ("ime").toString());
    if (row == nullptr)
        return;
    stranka.id = row->getStringAttribute ("id").getIntValue();
    // A tipstranke in the row decides the kinds; without one the form's own kindMask stands.
    const int mask = row->hasAttribute ("tipstranke") ? row->getStringAttribute ("tipstranke").getIntValue() : kindMask;
    field ("tipstranke") = mask;
    setKinds (mask);
    rememberOpened();
}

EditStranka::~EditStranka() = default;

bool EditStranka::save()
{
    return saveAs (StrankaSave::Kind::edit, TRANS ("Uredi stranko"));
}
