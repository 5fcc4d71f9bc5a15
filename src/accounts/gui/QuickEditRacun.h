#pragma once
// The quick invoice editor: the issued-style list of every kind whose "PayRacun" opens the quick
// payment table over the chosen invoices (all listed ones when none is chosen) instead of the
// payment dialog of one invoice; and the settings-page row that opens it behind a fixed password.
#include "accounts/gui/PregledBazeRacun.h"
#include "frame/VindorWindowSetup.h"
#include "widgets/ValButtonPropertyComponent.h"

class QuickEditRacun : public PregledBazeRacun
{
public:
    QuickEditRacun();

    /** The quick payment table's window, opened over this list. */
    KWindow* payAction() override;
};

/** The password row: the typed text is shown masked, never stored and never logged; the right
    password opens one editor window at a time (a second press brings it to the front). */
class QuickEditRacunProperty : public ValButtonPropertyComponent,
                               public VindorWindowSetup
{
public:
    QuickEditRacunProperty (juce::Value& value, const juce::String& name, juce::Component* owner);
    ~QuickEditRacunProperty() override;

    void buttonClicked() override;
    juce::String getButtonText() const override;
    /** The typed text; the row's label only ever shows it as dots. */
    juce::String getText() const override;
    void setText (const juce::String& text) override;
    void refresh() override;
    virtual void openWindow();
    virtual void openEditWindow();
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    class Mask;
    void showMasked();
    juce::Value myValue;
    juce::Component* owner = nullptr;
    std::unique_ptr<Mask> mask;
};
