#pragma once
// The one place where a document's amounts are computed: each line's value, the four totals
// (total, VAT, total after the document discount, VAT after it) and the VAT per rate, under the
// three calculation methods. They differ only in where the VAT is rounded to the cent: on each
// line (0), once on the document (1), once per rate on the rounded bases (2). Every product is
// formed exactly in 128-bit integers and rounded half away from zero only where a method rounds,
// so the invoice page, the receipt, the fiscal message and the VAT books agree to the cent.
#include "core/Amount.h"
#include "core/UnitPrice.h"

#include <optional>
#include <vector>

namespace vindoro
{
struct RacunTotals
{
    /** One item line as the calculation sees it. */
    struct Line
    {
        Quantity kolicina;      // K
        UnitPrice cena;         // C, the unit price
        Percent rabat;          // R, the line discount
        Percent stopnja;        // D, the VAT rate
        int ddvId = 0;
        int ddvTip = 0;
        bool deleted = false;
        /** The caller's column the line's VAT is reported under (a VAT book's kind of supply). */
        int part = 0;
        // Only for the log line of one VAT id met with two rates.
        juce::String racun, id;
    };

    /** The document's VAT at one rate, after the document discount. */
    struct Rate
    {
        int ddvId = 0;
        int ddvTip = 0;
        Percent stopnja;
        Amount osnova;
        Amount ddv;

        /** The rate's VAT of the lines of one part. Per line (0) the part's rounded line VATs;
            otherwise the rate's one rounded VAT split over its parts: each keeps its own
            unrounded VAT rounded, and only a difference to the rate's is spread by largest
            remainder, so the parts always add up to the rate's VAT. */
        struct Part
        {
            int part = 0;
            Amount osnova;
            Amount ddv;
        };
        /** In the order the parts are first met, last line first. */
        std::vector<Part> parts;
    };

    /** False for an unknown method: nothing was computed and the caller keeps what it had. */
    bool known = false;
    /** Per line given, in the same order; nothing for a deleted line (it keeps its old value). */
    std::vector<std::optional<Amount>> vrednost;
    Amount vsota, ddv, vsotaPopust, ddvPopust;
    /** One per VAT id, highest rate first; their bases add up to vsotaPopust, their VAT to ddvPopust.
        Once over the document (1) a rate's VAT is its own unrounded VAT rounded wherever those
        make the document's VAT; only a difference is spread, a cent to a rate, largest remainder
        first. */
    std::vector<Rate> rates;

    /** A line's part of the document's figures: its base after both discounts (as the rate's base
        sums it) and its share of its rate's VAT. Per line (0) the line's own rounded VAT; otherwise
        the rate's one VAT split over its lines in the same way as over the parts. The lines of a
        rate add up to the rate's base and VAT, so a file of lines adds up to the document. */
    struct LineShare
    {
        Amount osnova;
        Amount ddv;
    };
    /** Per line given, in the same order; nothing for a deleted line. */
    std::vector<std::optional<LineShare>> lineShares;

    /** The method of a stored document's `metoda` column, the one rule every output of a stored
        document reads it by: 1 and 2 as stored; 0, none and any other value per line (0), as the
        upgrade set the documents of versions before the column and as the document's record and
        the lists' SQL read them. */
    static int methodOf (const juce::String& stored);

    /** `metoda` 0 per line, 1 per document, 2 per rate; `popust` the document discount. Logs the
        method it computes by. */
    static RacunTotals compute (const std::vector<Line>& lines, Percent popust, int metoda);
    /** The same figures without the method's log line: for reads of many stored documents (a list,
        a file), where a line per document would write thousands of lines on each load. An unknown
        method is still logged. */
    static RacunTotals computeUnlogged (const std::vector<Line>& lines, Percent popust, int metoda);

    /** How much of a document a computation gives. */
    enum class Detail
    {
        everything,
        /** The four totals, each line's value and each rate's base and VAT, without the rates'
            parts and the lines' shares: for a list of thousands of documents that shows only their
            totals. The figures it gives are those of `everything`. */
        totals
    };
    static RacunTotals computeUnlogged (const std::vector<Line>& lines, Percent popust, int metoda, Detail detail);

    /** The line's value after its own and the document's discount, rounded to the cent: what every
        base of a rate or a book is summed from. */
    static Amount discountedBase (const Line& line, Percent popust);
};
} // namespace vindoro
