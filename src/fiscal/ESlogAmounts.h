#pragma once
// The lower half of an eSLOG simple invoice: one element per invoice line (Postavke), the tax
// summary (Povzetek) and the amount summary (Zneski). A line's base and VAT are its share of the
// invoice's own totals and its gross amount an exact decimal of its stored quantity and price,
// written half away from zero; the quantity and the price themselves are written as they were
// typed, with all their decimals, so a receiver's quantity x price less the discount is the base.
// The invoice's totals are the ones the invoice window computed for every other page of the
// invoice (ERacunData), so the e-invoice never states a total of its own and its lines add up to
// them.
#include "core/Amount.h"
#include "fiscal/ERacunData.h"
#include "fiscal/ESlogParts.h"

#include <array>
#include <functional>
#include <map>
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
    mass, volume and length by their own code ("hl" HLT, "l" or "L" LTR, "kg" KGM, "m" MTR, ...), a
    decilitre as litres (see eslog::lineUnit), an hour of work ("ura dela", "ura", "h") HUR, a piece,
    the counted packages (bottle, crate, bag, ...), a service, any other counted unit and a line
    without a unit PCE. Empty for a unit that measures no quantity sold (a concentration, a density,
    a sugar grade) or one typed by hand that the program does not know: the e-invoice is then
    refused before the document is issued, never written with a unit it does not mean. */
juce::String enotaMere (const juce::String& enota);

namespace eslog
{
/** How a line's unit is written: its code and how many of the line's units make one of the code's
    (a decilitre is written in litres, ten to the litre: the quantity divided and the price
    multiplied by ten, so their product stays the line's amount). */
struct LineUnit
{
    juce::String code;   // empty: no code
    int perCodeUnit = 1;
};
LineUnit lineUnit (const juce::String& enota);
} // namespace eslog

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

/** A line's part of the invoice's own totals: its base after both discounts and its share of its
    rate's VAT. */
struct LineShare
{
    vindoro::Amount osnova, ddv;
};

/** Invoice `racunId` by its own totals, the ones its page prints: the tax categories and each
    line's share, by the line's id (postavka.id). */
struct InvoiceFigures
{
    std::vector<TaxCategory> categories;
    std::map<int, LineShare> lines;
};

/** The layer that owns the totals hands it down at start-up; without it the lines' amounts are
    computed here from the stored values (each line's base rounded once, its VAT from that base) and
    the summary is built from the invoice window's VAT lines. */
using InvoiceFiguresSource = std::function<InvoiceFigures (int racunId)>;
void setInvoiceFiguresSource (InvoiceFiguresSource source);
const InvoiceFiguresSource& invoiceFiguresSource();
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
    /** Reads the lines of the invoice. Each line's base and VAT are its share of the invoice's
        figures (when given) and its discount what its gross amount, rounded to the cent, loses to
        that base; "79" and "53" are summed over the lines, so "79" - "53" is "125". "125", "176"
        and "86" are the invoice's own (data.osnova, data.ddv and their sum), "113" the prepaid
        amount and "9" what is left to pay. Throws GlavaException when the invoice has no lines,
        UnitException for a line whose unit has no code. */
    Postavke (int racunId, const ERacunData& data, const eslog::InvoiceFigures* figures = nullptr);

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
