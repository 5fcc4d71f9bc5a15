#pragma once
// The register of business premises (fubprem): saving a premise as a new version, registering it
// with the tax authority, closing it there, switching premises off, and the cash registers that
// follow a premise to its new version. Every check runs before anything is sent or written; the
// exchange with the tax authority runs outside any transaction; the writes that follow a
// successful reply run in one transaction, so a failure leaves fubprem and blagajna as they were.
// Failures are reported as untranslated language keys (or the message's exception text).
#include "fiscal/SigningSettings.h"

#include <juce_core/juce_core.h>

#include <vector>

class SqlitetoXml;
class SQLtoXml;

/** What the premise editor holds: the texts as typed, the registration toggle, and the premise's
    stored state (id -1 for a premise not stored yet). */
struct PremiseForm
{
    int id = -1;
    juce::String oznakapp, kataster, stavba, delstavbe, ulica, hisna, hisnadodatno, obcina, mesto, postna, opombe;
    juce::String taxnumber;
    juce::String tip { "N" };
    bool prijava = false;
    int status = 0;
    int mesid = 1;

    /** A form filled from a browser row of fubprem. `copy` starts a new premise from it: only the
        address data come along, the new premise is unregistered (status 0, prijava off, mesid 1). */
    static PremiseForm fromRow (const juce::XmlElement& row, bool copy);
};

/** How far a save went past its checks. */
struct PremiseSaveReach
{
    /** The registration went out to the service: whatever follows, what was typed is kept. */
    bool sent = false;
    /** The service's reply says it registered the premise, but the exchange did not end well
        after it (the reply's signer or signature could not be proven, or it could not be kept):
        the premise is stored as registered all the same, since the service holds it, the form then
        names the stored row, and save answers false with what failed in `error`. */
    bool storedUnproven = false;
    /** A registration stored as the service answered it, whose reply could not be kept as the
        record of the exchange: the warning to show beside it (withReason's form); save answered
        true. Empty otherwise. */
    juce::String warning;
};

namespace premises
{
/** Per label the newest row, and only while it is active: a switched-off premise disappears and
    an older version never shows. */
extern const char* const kBrowserQuery;

/** The register browser's query: registers that are not switched off, of one premise when
    `premiseId` > 0, else of all. */
juce::String registersQuery (int premiseId);

/** Saves the form as a new version (and registers it when `prijava` is on). On success `newId`
    holds the new row's id and, when the workstation's premise was the edited row, the setting
    oznakapp.id follows it. An empty tax number is filled from the own company's first. A
    registration that a setting keeps from being signed or proven (or whose tax number would come
    from a company not chosen) is refused before anything is sent, with `error`
    vindoro::fiscal::kSettingMissing and the setting in `missing`. How far it went in `reach`. */
bool save (PremiseForm& form, juce::String& error, int* newId = nullptr, vindoro::fiscal::SigningGap* missing = nullptr,
           PremiseSaveReach* reach = nullptr);

/** The first setting a closing cannot be made without: its message is signed with the certificate
    and its reply proven with the CA file of the settings (its tax number is the premise's own). */
vindoro::fiscal::SigningGap closingSettingGap();

/** What close answers for a premise stored as closed because the service's reply says it closed
    it, while that reply could not be proven or kept: what the person is told is in `error`. */
constexpr int kClosedWithWarning = 1;

/** Closes a registered premise at the tax authority and marks its row unregistered (in place):
    0 closed, kClosedWithWarning, -1 failed (reason in `error`), -2 nothing to close ("Not on
    FURS!" for a premise that is not registered). A closing that a setting keeps from being signed
    or proven is refused before anything is sent, with `error` vindoro::fiscal::kSettingMissing
    and the setting in `missing`. */
int close (int id, juce::String& error, vindoro::fiscal::SigningGap* missing = nullptr);

/** Switches the given premises off, all or none: refused with "prostor ni odjavljen" when one of
    them is registered, "prostor delete action failed" when nothing was switched off. */
bool deactivate (const std::vector<int>& ids, juce::String& error);

/** "fu:" kind of a form's tip text: "N" 0, "A" 1, "B" 2, "C" 3, else 4. */
int kindOfTip (const juce::String& tip);

/** A premise is its label: every save stores a new row version. The SQL list (for "IN") of the
    ids of every version of the premise whose row id `idSql` gives (a number or a column of the
    outer query); the row itself is always in it, so a premise without a label is its own. */
juce::String versionsOf (const juce::String& idSql);
} // namespace premises

/** Moves the cash registers of premise `oldId` to `newId`; on `query` or a connection of its own. */
bool moveRegistersToPremise (int oldId, int newId, SqlitetoXml* query);
