#include "partners/AjpesLookup.h"

#include "core/Log.h"
#include "core/OutsideText.h"
#include "core/MyExceptions.h"
#include "partners/PaymentReferences.h"
#include "partners/StripTaxPrefix.h"
#include "partners/WebFind.h"
#include "partners/WebGet.h"

using vindoro::vlog;

namespace
{
/** A register text as the form's field takes it: without its line breaks, plain, one line, no
    longer than the party's column keeps. */
juce::String fieldText (const juce::String& text, int columnLength)
{
    return plainOutsideLine (text.removeCharacters ("\r\n"), columnLength);
}

// The lengths of the party's columns; the long name has none of its own, the description's serves.
constexpr int kNameLength = 100, kLongNameLength = 256, kPlaceLength = 128, kHouseNumberLength = 32, kAdditionLength = 8,
              kNumberLength = 20;

juce::String hasText (const myexceptions::myException& e)
{
    return juce::String::fromUTF8 (e.what()).isNotEmpty() ? "true" : "false";
}

// A transfer's text carries why after it, each part translated on its own.
juce::String shownText (const myexceptions::myException& e)
{
    return myexceptions::myException::translateMessage (juce::String::fromUTF8 (e.what())).trim();
}
} // namespace

AjpesIskanjeRecord AjpesLookup::conditionsFromForm (const PartyForm& form)
{
    AjpesIskanjeRecord c;
    c.naziv = form.ime;
    c.maticna = form.maticna;
    c.davcna = form.davcna;
    c.ulica = form.ulica;
    c.h_st = form.hisnast + form.hisnastdod;
    c.naselje = form.naselje;
    c.posta = form.postnast;
    return c;
}

AjpesLookup::SearchOutcome AjpesLookup::search (const AjpesIskanjeRecord& conditions)
{
    SearchOutcome outcome;
    try
    {
        WebFind find (conditions);
        auto* tree = find.getRezultat();
        auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
        if (data == nullptr || data->getNumChildElements() == 0)
            outcome.error = TRANS ("ajpes ni zadetkov");
        else
            outcome.hits = find.takeRezultat();
    }
    catch (const myexceptions::myException& e)
    {
        vlog ("AjpesLookup::search", "Trying ajpes:" + hasText (e));
        outcome.error = shownText (e);
    }
    return outcome;
}

AjpesLookup::HitOutcome AjpesLookup::readHit (const juce::XmlElement* hitRow)
{
    vlog ("AjpesLookup::readHit", "iscem maticno");
    HitOutcome outcome;
    if (hitRow == nullptr)
        return outcome;
    const auto id = hitRow->getStringAttribute ("ajpesid");
    vlog ("AjpesLookup::readHit", "ajpesid:" + id);
    if (id.isEmpty())
        return outcome;
    try
    {
        WebGet page (id);
        outcome.fields = fieldsFromCompany (page.getPodjetje());
    }
    catch (const myexceptions::myException& e)
    {
        vlog ("AjpesLookup::readHit", "Trying ajpes:" + hasText (e));
        outcome.error = shownText (e);
    }
    return outcome;
}

AjpesLookup::PartyFields AjpesLookup::fieldsFromCompany (const AjpesPodjetjeRecord& company)
{
    PartyFields f;
    f.dolgoime = fieldText (company.popolnoIme, kLongNameLength);
    f.ime = fieldText (company.kratkoIme.contains ("ni vpisa") ? company.popolnoIme : company.kratkoIme, kNameLength);
    f.naselje = fieldText (company.naselje, kPlaceLength);
    f.ulica = fieldText (company.ulica, kPlaceLength);
    f.hisnast = fieldText (company.hisnaStevilka, kHouseNumberLength);
    f.hisnastdod = fieldText (company.dodatek, kAdditionLength);
    f.postnast = fieldText (company.postnaStevilka, kPlaceLength);
    f.postaime = fieldText (company.posta, kPlaceLength);
    f.davcna = fieldText (company.davcna, kNumberLength);
    f.maticna = fieldText (company.maticna, kNumberLength);
    // A number that fails its own check is taken as neither a VAT id nor an account: a page may
    // be mistyped, and a payment to a wrong account is lost. The tax number stays in the form,
    // where the save asks for it to be put right.
    const bool slovenian = company.idDDV.isEmpty() || company.idDDV.trim().equalsIgnoreCase ("SI");
    f.tipdavka = company.idDDV.isNotEmpty() && (! slovenian || isSlovenianTaxNumber (f.davcna.trim()));
    if (company.idDDV.isNotEmpty() && ! f.tipdavka)
        vlog ("AjpesLookup::fieldsFromCompany", "WARNING: the tax number " + f.davcna + " fails its check digit");
    for (const auto& account : company.racuni)
    {
        if (isValidIban (account))
            f.racuni.add (account);
        else
            vlog ("AjpesLookup::fieldsFromCompany", "WARNING: the account " + account + " is no valid IBAN");
    }
    return f;
}
