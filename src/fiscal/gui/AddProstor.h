#pragma once
// The editor of one business premise: its label, address, kind, holder's tax number and whether
// to register it with the tax authority on Ok. Ok saves a new version (the premise register does
// the checks, the exchange and the writes) and closes; a refusal keeps the window open with its
// reason. Owned by its window.
#include "fiscal/PremiseRegister.h"
#include "frame/VindorWindowAction.h"
#include "widgets/VindorPropertyPanel.h"

class AddProstor : public VindorWindowAction,
                   public juce::Component
{
public:
    /** From a browser row (null: a blank premise). With `copy` the premise is a new one and the
        row the one selected where it was opened (copied here): the form's first row offers to take
        its data, which the person chooses in the form, where nothing typed meanwhile can answer a
        question. */
    AddProstor (const juce::XmlElement* row, bool copy);
    ~AddProstor() override;

    bool okAction() override;
    /** Closes the form; with typed work only when the person says so. */
    bool cancelAction() override;
    void prepareToClose() override {}
    /** A registration that a setting keeps from being made offers only going back: the form keeps
        what was typed while the person goes to set it. So does one that went out to the service,
        whatever came back: what was sent is never dropped by an answer to a box. */
    bool failureKeepsTheWindowOpen() const override { return settingToSet || sent; }
    void resized() override;

    /** Stores the typed premise; false with the translated reason as the error message. */
    bool save();
    /** What the last save stored that the person must be told of: the service's registration,
        whose reply could not be kept (translated); empty otherwise. */
    const juce::String& getStoredWarning() const { return storedWarning; }
    /** Takes the selected premise's data into the form, as the offered row does. */
    void copySelected();
    /** The row the last successful save wrote. */
    int getStoredId() const { return storedId; }

    juce::Value oznakapp, kataster, stavba, delstavbe, ulica, hisna, hisnadodatno, obcina, mesto, postna, opombe;
    juce::Value taxnumber, tip, prijava, status, mesid;

private:
    void show (const PremiseForm& form);
    juce::String formText() const;

    VindorPropertyPanel panel;
    std::unique_ptr<juce::XmlElement> selectedRow;
    int id = -1;
    int storedId = 0;
    bool settingToSet = false;
    bool sent = false;
    juce::String storedWarning;
    juce::String openedAs;
};
