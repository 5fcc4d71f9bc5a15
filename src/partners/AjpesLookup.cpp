#include "partners/AjpesLookup.h"

#include "core/Log.h"
#include "core/MyExceptions.h"
#include "partners/PaymentReferences.h"
#include "partners/StripTaxPrefix.h"
#include "partners/WebFind.h"
#include "partners/WebGet.h"

using vindoro::vlog;

namespace
{
juce::String withoutLineBreaks (const juce::String& text)
{
    return text.removeCharacters ("\r\n");
}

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
    f.dolgoime = withoutLineBreaks (company.popolnoIme);
    f.ime = withoutLineBreaks (company.kratkoIme.contains ("ni vpisa") ? company.popolnoIme : company.kratkoIme);
    f.naselje = withoutLineBreaks (company.naselje);
    f.ulica = withoutLineBreaks (company.ulica);
    f.hisnast = withoutLineBreaks (company.hisnaStevilka);
    f.hisnastdod = withoutLineBreaks (company.dodatek);
    f.postnast = withoutLineBreaks (company.postnaStevilka);
    f.postaime = withoutLineBreaks (company.posta);
    f.davcna = withoutLineBreaks (company.davcna);
    f.maticna = withoutLineBreaks (company.maticna);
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
