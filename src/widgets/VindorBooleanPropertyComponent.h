#pragma once
// The check-box row of editor panels: the toggle state is the window's Value; the framework's
// boolean row with the program's row height. A row given the on/off text says which state it is
// in ("DA" ticked, "NE" not), so a person need not read the tick alone.
#include <juce_gui_basics/juce_gui_basics.h>

class VindorBooleanPropertyComponent : public juce::BooleanPropertyComponent,
                                       private juce::Value::Listener
{
public:
    VindorBooleanPropertyComponent (const juce::Value& value, const juce::String& name, const juce::String& buttonText);
    ~VindorBooleanPropertyComponent() override;

    void refresh() override;

private:
    void valueChanged (juce::Value&) override;
    void showState();

    juce::Value state;
    bool saysState = false;
};
