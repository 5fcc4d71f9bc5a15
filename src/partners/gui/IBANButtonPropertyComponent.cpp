/*
 * Keeps the button, the owning window and the browsers in step with one IbanCollection. A pick or
 * a call to setIban changes the collection's current account, and the collection's callback then
 * rewrites the button text and passes the account on. Browsers are filled from the database
 * through the holder's id and from the collected accounts that have no row yet. Deletions made in
 * an editing browser come back through onDeleted, so the collection does not keep an account the
 * user has removed.
 */
#include "partners/gui/IBANButtonPropertyComponent.h"

#include "core/Log.h"
#include "partners/PaymentReferences.h"

IBANButtonPropertyComponent::IBANButtonPropertyComponent (const juce::String& text, const juce::String& propertyName,
                                                          juce::Component* owner)
    : TableButtonPropertyComponent (propertyName, "iban", owner, false, { .logName = "IBANButtonPropertyComponent" }), buttonText (text)
{
    accounts.onCurrentChanged = [this] (const IbanRecord& account)
    {
        buttonText = account.iban.isEmpty() ? TRANS ("Izberi IBAN") : groupByFour (account.iban);
        if (auto* listener = dynamic_cast<PregledBazeIBAN::Listener*> (ownerComponent))
            listener->setIDN (account, slot);
        refresh();
    };
    refresh();
}

IBANButtonPropertyComponent::~IBANButtonPropertyComponent()
{
    // The callback writes buttonText, which is destroyed before accounts, so it must be gone
    // before the members are torn down.
    accounts.onCurrentChanged = nullptr;
}

juce::String IBANButtonPropertyComponent::getButtonText() const
{
    return buttonText;
}

void IBANButtonPropertyComponent::setIban (const IbanRecord& account)
{
    accounts.setCurrent (account);
}

StrankaRecord IBANButtonPropertyComponent::browserHolder() const
{
    // A party not stored yet has no accounts in the file: its picker lists only those its form
    // collected, never the placeholder party's.
    auto holder = accounts.getHolder();
    // A holder id of -1 becomes 0, and the browser then queries for party 0.
    if (holder.id <= 0)
        holder.id = 0;
    return holder;
}

juce::String IBANButtonPropertyComponent::browserTitle() const
{
    return "IBAN";
}

PregledBaze* IBANButtonPropertyComponent::makeBrowser (bool editable)
{
    if (! editable)
    {
        // While choosing, collected accounts are listed without the inserted mark; the editing
        // branch below sets it.
        auto* browser = new PregledBazeIBAN (browserHolder(), false);
        for (const auto& account : accounts.getCollected())
            browser->appendAccount (account, false);
        return browser;
    }
    const bool ownAccounts = accounts.getHolder().id > 0;
    auto* browser = new PregledBazeIBAN (browserHolder(), ownAccounts);
    for (const auto& account : accounts.getCollected())
        browser->appendAccount (account, true);
    // The browser's window may outlive this row (it closes only with the owner's window).
    browser->onDeleted = [self = juce::Component::SafePointer<IBANButtonPropertyComponent> (this)] (const IbanRecord& account)
    {
        if (self == nullptr)
            return;
        // An unsaved account has no id to be found by, so its number identifies it in the
        // collection.
        if (account.id > 0)
            self->accounts.forgetStored (account.id);
        else
            self->accounts.removeUnsaved (account.iban);
    };
    return browser;
}

bool IBANButtonPropertyComponent::takePick (const juce::XmlElement* row)
{
    if (row == nullptr)
        return false;
    auto account = PregledBazeIBAN::interpretXml (row);
    // An account typed for this form and not yet written is collected, so the party's save writes it.
    if (account.id <= 0)
    {
        // Collected accounts are compared by number. One already there is not appended twice but
        // becomes the current account below.
        bool known = false;
        for (const auto& collected : accounts.getCollected())
            known = known || collected.iban == account.iban;
        if (! known)
        {
            account.nosilec = accounts.getHolder();
            accounts.append (account);
            return true;
        }
    }
    setIban (account);
    return true;
}
