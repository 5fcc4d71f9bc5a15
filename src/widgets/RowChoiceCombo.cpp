#include "widgets/RowChoiceCombo.h"

#include "widgets/PregledBaze.h"

RowChoiceCombo::RowChoiceCombo (PregledBaze& ownerBrowser, const char* idColumnIn, const char* textColumnIn)
    : owner (ownerBrowser), idColumn (idColumnIn), textColumn (textColumnIn)
{
    setEditableText (false);
    addListener (this);
    setSize (10, 24);
    lookAndFeelChanged();
}

RowChoiceCombo::~RowChoiceCombo()
{
    removeListener (this);
}

namespace
{
// Between an item's short form and the rest of its name ("22,0 - Splošna stopnja").
const char* const kShownPartEnd = " - ";

juce::Label* textBoxOf (juce::ComboBox& combo)
{
    for (auto* child : combo.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}
} // namespace

juce::String RowChoiceCombo::getShownText() const
{
    return getText().upToFirstOccurrenceOf (kShownPartEnd, false, false);
}

void RowChoiceCombo::lookAndFeelChanged()
{
    juce::ComboBox::lookAndFeelChanged();
    // The combo's own text box holds the whole text (the chosen item is told by it) and takes
    // the mouse as before; it draws no letter: paintOverChildren draws the part the cell shows.
    if (auto* box = textBoxOf (*this))
        box->setColour (juce::Label::textColourId, juce::Colours::transparentBlack);
}

void RowChoiceCombo::paintOverChildren (juce::Graphics& g)
{
    auto* box = textBoxOf (*this);
    if (box == nullptr || box->isBeingEdited())
        return;
    // As the look draws a label's text, in the colour the combo gives its text.
    const auto font = getLookAndFeel().getLabelFont (*box);
    const auto area = getLookAndFeel().getLabelBorderSize (*box).subtractedFrom (box->getBounds());
    g.setColour (findColour (juce::ComboBox::textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (font);
    g.drawFittedText (getShownText(), area, box->getJustificationType(),
                      juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())), box->getMinimumHorizontalScale());
}

void RowChoiceCombo::showCodeOf (const juce::XmlElement& element)
{
    setSelectedId (element.getIntAttribute (idColumn, 0) + 1, juce::sendNotificationAsync);
}

void RowChoiceCombo::comboBoxChanged (juce::ComboBox*)
{
    // Nothing chosen: the row names a code this combo does not offer (none, an inactive VAT rate
    // of an old item, a unit that is gone). Showing such a row is no edit, and it must not turn
    // into a code of -1 the next Save would store.
    const int item = getSelectedId();
    if (item == 0)
        return;

    auto* element = owner.rowAt (row);
    if (element == nullptr)
        return;

    const int code = item - 1;
    if (code == element->getIntAttribute (idColumn, 0))
        return;

    element->setAttribute (idColumn, code);
    element->setAttribute (textColumn, getText());
    markChosen (*element);
    SQLtoXml::setModified (element);
    owner.updateTableContent();
}
