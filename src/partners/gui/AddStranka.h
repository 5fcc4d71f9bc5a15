#pragma once
// The editor window of a new party: names, address with post office and country, contacts,
// payment terms, tax and registration numbers, VAT state, kinds and bank accounts, filled by hand
// or from the business register. Owned by its window, opened by the party register; while the
// register's hit window is open its own buttons do nothing. A refused save keeps the form as it is.
#include "db/SQLtoXml.h"
#include "frame/VindorWindowAction.h"
#include "frame/VindorWindowSetup.h"
#include "partners/StrankaSave.h"
#include "partners/gui/PregledBazeIBAN.h"
#include "partners/gui/StrankaEditorContent.h"
#include "widgets/VindorPropertyPanel.h"

#include <map>

class IBANButtonPropertyComponent;

class AddStranka : public VindorWindowAction,
                   public juce::Component,
                   public SQLtoXml,
                   public VindorWindowSetup,
                   public juce::Value::Listener,
                   public PregledBazeIBAN::Listener,
                   public StrankaEditorContent
{
public:
    /** An empty form. `selected` is the row of the party query selected where the form was
        opened (copied here), or null: the form's first row offers to take its data, which the
        person chooses in the form, where nothing typed meanwhile can answer a question. A new
        party takes the row's data only, never its id or bank accounts. The kind toggles start from
        `kindMask`; the register's hit window closes with `owner`. */
    AddStranka (const juce::XmlElement* selected, int kindMask, juce::Component* owner);
    ~AddStranka() override;

    /** Takes the selected party's data into the form, as the offered row does. */
    void copySelected();

    bool buttonAction (int code) override;
    bool okAction() override;
    /** Closes the form; with typed work (holdsTypedWork) only when the person says so. */
    bool cancelAction() override;
    /** Whether the person typed or chose anything since the form opened. */
    bool holdsTypedWork();
    /** Checks and stores the party; false with the error message set when refused or failed. */
    virtual bool save();
    /** Searches the business register with the typed fields and shows the hits (or why not). */
    virtual bool ajpesAction();

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void valueChanged (juce::Value& value) override;

    StrankaRecord getStranka() const override { return stranka; }

    /** The form's value of a party-query column ("ime", "postnast", "drzava", "tipdavka", ...). */
    juce::Value& field (const juce::String& name) { return values[name]; }
    /** The toggle of party-kind bit `bit` (0 to 4). */
    juce::Value& kindToggle (int bit) { return kindToggles[bit]; }
    IBANButtonPropertyComponent* getIbanButton() const { return ibanButton; }
    VindorPropertyPanel& getPanel() { return panel; }

protected:
    enum class RowIs
    {
        copied,   // a new party starts from another one's data
        edited    // the very party the form rewrites
    };
    AddStranka (const juce::XmlElement* row, int kindMask, juce::Component* owner, RowIs use);

    bool saveAs (StrankaSave::Kind kind, const juce::String& questionTitle);
    /** Takes what the form shows now as what it opened with. */
    void rememberOpened();
    juce::String formText();
    juce::String openedAs;
    StrankaSave::Form currentForm();
    void setKinds (int mask);

    StrankaRecord stranka;
    VindorPropertyPanel panel;
    IBANButtonPropertyComponent* ibanButton = nullptr;
    std::map<juce::String, juce::Value> values;
    juce::Value kindToggles[5];
    int kindMask;
    juce::Component* owner;
    bool updating = false;
    bool vatChosenByPerson = false;   // the VAT row was set by the person (or came with the row)
    bool vatFromNumber = false;       // what the typed number last made of the VAT row

private:
    void takeHit (KWindow* results);

    std::unique_ptr<juce::XmlElement> selectedRow;

    JUCE_DECLARE_NON_COPYABLE (AddStranka)
};
