/*
 * Builds the message in two steps: the switch picks the translation keys for the gap, then the
 * translated sentence has its placeholders filled with the translated names and, last, the gap's
 * file.
 */
#include "fiscal/gui/SettingToSet.h"

juce::String settingToSetText (const vindoro::fiscal::SigningGap& gap, const char* stopped)
{
    using vindoro::fiscal::SigningSetting;
    // These defaults describe a certificate that was not chosen, and a case overrides only what
    // differs: passwordWrong changes key and row, so the tab stays "Uporabnik" and the section
    // "FURS data". With no default label, a setting added without its own case would show the
    // certificate text.
    const char* key = "signing_certificate_not_chosen";
    const char* tab = "Uporabnik";
    const char* section = "FURS data";
    const char* row = "User certificate";
    switch (gap.setting)
    {
        case SigningSetting::companyNotChosen: key = "signing_company_not_chosen"; section = "Podatki za racun"; row = "podjetje"; break;
        case SigningSetting::companyNotChosenForVat: key = "signing_company_not_chosen_vat"; section = "Podatki za racun"; row = "podjetje"; break;
        case SigningSetting::certificateUnreadable: key = "signing_certificate_unreadable"; break;
        case SigningSetting::passwordWrong: key = "signing_password_wrong"; row = "Password"; break;
        // The one case that leaves the user's tab; its section stays "FURS data".
        case SigningSetting::caUnreadable: key = "signing_ca_unreadable"; tab = "Settings"; row = "CA certificate"; break;
        // The rows at the top of the user's tab, which belong to no section.
        case SigningSetting::premiseNotChosen: key = "signing_premise_not_chosen"; row = "Poslovni prostor"; break;
        case SigningSetting::registerNotChosen: key = "signing_register_not_chosen"; row = "Blagajna"; break;
        case SigningSetting::userNotChosen: key = "signing_user_not_chosen"; row = "Uporabnik"; break;
        case SigningSetting::userTaxNumberMissing: key = "signing_user_tax_missing"; row = "Uporabnik"; break;
        case SigningSetting::certificateNotChosen:
        case SigningSetting::none: break;
    }
    // "%stopped" and "%section" begin as the file's "%s" does: the file (or the user's name) last.
    return TRANS (key)
        .replace ("%stopped", TRANS (stopped))
        .replace ("%tab", TRANS (tab))
        .replace ("%section", TRANS (section))
        .replace ("%row", TRANS (row))
        .replace ("%field", TRANS ("Stranka_davcna"))
        .replace ("%s", gap.file);
}
