/*
 * Checks the party record as a plain value: a default-built one is known by id -1, and records
 * that differ in one field are unequal. The equality test applies one change at a time to a common
 * base, so a listed field left out of the comparison fails under its own index.
 */
#include "partners/StrankaRecord.h"

#include <gtest/gtest.h>

#include <functional>

TEST (StrankaRecord, EmptyRecordHoldsNoParty)
{
    const StrankaRecord r;
    EXPECT_EQ (r.id, -1);
    EXPECT_TRUE (r.ime.isEmpty() && r.davcna.isEmpty() && r.Drzava.isEmpty() && r.IBAN.isEmpty());
    EXPECT_EQ (r.drzava, 0);
    EXPECT_EQ (r.popust, vindoro::Percent());
    EXPECT_FALSE (r.DrzavaEU || r.tipdavka);
    EXPECT_EQ (r, StrankaRecord());
}

TEST (StrankaRecord, EveryFieldTakesPartInEquality)
{
    StrankaRecord base;
    base.id = 7;
    base.ime = "Klet";
    base.popust = vindoro::Percent::fromHundredths (250);
    const std::function<void (StrankaRecord&)> changes[] = {
        [] (StrankaRecord& r) { r.id = 8; },
        [] (StrankaRecord& r) { r.ime = "klet"; },            // case counts
        [] (StrankaRecord& r) { r.Drzava = "SI"; },
        [] (StrankaRecord& r) { r.drzava = 185; },            // the country id, not the code
        [] (StrankaRecord& r) { r.DrzavaEU = true; },
        [] (StrankaRecord& r) { r.popust = vindoro::Percent::fromHundredths (251); },
        [] (StrankaRecord& r) { r.davcna = "SI123"; },
        [] (StrankaRecord& r) { r.IBAN = "SI56"; },
        [] (StrankaRecord& r) { r.gln = "1"; },
        [] (StrankaRecord& r) { r.tipdavka = true; },
        [] (StrankaRecord& r) { r.tipstranke = 8; },
        [] (StrankaRecord& r) { r.ibanid = 3; },
        [] (StrankaRecord& r) { r.rokplacila = 30; },
    };
    // Each round starts from a fresh copy. On a shared one the changed id of the first round would
    // keep every later comparison unequal, whatever field it was meant to test.
    for (size_t i = 0; i < std::size (changes); ++i)
    {
        StrankaRecord changed = base;
        EXPECT_EQ (changed, base);
        changes[i] (changed);
        EXPECT_NE (changed, base) << "change " << i;
    }
}
