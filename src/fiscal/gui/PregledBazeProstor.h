#pragma once
// The register of business premises: the newest active version of each premise, as a choosing
// browser for the premise picker or an editing one whose Insert and Edit open the premise editor
// and whose Delete closes a registered premise at the tax authority or switches unregistered
// ones off. Owned by its window; at most one editor window is open.
#include "fiscal/ProstorRecord.h"
#include "fiscal/SigningSettings.h"
#include "widgets/RegisterBrowser.h"

class PregledBazeProstor : public RegisterBrowser
{
public:
    explicit PregledBazeProstor (bool editable);
    ~PregledBazeProstor() override;

    static const TableColumnSpec& columnSpec();
    static ProstorRecord interpretXml (const juce::XmlElement& row) { return ProstorRecord::fromRow (row); }

    bool insertAction() override;
    bool editAction() override;
    bool deleteAction() override;

    /** What odjaviProstor answers when a setting it needs is missing: nothing was sent, and the
        setting was said in its own box. */
    static constexpr int kSettingMissingResult = -3;

    /** Closes the selected premise: 0 closed, -1 failed, -2 nothing to close (reason as the error),
        kSettingMissingResult, or premises::kClosedWithWarning: stored closed as the service's reply
        says, with what could not be proven or kept told in a box. */
    int odjaviProstor();

protected:
    VindorWindowAction* makeEditor (bool insert) override;
    juce::String editorTitle (bool insert) const override;
    StandardButtons::Set editorButtons (bool insert) const override;
    int storedId (VindorWindowAction& editor) override;

private:
    /** Widens each column to its values or its name, whichever is wider, and asks for the room
        they take side by side. */
    void showColumnsWhole();

    /** The one box of a setting a closing cannot be made without, naming where it is set. */
    void sayMissingSetting (const vindoro::fiscal::SigningGap& missing);

    /** The row selected when Insert opens a new premise, which its form offers to copy; null
        outside Insert. */
    const juce::XmlElement* copyFrom = nullptr;
};
