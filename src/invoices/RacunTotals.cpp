#include "invoices/RacunTotals.h"

#include "core/Log.h"

#include <algorithm>

namespace vindoro
{
namespace
{
using Wide = __int128;

constexpr Wide pow10 (int n)
{
    Wide v = 1;
    for (int i = 0; i < n; ++i)
        v *= 10;
    return v;
}

/** n / d rounded half away from zero, d > 0. */
Wide divideRounded (Wide n, Wide d)
{
    const bool negative = n < 0;
    const Wide magnitude = negative ? -n : n;
    const Wide q = (magnitude + d / 2) / d;
    return negative ? -q : q;
}

Amount cents (Wide count)
{
    return Amount::fromHundredths ((std::int64_t) count);
}

// Scales of the exact products: K carries 4 decimals, C 10, the percents 2 decimals of a percent,
// so (1 - R %) is (10000 - r) / 10^4.
//   base B = K*C*(10^4 - r)            in 10^-18 of a currency unit
//   discounted base BP = B*(10^4 - p)  in 10^-22
//   VAT B*d in 10^-22, BP*d in 10^-26
// The widest, BP*d, holds a line of some hundred thousand million before 128 bits run out.
constexpr Wide baseToCents = pow10 (16);
constexpr Wide discountedToCents = pow10 (20);
constexpr Wide vatToCents = pow10 (20);
constexpr Wide discountedVatToCents = pow10 (24);

struct PartSum
{
    int part = 0;
    Wide discountedCents = 0, lineDiscountedVatCents = 0, exactDiscountedVat = 0;
};

struct LineSum
{
    size_t index = 0;
    Wide discountedCents = 0, discountedVatCents = 0, exactDiscountedVat = 0;
};

struct Group
{
    int ddvId = 0;
    int ddvTip = 0;
    Percent stopnja;
    Wide baseCents = 0, discountedCents = 0;          // sums of rounded line bases
    Wide lineVatCents = 0, lineDiscountedVatCents = 0; // sums of rounded line VATs
    Wide exactDiscountedVat = 0;                      // 10^-26, unrounded
    std::vector<PartSum> parts;
    std::vector<LineSum> lines;
};

/** A rounded total over parts by their unrounded amounts (`exact`, `scale` of them to the cent).
    Each part keeps its own rounding (half away from zero), and only what the total differs from
    the sum of those is spread, a cent to a part, to the parts whose own rounding lost the most
    that way (largest remainder first). So where the parts' own cents already make the total,
    each keeps them, and every share is its amount rounded down or up: it never takes the other
    sign than its part (a returned good of another rate). Every caller's total is its parts' sum
    rounded to a cent either way, so one cent to a part is enough; were it not, the rest would
    stay on the first part rather than be lost. */
std::vector<Wide> splitKeepingOwnRounding (Wide total, const std::vector<Wide>& exact, Wide scale)
{
    std::vector<Wide> out (exact.size(), 0);
    if (exact.empty())
        return out;
    std::vector<Wide> remainder (exact.size(), 0);
    Wide rest = total;
    for (size_t i = 0; i < exact.size(); ++i)
    {
        out[i] = divideRounded (exact[i], scale);
        remainder[i] = exact[i] - out[i] * scale;
        rest -= out[i];
    }
    const Wide step = rest > 0 ? 1 : -1;
    std::vector<size_t> order;
    for (size_t i = 0; i < exact.size(); ++i)
        if (remainder[i] * step > 0)
            order.push_back (i);
    // Of parts whose roundings lost alike, the earlier keeps the larger share: a cent given in the
    // total's direction goes to the earlier one, a cent taken back comes from the later one.
    const bool earlierFirst = (total >= 0) == (step > 0);
    std::sort (order.begin(), order.end(), [&] (size_t a, size_t b) {
        const Wide lostA = remainder[a] * step, lostB = remainder[b] * step;
        if (lostA != lostB)
            return lostA > lostB;
        return earlierFirst ? a < b : a > b;
    });
    for (size_t k = 0; rest != 0 && k < order.size(); ++k)
    {
        out[order[k]] += step;
        rest -= step;
    }
    out[0] += rest;
    return out;
}

/** The document's one rounded VAT over the rates by their unrounded VAT. */
std::vector<Wide> splitDocumentVat (Wide total, const std::vector<Group>& groups)
{
    std::vector<Wide> exact;
    for (const auto& g : groups)
        exact.push_back (g.exactDiscountedVat);
    return splitKeepingOwnRounding (total, exact, discountedVatToCents);
}

Wide discountedLineBase (const RacunTotals::Line& line, Wide p)
{
    const Wide base = (Wide) line.kolicina.count() * line.cena.count() * (10000 - (Wide) line.rabat.count());
    return base * (10000 - p);
}
} // namespace

int RacunTotals::methodOf (const juce::String& stored)
{
    // SQLite hands an INTEGER cell as "1", a REAL one as "1.0": both are the method 1.
    const auto text = stored.trim();
    if (text.isEmpty() || ! text.containsOnly ("0123456789."))
        return 0;
    const double m = text.getDoubleValue();
    return m == 1.0 ? 1 : m == 2.0 ? 2 : 0;
}

namespace
{
/** What the whole document adds up to before the VAT is rounded by the method. */
struct DocumentSums
{
    Wide vsota = 0, vsotaPopust = 0;
    Wide vatExact = 0, discountedVatExact = 0;
};

/** The lines gathered by VAT rate (and by part within a rate), with each line's rounded base. */
std::vector<Group> groupLines (const std::vector<RacunTotals::Line>& lines, Wide p, int metoda, bool withShares,
                               RacunTotals& result, DocumentSums& sums)
{
    std::vector<Group> groups;
    // Last line first, as the list visits them: the first rate met for a VAT id is the later row's.
    for (size_t n = lines.size(); n-- > 0;)
    {
        const RacunTotals::Line& line = lines[n];
        if (line.deleted)
            continue;
        const Wide d = line.stopnja.count();
        const Wide base = (Wide) line.kolicina.count() * line.cena.count() * (10000 - (Wide) line.rabat.count());
        const Wide discounted = base * (10000 - p);
        const Wide f = divideRounded (base, baseToCents);
        const Wide g = divideRounded (discounted, discountedToCents);

        auto group = std::find_if (groups.begin(), groups.end(), [&] (const Group& x) { return x.ddvId == line.ddvId; });
        if (group == groups.end())
        {
            groups.push_back ({ line.ddvId, line.ddvTip, line.stopnja });
            group = groups.end() - 1;
            // Room for every line still to come: one block instead of one per doubling.
            if (withShares)
                group->lines.reserve (n + 1);
        }
        else if (group->stopnja != line.stopnja && metoda == 2)
        {
            vlog ("RacunTotals", "ERROR: ddv is different of ddvid:" + juce::String (line.ddvId) + " stopnja old:"
                                     + juce::String (group->stopnja.toDouble()) + " in stopnja new:"
                                     + juce::String (line.stopnja.toDouble()) + " in racun id:" + line.racun
                                     + " postavka id:" + line.id);
        }
        group->baseCents += f;
        group->discountedCents += g;
        group->lineVatCents += divideRounded (base * d, vatToCents);
        group->lineDiscountedVatCents += divideRounded (discounted * d, discountedVatToCents);
        group->exactDiscountedVat += discounted * d;
        if (withShares)
        {
            auto part = std::find_if (group->parts.begin(), group->parts.end(), [&] (const PartSum& x) { return x.part == line.part; });
            if (part == group->parts.end())
            {
                group->parts.push_back ({ line.part });
                part = group->parts.end() - 1;
            }
            group->lines.push_back ({ n, g, divideRounded (discounted * d, discountedVatToCents), discounted * d });
            part->discountedCents += g;
            part->lineDiscountedVatCents += divideRounded (discounted * d, discountedVatToCents);
            part->exactDiscountedVat += discounted * d;
        }

        result.vrednost[n] = cents (f);
        sums.vsota += f;
        sums.vsotaPopust += g;
        sums.vatExact += base * d;
        sums.discountedVatExact += discounted * d;
    }
    return groups;
}

/** The document's VAT and each rate's share of it, rounded as the method says: line by line (0),
    once over the document (1), or per rate on its rounded base (2). */
std::vector<Wide> vatByRate (int metoda, const std::vector<Group>& groups, const DocumentSums& sums, Wide& ddv, Wide& ddvPopust)
{
    std::vector<Wide> rateVat (groups.size(), 0);
    switch (metoda)
    {
        case 0:
            for (size_t i = 0; i < groups.size(); ++i)
            {
                ddv += groups[i].lineVatCents;
                ddvPopust += groups[i].lineDiscountedVatCents;
                rateVat[i] = groups[i].lineDiscountedVatCents;
            }
            break;
        case 1:
            ddv = divideRounded (sums.vatExact, vatToCents);
            ddvPopust = divideRounded (sums.discountedVatExact, discountedVatToCents);
            rateVat = splitDocumentVat (ddvPopust, groups);
            break;
        default:
            for (size_t i = 0; i < groups.size(); ++i)
            {
                const Wide d = groups[i].stopnja.count();
                ddv += divideRounded (groups[i].baseCents * d, 10000);
                rateVat[i] = divideRounded (groups[i].discountedCents * d, 10000);
                ddvPopust += rateVat[i];
            }
            break;
    }
    return rateVat;
}

/** A rate's VAT over its parts or its lines: their own rounded VATs under method 0, otherwise the
    rate's VAT split by largest remainder over what each holds. */
template <typename Share>
std::vector<Wide> vatShares (int metoda, Wide rateVat, Wide stopnja, const std::vector<Share>& shares, Wide Share::*roundedVat)
{
    std::vector<Wide> out;
    if (metoda == 0)
    {
        for (const auto& x : shares)
            out.push_back (x.*roundedVat);
        return out;
    }
    std::vector<Wide> exact;
    for (const auto& x : shares)
        exact.push_back (metoda == 1 ? x.exactDiscountedVat : x.discountedCents * stopnja);
    return splitKeepingOwnRounding (rateVat, exact, metoda == 1 ? discountedVatToCents : Wide (10000));
}
} // namespace

RacunTotals RacunTotals::compute (const std::vector<Line>& lines, Percent popust, int metoda)
{
    vlog ("RacunTotals", "metoda:" + juce::String (metoda));
    return computeUnlogged (lines, popust, metoda);
}

RacunTotals RacunTotals::computeUnlogged (const std::vector<Line>& lines, Percent popust, int metoda)
{
    return computeUnlogged (lines, popust, metoda, Detail::everything);
}

RacunTotals RacunTotals::computeUnlogged (const std::vector<Line>& lines, Percent popust, int metoda, Detail detail)
{
    RacunTotals result;
    if (metoda < 0 || metoda > 2)
    {
        vlog ("RacunTotals", "ERROR: nepoznana metoda obracuna:" + juce::String (metoda));
        return result;
    }
    result.known = true;
    result.vrednost.assign (lines.size(), std::nullopt);
    const bool withShares = detail == Detail::everything;
    if (withShares)
        result.lineShares.assign (lines.size(), std::nullopt);

    DocumentSums sums;
    const auto groups = groupLines (lines, popust.count(), metoda, withShares, result, sums);
    Wide ddv = 0, ddvPopust = 0;
    const auto rateVat = vatByRate (metoda, groups, sums, ddv, ddvPopust);

    result.vsota = cents (sums.vsota);
    result.ddv = cents (ddv);
    result.vsotaPopust = cents (sums.vsotaPopust);
    result.ddvPopust = cents (ddvPopust);
    result.rates.reserve (groups.size());
    for (size_t i = 0; i < groups.size(); ++i)
    {
        const Wide stopnja = groups[i].stopnja.count();
        Rate rate { groups[i].ddvId, groups[i].ddvTip, groups[i].stopnja, cents (groups[i].discountedCents),
                    cents (rateVat[i]) };
        if (! withShares)
        {
            result.rates.push_back (rate);
            continue;
        }
        const auto& parts = groups[i].parts;
        const auto partVat = vatShares (metoda, rateVat[i], stopnja, parts, &PartSum::lineDiscountedVatCents);
        for (size_t k = 0; k < parts.size(); ++k)
            rate.parts.push_back ({ parts[k].part, cents (parts[k].discountedCents), cents (partVat[k]) });
        result.rates.push_back (rate);

        // In the document's order, so a cent left over goes to its earlier line.
        auto rateLines = groups[i].lines;
        std::reverse (rateLines.begin(), rateLines.end());
        const auto lineVat = vatShares (metoda, rateVat[i], stopnja, rateLines, &LineSum::discountedVatCents);
        for (size_t k = 0; k < rateLines.size(); ++k)
            result.lineShares[rateLines[k].index] = LineShare { cents (rateLines[k].discountedCents), cents (lineVat[k]) };
    }
    if (result.rates.size() > 1)
        std::stable_sort (result.rates.begin(), result.rates.end(),
                          [] (const Rate& a, const Rate& b) { return a.stopnja > b.stopnja; });
    return result;
}

Amount RacunTotals::discountedBase (const Line& line, Percent popust)
{
    return cents (divideRounded (discountedLineBase (line, popust.count()), discountedToCents));
}
} // namespace vindoro
