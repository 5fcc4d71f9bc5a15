// Schema step 41 to 42 of SchemaSteps: the indexes that the reports of a database of many years
// need.
#include "upgrade/SchemaSteps.h"

#include "upgrade/SchemaStep.h"

namespace vindoro
{
void SchemaSteps::update_from_41_to_42 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_41_to_42", 41, 42);
    // The shipped database has had these for a while, but no step made them, so a database that
    // came up the chain walked whole tables where a new one looks rows up. A cut-off run repeats
    // the step, so every index may already be there.
    static const char* const indexes[][3] = {
        { "glavna_datum", "glavna", "`datum`" },
        { "trgatev_glavna", "trgatev", "`glavna`" },
        { "sladkanje_glavna", "sladkanje", "`glavna`" },
        { "ciscenje_glavna", "ciscenje", "`glavna`" },
        { "kvasovke_glavna", "kvasovke", "`glavna`" },
        { "encimi_glavna", "encimi", "`glavna`" },
        { "pretok_glavna", "pretok", "`glavna`" },
        { "zascita_glavna", "zascita", "`glavna`" },
        { "filtracija_glavna", "filtracija", "`glavna`" },
        { "korekcija_glavna", "korekcija", "`glavna`" },
        { "stabilizacija_glavna", "stabilizacija", "`glavna`" },
        { "steklenicenje_glavna", "steklenicenje", "`glavna`" },
        { "kalo_glavna", "kalo", "`glavna`" },
        { "racun_glavna", "racun", "`glavna`" },
        { "analiza_glavna", "analiza", "`glavna`" },
        { "prenosposode_glavna", "prenosposode", "`glavna`" },
        { "prepakiranje_glavna", "prepakiranje", "`glavna`" },
        { "razknjizenje_glavna", "razknjizenje", "`glavna`" },
        { "starovino_glavna", "starovino", "`glavna`" },
        { "starezaloge_glavna", "starezaloge", "`glavna`" },
        { "maceracija_glavna", "maceracija", "`glavna`" },
        { "prenos_glavna", "prenos", "`glavna`" },
        { "vinopravilo_glavna", "vinopravilo", "`glavna`" },
        { "razknjizenjevino_glavna", "razknjizenjevino", "`glavna`" },
        { "tipizacija_glavna", "tipizacija", "`glavna`" },
        { "opomin_glavna", "opomin", "`glavna`" },
        { "kosovnica_glavna", "kosovnica", "`glavna`" },
        { "bizpisek_oznaka", "bizpisek", "`oznaka`,`datum`" },
        { "transakcija_bizpisek", "transakcija", "`bizpisek`" },
        { "iban_iban", "iban", "`iban`" },
        { "banka_swift", "banka", "`swift`" },
        { "stranka_ime", "stranka", "`ime`" },
        { "postavka_racun", "postavka", "`racun`" },
        // The headers file and the invoice window find a document's newest fiscal record.
        { "fuinvoice_racunid", "fuinvoice", "`racunid`" },
    };
    for (const auto& index : indexes)
        step.exec (juce::String ("CREATE INDEX IF NOT EXISTS `") + index[0] + "` ON `" + index[1] + "` (" + index[2] + ")");
    // The documents' VAT date, one column for each kind, as the VAT-date condition writes it.
    step.exec ("CREATE INDEX IF NOT EXISTS `racun_datumddv` ON `racun` ((CASE WHEN tip IN (0,2) THEN datumopravila WHEN tip IN "
               "(10,12) THEN datumprejeto WHEN tip IN (6,1) THEN datum END))");
    step.finish();
}
} // namespace vindoro
