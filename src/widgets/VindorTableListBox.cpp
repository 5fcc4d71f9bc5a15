#include "widgets/VindorTableListBox.h"

#include "core/Log.h"
#include "frame/LookAndFeel_Vindor.h"
#include "widgets/PregledBaze.h"

using vindoro::vlog;

namespace
{
// The header of a browser's table: a column too narrow for its name, which the look-and-feel then
// draws cut, shows the whole name as its tooltip.
class WholeNamesHeader : public juce::TableHeaderComponent,
                         public juce::TooltipClient
{
public:
    juce::String getTooltip() override
    {
        const int id = getColumnIdAtX (getMouseXYRelative().x);
        const int index = getIndexOfColumnId (id, true);
        if (id == 0 || index < 0)
            return {};
        const auto name = getColumnName (id);
        const int height = getHeight();
        // Measured as LookAndFeel_Vindor draws it: bold at 0.7 of the height, at most the program's
        // font size, a margin of 4 on each side and the sort arrow's room.
        int room = getColumnPosition (index).getWidth() - 8;
        if (getSortColumnId() == id)
            room -= height / 2;
        auto* vindor = dynamic_cast<LookAndFeel_Vindor*> (&getLookAndFeel());
        const float size = vindor != nullptr ? juce::jmin (vindor->getDefaultFontSize(), (float) height * 0.7f) : (float) height * 0.7f;
        return juce::Font (size, juce::Font::bold).getStringWidthFloat (name) > (float) room ? name : juce::String();
    }
};
} // namespace

VindorTableListBox::VindorTableListBox (const juce::String& componentName)
    : juce::TableListBox (componentName, nullptr)
{
    setHeader (std::make_unique<WholeNamesHeader>());
    const auto labelFont = juce::LookAndFeel::getDefaultLookAndFeel().getLabelFont (*std::make_unique<juce::Label>());
    setRowHeight (juce::jmax (1, (int) (labelFont.getHeight() / 0.7f)));
    getViewport()->setSingleStepSizes (20, getRowHeight());
    juce::TableListBox::updateContent();
    setRowSelectedOnMouseDown (false);
}

void VindorTableListBox::setModel (juce::TableListBoxModel* model)
{
    const bool changed = getModel() != model;
    juce::TableListBox::setModel (model);
    owner = dynamic_cast<PregledBaze*> (model);
    if (changed)
        juce::TableListBox::updateContent();
}

void VindorTableListBox::updateContent()
{
    vlog ("VindorTableListBox::updateContent", "---- updating table content");
    if (owner != nullptr && owner->getLastEditor() != nullptr)
    {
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
        if (auto* browser = dynamic_cast<PregledBaze*> (getParentComponent()))
            browser->keyPressed (key);
    }
    else if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey))
    {
        vlog ("VindorTableListBox::keyPressed", "ne consumiramo, samo naredimo");
        juce::TableListBox::keyPressed (key);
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
