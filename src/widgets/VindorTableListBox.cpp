/*
 * Extends the framework's table for a record browser and reaches that browser by two routes.
 * setModel casts the model and keeps the result as owner, which updateContent and
 * tableColumnsResized use; the key handlers cast the parent component instead, so each route
 * works, or does nothing, without the other. A refresh runs in a fixed order: rows, then the cell
 * editor, then the owner's layout. The tooltip header and widthForName share one measurement, so
 * both agree on when a name fits.
 */
#include "widgets/VindorTableListBox.h"

#include "core/Log.h"
#include "frame/LookAndFeel_Vindor.h"
#include "widgets/PregledBaze.h"

#include <cmath>

using vindoro::vlog;

namespace
{
/** The width a header's column needs for its name, measured as LookAndFeel_Vindor draws it: bold
    at 0.7 of the header's height, at most the program's font size, a margin of 4 on each side and
    the sort arrow's room. */
int widthForNameIn (juce::TableHeaderComponent& header, int columnId)
{
    // With a header 20 high and a program font size of 16 the name is measured at 14, then 8 is
    // added for the margins, and 10 more if the rows are sorted by this column.
    const int height = header.getHeight();
    auto* vindor = dynamic_cast<LookAndFeel_Vindor*> (&header.getLookAndFeel());
    const float size = vindor != nullptr ? juce::jmin (vindor->getDefaultFontSize(), (float) height * 0.7f) : (float) height * 0.7f;
    const auto text = juce::Font (size, juce::Font::bold).getStringWidthFloat (header.getColumnName (columnId));
    return (int) std::ceil (text) + 8 + (header.getSortColumnId() == columnId ? height / 2 : 0);
}

// The header of a browser's table: a column too narrow for its name, which the look-and-feel then
// draws cut, shows the whole name as its tooltip.
class WholeNamesHeader : public juce::TableHeaderComponent,
                         public juce::TooltipClient
{
public:
    juce::String getTooltip() override
    {
        const int id = getColumnIdAtX (getMouseXYRelative().x);
        // Counts visible columns only, because getColumnPosition expects such an index; the id is
        // 0 where no column lies under the mouse.
        const int index = getIndexOfColumnId (id, true);
        if (id == 0 || index < 0)
            return {};
        return getColumnPosition (index).getWidth() < widthForNameIn (*this, id) ? getColumnName (id) : juce::String();
    }
};
} // namespace

VindorTableListBox::VindorTableListBox (const juce::String& componentName)
    : juce::TableListBox (componentName, nullptr)
{
    setHeader (std::make_unique<WholeNamesHeader>());
    const auto labelFont = juce::LookAndFeel::getDefaultLookAndFeel().getLabelFont (*std::make_unique<juce::Label>());
    // Inverts the 0.7 ratio of text to row: a label font 15 high gives 21.43, cut to 21.
    setRowHeight (juce::jmax (1, (int) (labelFont.getHeight() / 0.7f)));
    getViewport()->setSingleStepSizes (20, getRowHeight());
    juce::TableListBox::updateContent();
    setRowSelectedOnMouseDown (false);
}

int VindorTableListBox::widthForName (int columnId) const
{
    return widthForNameIn (getHeader(), columnId);
}

void VindorTableListBox::setModel (juce::TableListBoxModel* model)
{
    // Compared before the base stores the new model, since afterwards the two would always be
    // equal.
    const bool changed = getModel() != model;
    juce::TableListBox::setModel (model);
    owner = dynamic_cast<PregledBaze*> (model);
    if (changed)
        juce::TableListBox::updateContent();
}

// Hides the framework's non-virtual method, so a call through a base pointer or from the framework
// skips the editor and layout steps.
void VindorTableListBox::updateContent()
{
    vlog ("VindorTableListBox::updateContent", "---- updating table content");
    if (owner != nullptr && owner->getLastEditor() != nullptr)
    {
        // The refresh may replace the cell components, so the editor is forgotten first and shown
        // again once the rows are in place.
        owner->forgetLastEditor();
        juce::TableListBox::updateContent();
        owner->showEditor();
    }
    else
    {
        juce::TableListBox::updateContent();
    }
    if (owner != nullptr)
        owner->resized();
    vlog ("VindorTableListBox::updateContent", "done");
}

bool VindorTableListBox::keyPressed (const juce::KeyPress& key)
{
    vlog ("VindorTableListBox::keyPressed", "a key was pressed");
    if (key.isKeyCode (juce::KeyPress::deleteKey) || key.isKeyCode (juce::KeyPress::backspaceKey))
    {
        // The browser's answer is ignored; the key still goes on to the framework's handling
        // below.
        if (auto* browser = dynamic_cast<PregledBaze*> (getParentComponent()))
            browser->keyPressed (key);
    }
    else if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey))
    {
        vlog ("VindorTableListBox::keyPressed", "ne consumiramo, samo naredimo");
        juce::TableListBox::keyPressed (key);
        // False although the selection has already moved, so the key travels on to the parent,
        // which then sees the new row.
        return false;
    }
    return juce::TableListBox::keyPressed (key);
}

void VindorTableListBox::resized()
{
    vlog ("VindorTableListBox::resized", "here");
    juce::TableListBox::resized();
}

void VindorTableListBox::childBoundsChanged (juce::Component*)
{
    vlog ("VindorTableListBox::childBoundsChanged", "here");
}

void VindorTableListBox::parentSizeChanged()
{
    vlog ("VindorTableListBox::parentSizeChanged", "here");
}

void VindorTableListBox::returnKeyPressed (int row)
{
    if (auto* browser = dynamic_cast<PregledBaze*> (getParentComponent()))
        browser->returnKeyPressed (row);
}

void VindorTableListBox::tableColumnsChanged (juce::TableHeaderComponent* header)
{
    vlog ("VindorTableListBox::tableColumnsChanged", "here");
    juce::TableListBox::tableColumnsChanged (header);
}

void VindorTableListBox::tableColumnsResized (juce::TableHeaderComponent* header)
{
    vlog ("VindorTableListBox::tableColumnsResized", "here");
    juce::TableListBox::tableColumnsResized (header);
    if (owner != nullptr)
        owner->repaintStatistika();
}
