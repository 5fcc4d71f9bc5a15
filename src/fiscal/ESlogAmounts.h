#pragma once
// The lower half of an eSLOG simple invoice: one element per invoice line (Postavke), the tax
// summary (Povzetek) and the amount summary (Zneski). A line's amounts are exact decimals of its
// stored quantity, price and discounts, written half away from zero; the invoice's totals are the
// ones the invoice window computed for every other page of the invoice (ERacunData), so the
// e-invoice never states a total of its own.
#include "core/Amount.h"
#include "fiscal/ERacunData.h"
#include "fiscal/ESlogParts.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace eslog
{
/** An exact decimal: count times 10^-places. */
struct ExactDecimal
{
    __int128 count = 0;
    int places = 0;

    /** A plain decimal text with a point ("-0.125"); nothing for anything else. */
    static std::optional<ExactDecimal> fromText (const juce::String& text);
    /** Rounded to the cent, half away from zero. */
    vindoro::Amount toAmount() const;
    /** Two decimals as every amount of the e-invoice is written ("0.13"; a zero has no sign). */
    juce::String toText() const { return toAmount().toSql(); }
};
} // namespace eslog

/** The UN/ECE code of a line's unit, among those the eSLOG schema allows: the program's units of
    mass and volume by their own code ("hl" HLT, "l" or "L" LTR, "kg" KGM, ...), a piece and the
    counted packages (bottle, crate, carton, barrel, ...) and a line without a unit PCE. Empty for
    a unit the schema has no code for (a decilitre, a concentration, a unit typed by hand): the
    e-invoice is then refused, never written with a unit it does not mean. */
juce::String enotaMere (const juce::String& enota);

namespace eslog
{
/** One category of the tax summary from the invoice's own totals: a rate of one VAT kind (an
    exempt or a non-taxable kind at 0 % is a category of its own) with its base and its VAT. */
struct TaxCategory
{
    vindoro::Percent rate;
    int kind = 0;
    vindoro::Amount base, vat;
};

/** The tax categories of invoice `racunId` by its own totals. The layer that owns the totals
    hands it down at start-up; without it the summary is built from the invoice window's VAT lines. */
using TaxCategorySource = std::function<std::vector<TaxCategory> (int racunId)>;
void setTaxCategorySource (TaxCategorySource source);
const TaxCategorySource& taxCategorySource();
} // namespace eslog

/** The seven amounts of the amount summary and the payment reference. */
struct ZneskiRecord
{
    static constexpr std::array<const char*, 7> kinds { "9", "53", "79", "86", "113", "125", "176" };
    /** In the order of `kinds`. */
    std::array<vindoro::Amount, 7> amounts {};
    juce::String sklic;

    vindoro::Amount get (const juce::String& kind) const;
    void set (const juce::String& kind, vindoro::Amount amount);
};

/** The invoice's line elements and its totals. */
class Postavke
{
public:
    /** Reads the lines of the invoice. "53" and "79" are summed over its lines; "125", "176" and
        "86" are the invoice's own (data.osnova, data.ddv and their sum), "113" the prepaid amount
        and "9" what is left to pay. Throws GlavaException when the invoice has no lines. */
    Postavke (int racunId, const ERacunData& data);

    eslog::Elements elements;
    ZneskiRecord zneski;
};

/** The seven amount-summary elements. */
class Zneski
{
public:
    explicit Zneski (const ZneskiRecord& record);
    eslog::Elements elements;
};

/** The tax summary: one element per VAT line with a rate and a VAT amount other than zero, or,
    when there is none, one zero line carrying the taxable total. */
class Povzetek
{
public:
    Povzetek (const DDVVrstica (&vrstice)[3], const ZneskiRecord& zneski);
    /** One element per category of the invoice's own totals, zero ones included (one per VAT kind
        and rate, in the order given), so the summary's bases add up to the taxable total (125)
        and its VAT to the invoice's VAT (176). */
    explicit Povzetek (const std::vector<eslog::TaxCategory>& categories);
    eslog::Elements elements;
};
