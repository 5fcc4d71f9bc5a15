#pragma once
// The post-office chooser row: shows one field of a post office (post code or name) and takes a
// post office from table `posta`, setting its own value and a second one from another column of
// the same row. From the choosing window the user can switch to an editing window that keeps
// the post offices. Owned by its property panel; the two values are the caller's.
#include "widgets/RegisterValButton.h"

class PostaValButton : public RegisterValButton
{
public:
    PostaValButton (const juce::String& myColumn, juce::Value& myValue, const juce::String& caption, juce::Component* owner,
                    const juce::String& otherColumn, juce::Value& otherValue);
    ~PostaValButton() override;

protected:
    /** Each window gets a browser on a fresh query, so a post office just saved is offered at once. */
    PregledBaze* makeBrowser (bool editable) override;
    juce::String browserTitle() const override;
    /** Nothing picked keeps the browser open for another try. */
    bool takePick (const juce::XmlElement* row) override;

private:
    juce::Value otherValue;
    juce::String myColumn;
    juce::String otherColumn;
};
