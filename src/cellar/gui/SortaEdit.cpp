/*
 * Edits one variety in a SortaRecord and writes it into an XML row only when getXmlElement is
 * called. The property rows share juce::Value objects with this class, and each change arrives in
 * valueChanged, which updates the record. For an existing variety setXmlElement must come before
 * getXmlElement, which otherwise makes a new row for releaseNewRow to hand on. Storing is left to
 * the listener that buttonAction notifies.
 */
#include "cellar/gui/SortaEdit.h"
#include "core/Log.h"
#include "widgets/VindorChoicePropertyComponent.h"
#include "widgets/VindorColorButtonPropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"

SortaEdit::SortaEdit (bool isNew)
    : newVariety (isNew)
{
    record.id = 0;
    record.barva = kRed;
    record.tip = 0;
    record.active = false;

    sortaValue = juce::String();
    okrajsanoValue = juce::String();
    tipValue = record.tip;

    juce::Array<juce::PropertyComponent*> rows;
    rows.add (new VindorTextPropertyComponent (sortaValue, TRANS ("sorta"), 200, false));
    rows.add (new VindorTextPropertyComponent (okrajsanoValue, TRANS ("okrajsano"), 200, false));
    // Labels and values pair up by position: belovino is 1 and rdecevino 0, the same coding
    // valueChanged tests when it chooses a colour.
    rows.add (new VindorChoicePropertyComponent (tipValue, TRANS ("vrstavina"),
                                                 { TRANS ("belovino"), TRANS ("rdecevino") }, { 1, 0 }));
    colourRow = new VindorColorButtonPropertyComponent (TRANS ("sorta_barva"), this);
    rows.add (colourRow);
    panel.addProperties (rows);
    showColour (record.barva);
    addAndMakeVisible (panel);

    // Sharing the button's value source lets a pick made there reach valueChanged here.
    pickedColour.referTo (colourRow->getColourButton().value);
    sortaValue.addListener (this);
    okrajsanoValue.addListener (this);
    tipValue.addListener (this);
    pickedColour.addListener (this);
    setSize (400, 300);
}

SortaEdit::~SortaEdit()
{
    sortaValue.removeListener (this);
    okrajsanoValue.removeListener (this);
    tipValue.removeListener (this);
    pickedColour.removeListener (this);
}

void SortaEdit::showColour (int argb)
{
    if (colourRow == nullptr)
    {
        vindoro::vlog ("SortaEdit::setXmlElement", "ERROR ni sortacolor-ja");
        return;
    }
    colourRow->setColour ((juce::uint32) argb);
}

int SortaEdit::getShownColour() const
{
    if (colourRow == nullptr)
    {
        vindoro::vlog ("SortaEdit::getXmlElement", "ERROR ni sortacolor-ja 2");
        return 0;
    }
    // The cast keeps the bits, so opaque 0xFFCC0000 is stored as -3407872.
    return (int) colourRow->getColourButton().getColour().getARGB();
}

void SortaEdit::setXmlElement (juce::XmlElement* given)
{
    if (given == nullptr)
        return;
    // Only the pointer is kept, so the element must stay alive for as long as getXmlElement may
    // write to it.
    row = given;
    record.id = row->getIntAttribute ("id");
    record.sorta = row->getStringAttribute ("sorta");
    record.okrajsano = row->getStringAttribute ("okrajsano");
    record.tip = row->getIntAttribute ("tip");
    // Reading 64 bits first lets -3407872 and 4291559424 end in the same 32-bit colour.
    record.barva = (int) (juce::uint32) row->getStringAttribute ("barva").getLargeIntValue();
    record.active = row->getBoolAttribute ("active");
    // Value listeners are called asynchronously, so these assignments reach valueChanged later. It
    // reads the same values back, and the stored colour survives because an editor opened for an
    // existing variety has newVariety false.
    sortaValue = record.sorta;
    okrajsanoValue = record.okrajsano;
    tipValue = record.tip;
    showColour (record.barva);
}

void SortaEdit::valueChanged (juce::Value& value)
{
    // The Value passed to a listener need not be the member object itself, so it is matched by
    // source, not by address.
    if (value.refersToSameSourceAs (sortaValue))
        record.sorta = sortaValue.toString().trim();
    else if (value.refersToSameSourceAs (okrajsanoValue))
        record.okrajsano = okrajsanoValue.toString().trim();
    else if (value.refersToSameSourceAs (pickedColour))
    {
        colourPicked = true;
        record.barva = getShownColour();
    }
    else if (value.refersToSameSourceAs (tipValue))
    {
        record.tip = (int) tipValue.getValue();
        // Only a new variety follows its kind, and only until a colour is picked: an existing one
        // keeps the colour it was given, a picked one is what the person wants stored.
        if (newVariety && ! colourPicked)
        {
            record.barva = record.tip == 1 ? kWhite : kRed;
            // getXmlElement saves the shown colour, not record.barva, so without this call the new
            // default would be lost.
            showColour (record.barva);
        }
    }
    record.active = true;
}

juce::XmlElement* SortaEdit::getXmlElement()
{
    if (row == nullptr)
    {
        newRow = std::make_unique<juce::XmlElement> ("ITEM");
        row = newRow.get();
        // Id and active are written only into a row made here; a row from the register keeps its
        // own. A second call finds row set and updates the same element.
        row->setAttribute ("id", record.id);
        row->setAttribute ("active", record.active ? 1 : 0);
    }
    row->setAttribute ("sorta", record.sorta);
    row->setAttribute ("okrajsano", record.okrajsano);
    row->setAttribute ("barva", getShownColour());
    row->setAttribute ("tip", record.tip);
    return row;
}

bool SortaEdit::buttonAction (int)
{
    // The code is not looked at: the listener tells Cancel from Save by the window's exit value.
    doneFlag = false;
    notifyKWindowListener();
    return true;
}

void SortaEdit::resized()
{
    panel.setBounds (getLocalBounds());
}
