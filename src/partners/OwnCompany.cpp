/*
 * Gives the program one place to reach its own company's record and derives from it whether a
 * company is chosen, which parties must be kept and what the letterhead shows. Each call looks up
 * the registered record anew, so a change of registration takes effect at once.
 */
#include "partners/OwnCompany.h"
#include "core/Globals.h"
#include "partners/PaymentReferences.h"
#include "partners/StrankaTaxNumber.h"

#include <atomic>

namespace
{
// Only the pointer is exchanged atomically; the record's fields have no such protection. A
// registered record must outlive its registration.
std::atomic<StrankaRecord*> registeredPodjetje { nullptr };

StrankaRecord& spareRecord()
{
    static StrankaRecord record;
    return record;
}
} // namespace

StrankaRecord& getPodjetje()
{
    auto* record = registeredPodjetje.load();
    return record != nullptr ? *record : spareRecord();
}

void setPodjetjeRecord (StrankaRecord* record) { registeredPodjetje.store (record); }

bool ownCompanyChosen() { return getPodjetje().id >= 1; }

bool isProtectedStranka (int id)
{
    if (id < 1)
        return false;
    auto* settings = getUserSettings();
    // Without settings the user is 0, which matches no id that passed the check above.
    const int user = settings != nullptr ? settings->getIntValue ("uporabnik:id", 0) : 0;
    return id == user || id == getPodjetje().id;
}

Letterhead ownCompanyLetterhead()
{
    const auto& company = getPodjetje();
    Letterhead page;
    page.ime = company.ime;
    page.dolgoime = company.dolgoime;
    page.naslov = company.naslov;
    page.posta = company.posta;
    page.drzava = company.DrzavaDolgo;
    page.naselje = company.naselje;
    page.email = company.email;
    page.web = company.web;
    page.telefon = company.telefon;
    page.telefon2 = company.telefon2;
    page.faks = company.faks;
    page.mobi = company.mobi;
    page.taxNumber = getStrankaTaxNumber (company);
    page.vatPayer = company.tipdavka;
    page.maticna = company.maticna;
    page.iban = company.IBAN.isNotEmpty() ? groupByFour (company.IBAN) : juce::String();
    page.swift = company.swift;
    return page;
}
