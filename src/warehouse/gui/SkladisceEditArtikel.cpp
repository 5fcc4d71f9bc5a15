/*
 * Starts the shared article dialog from an existing entry by writing the entry's data into the
 * Values of the rows.
 */
#include "warehouse/gui/SkladisceEditArtikel.h"

#include "cellar/gui/SerijaButtonPropertyComponent.h"
#include "core/TextHelpers.h"

SkladisceEditArtikel::SkladisceEditArtikel (Hramba entry) : SkladisceAddArtikel (true, false)
{
    setHrambaIDN (entry, 1);
    record = entry;
    setSkladisce (record.skladisce);
    ime = record.artikel.ime;
    tip = record.artikel.tip.id;
    enota = record.artikel.enota.id;
    kolicina = formatFloor (record.stevilo);
    cena = record.artikel.cena.toText();
    ddv = record.artikel.ddv.id;
    // With a serija id of 1 or less the button stays untouched.
    if (record.serija.id > 1 && serijaButton != nullptr)
        serijaButton->setIDN (record.serija);
}
