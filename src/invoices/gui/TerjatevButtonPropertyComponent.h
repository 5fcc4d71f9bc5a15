#pragma once
// The settings row that opens a new claim window. One window at a time: a click while it is open
// brings it to the front; once it is issued or closed, the next click opens a new one. The row
// only remembers the window; the window framework owns and deletes it. Owned by its panel.
#include "frame/VindorWindowSetup.h"
#include "widgets/VindorButtonPropertyComponent.h"

class VindorWindowAction;

class TerjatevButtonPropertyComponent : public VindorButtonPropertyComponent,
                                        public VindorWindowSetup
{
public:
    TerjatevButtonPropertyComponent (const juce::String& name, juce::Component* parent);
    ~TerjatevButtonPropertyComponent() override;

    juce::String getButtonText() const override;
    void buttonClicked() override;
    /** The window's answer: issued or closed (exit value 0, 1, 2, 4 or 8), it is forgotten. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

protected:
    /** The twin rows of other documents name their log, caption and title. */
    TerjatevButtonPropertyComponent (const juce::String& name, juce::Component* parent, const char* logName,
                                     const char* captionKey, const char* titleKey);
    /** A new document window for the next click. */
    virtual VindorWindowAction* createDocument();

private:
    juce::Component* parent;
    const char* logName;
    const char* captionKey;
    const char* titleKey;
};
