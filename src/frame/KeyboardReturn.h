#pragma once
// Keeps the keyboard where the program or the person put it last, against two habits of the
// window system and the framework: without a window manager a drop-down or a window that goes
// leaves the keyboard to the screen as a whole with nothing of the program focused; and a window
// that gets the keyboard back from the window system hands it to the part that held it when the
// window lost it, even where the program has moved it since (a line chosen in a window above
// gives its quantity the keyboard before that window goes). It never takes the keyboard from
// another program, and asks the window system nothing while nothing happens: it looks once when
// the program loses the keyboard, whenever the window system says it was left to nobody, and a
// bounded number of times while a part given the keyboard waits for its window to get it. One
// per process, made with the first tracked window; main thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class KeyboardReturn : private juce::FocusChangeListener,
                       private juce::Timer,
                       public juce::DeletedAtShutdown
{
public:
    /** Starts the watch, once per process. */
    static void watch();
    /** Gives the part the keyboard, also when its window does not hold it yet: the part its window
        held when it lost the keyboard cannot take it back when the window gets it again. */
    static void giveKeyboardTo (juce::Component& part);
    ~KeyboardReturn() override;

private:
    KeyboardReturn();
    void globalFocusChanged (juce::Component* focused) override;
    void timerCallback() override;
    /** Takes back the keyboard left to nobody (not another program's): to the modal window, else
        the window worked in. */
    void returnUnheldKeyboard();
    /** Keeps the part the window's keyboard would go back to from taking it while `part` is to
        have it: until the window holds the keyboard and the part no longer has it. */
    void holdBackOldPlace (juce::Component& part);
    void releaseOldPlace();
    /** Lets the old place go once the part given the keyboard no longer has it and nothing more
        is awaited. */
    void releaseOldPlaceWhenDone();
    /** Whether the part given the keyboard while the old place was held still has it. */
    bool givenPartKeepsKeyboard() const;

    // The window that held the program's keyboard last.
    juce::Component::SafePointer<juce::Component> workedIn;
    // A part that the framework would give the keyboard back to, kept from taking it until its
    // window holds the keyboard again (and the window system's word of it has been heard).
    juce::Component::SafePointer<juce::Component> oldPlace, oldPlaceWindow;
    // The part the keyboard was given to: the old place stays held while it keeps the keyboard.
    juce::Component::SafePointer<juce::Component> givenPart;
    juce::uint32 heldBackUntil = 0;
    int wakesSent = 0;

    JUCE_DECLARE_NON_COPYABLE (KeyboardReturn)
};
