// The arithmetic of statements' balances: which choices of their movements add up to a balance,
// searched within a cost that, once passed, tells nothing; see BookedEntriesInternals.h.
#include "bank/BookedEntriesInternals.h"

#include <boost/dynamic_bitset.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace booked::detail
{
namespace
{
/** What one search of a choice's sums may cost: the sums kept one by one, and the 64-bit words
    of sums counted over their span, some milliseconds. Past it the search tells nothing, never
    "found". */
constexpr juce::int64 kMostWork = juce::int64 (1) << 24;
constexpr size_t kMostSums = 1 << 14;

juce::int64 floorDiv (juce::int64 a, juce::int64 b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }
juce::int64 ceilDiv (juce::int64 a, juce::int64 b) { return -floorDiv (-a, b); }

/** The sums some choice of values adds up to (the empty choice's 0 among them), as far as they
    reach into [low, high]: every sum there told, or nothing where that costs too much. Amounts
    are whole cents, so where the choices are too many to keep their sums one by one, the sums
    are counted over the span they can take, in steps of the values' greatest common divisor,
    which costs what the span and the number of values cost however many the choices. */
class SubsetSums
{
public:
    /** Where the sums are kept one by one, `enough` may end the search at a sum it finds: the
        sums then told are some of them, each a true one. */
    static std::optional<SubsetSums> of (const std::vector<juce::int64>& values, juce::int64 low, juce::int64 high,
                                         const std::function<bool (juce::int64)>& enough = {})
    {
        SubsetSums out;
        juce::int64 below = 0, above = 0;
        for (const auto value : values)
        {
            out.step = std::gcd (out.step, std::abs (value));
            (value < 0 ? below : above) += value;
        }
        out.step = juce::jmax (out.step, juce::int64 (1));
        // Values of one side only never come back from a sum past the bound on that side.
        out.low = below;
        out.high = above;
        if (below == 0)
            out.high = juce::jlimit (juce::int64 (0), above, high);
        if (above == 0)
            out.low = juce::jlimit (below, juce::int64 (0), low);
        out.low = ceilDiv (out.low, out.step) * out.step;
        out.high = floorDiv (out.high, out.step) * out.step;
        // Few sums (few values, or values that repeat) are kept one by one; many are counted
        // over their span where that is not too wide.
        out.listed.insert (0);
        std::vector<juce::int64> before;
        juce::int64 work = 0;
        bool few = true;
        for (const auto value : values)
        {
            before.assign (out.listed.begin(), out.listed.end());
            for (const auto sum : before)
                if (const auto next = sum + value; next >= out.low && next <= out.high && out.listed.insert (next).second && enough && enough (next))
                    return out;
            work += (juce::int64) before.size();
            if (out.listed.size() > kMostSums || work > kMostWork)
            {
                few = false;
                break;
            }
        }
        if (few)
            return out;
        out.listed.clear();
        const auto width = (out.high - out.low) / out.step + 1;
        if ((juce::int64) values.size() * (width / 64 + 1) > kMostWork)
            return std::nullopt;
        out.bits.resize ((size_t) width);
        out.bits.set ((size_t) (-out.low / out.step));
        for (const auto value : values)
            if (value > 0)
                out.bits |= out.bits << (size_t) (value / out.step);
            else if (value < 0)
                out.bits |= out.bits >> (size_t) (-value / out.step);
        return out;
    }

    bool has (juce::int64 sum) const
    {
        if (sum < low || sum > high || sum % step != 0)
            return false;
        return bits.empty() ? listed.count (sum) > 0 : bits.test ((size_t) ((sum - low) / step));
    }

    /** Calls `f` with each sum, lowest first where they are counted, until it answers true. */
    template <typename F>
    bool any (F&& f) const
    {
        if (bits.empty())
            return std::any_of (listed.begin(), listed.end(), f);
        for (auto at = bits.find_first(); at != Bits::npos; at = bits.find_next (at))
            if (f (low + (juce::int64) at * step))
                return true;
        return false;
    }

private:
    using Bits = boost::dynamic_bitset<std::uint64_t>;
    juce::int64 step = 0, low = 0, high = 0;
    Bits bits;
    std::unordered_set<juce::int64> listed;
};
} // namespace

/** Whether some of `values` add up to each of `targets` (each on its own). */
Reach reached (const std::vector<juce::int64>& values, const std::vector<juce::int64>& targets)
{
    // What no choice of the values can add up to is out of reach whatever their number.
    juce::int64 lowest = 0, highest = 0;
    for (const auto value : values)
        (value < 0 ? lowest : highest) += value;
    if (std::any_of (targets.begin(), targets.end(), [&] (juce::int64 t) { return t < lowest || t > highest; }))
        return Reach::no;
    const auto [least, most] = std::minmax_element (targets.begin(), targets.end());
    std::set<juce::int64> unfound (targets.begin(), targets.end());
    unfound.erase (0);   // the choice of none
    const auto sums = SubsetSums::of (values, *least, *most, [&] (juce::int64 sum) { return unfound.erase (sum) > 0 && unfound.empty(); });
    if (! sums)
        return Reach::untold;
    return std::all_of (targets.begin(), targets.end(), [&] (juce::int64 t) { return sums->has (t); }) ? Reach::yes : Reach::no;
}

/** Whether `part` lies on `whole`'s way: each of its movements one of the whole's, its opening
    reached from the whole's opening by some of the whole's other movements and its closing by
    those and its own, in whatever order either lists them. The movement a stored whole's rows do
    not show (entries booked on another statement) counts as one movement more. */
Reach liesOnTheWay (const Way& part, const Way& whole)
{
    if (! part.opening || ! part.closing || ! whole.opening)
        return Reach::no;
    std::unordered_map<juce::int64, int> unmatched;
    juce::int64 shown = 0;
    for (const auto move : whole.moves)
    {
        ++unmatched[move];
        shown += move;
    }
    juce::int64 matched = 0;
    for (const auto move : part.moves)
    {
        const auto at = unmatched.find (move);
        if (at == unmatched.end() || at->second == 0)
            return Reach::no;
        --at->second;
        matched += move;
    }
    std::vector<juce::int64> others;
    for (const auto& [move, times] : unmatched)
        others.insert (others.end(), (size_t) times, move);
    if (whole.rowsAlone && whole.closing && *whole.closing - *whole.opening != shown)
        others.push_back (*whole.closing - *whole.opening - shown);
    return reached (others, { *part.opening - *whole.opening, *part.closing - *whole.opening - matched });
}

/** Per movement among `moves`, whether some choice of them that takes it adds up to one of
    `targets`: surely, surely not, or untold where the search would cost too much. A choice of
    credits and debits adds up to a target where the credits' sum is the debits' and the target:
    each side's sums are counted once, up to what the other side and the target can reach, and
    each movement's by dividing its own side in halves, the sums of every other movement of that
    side passed down, so that what is counted follows the movements times the halvings. */
std::map<juce::int64, Reach> choicesTaking (const std::vector<juce::int64>& moves, const std::vector<juce::int64>& targets)
{
    std::map<juce::int64, Reach> out;
    std::map<juce::int64, int> credits, debits;   // by amount: how many
    juce::int64 sumIn = 0, sumOut = 0, step = 0, widest = 0;
    for (const auto move : moves)
    {
        out[move] = Reach::no;
        if (move == 0)
            continue;
        ++(move > 0 ? credits : debits)[std::abs (move)];
        (move > 0 ? sumIn : sumOut) += std::abs (move);
        step = std::gcd (step, std::abs (move));
    }
    std::vector<juce::int64> aims;
    for (const auto target : targets)
    {
        // A choice of the one movement, or of a credit and a debit alike, is told at once.
        for (auto& [move, reach] : out)
            if (move == target || (target == 0 && move != 0 && (move > 0 ? debits : credits).count (std::abs (move)) > 0))
                reach = Reach::yes;
        if (step > 0 && target % step == 0 && target <= sumIn && -target <= sumOut)
        {
            aims.push_back (target / step);
            widest = juce::jmax (widest, std::abs (target));
        }
    }
    if (step == 0 || aims.empty())
        return out;
    // No choice of one side reaches past the other side's whole and the target.
    const auto width = (size_t) ((juce::jmin (sumIn, sumOut) + widest) / step + 1);
    const auto untold = [&out] {
        for (auto& [move, reach] : out)
            if (reach == Reach::no)
                reach = Reach::untold;
        return out;
    };
    // Each side's sums are counted at least once per amount: past the bound, nothing is told.
    if ((juce::int64) (width / 64 + 1) * (juce::int64) (credits.size() + debits.size()) > kMostWork)
        return untold();
    using Bits = boost::dynamic_bitset<std::uint64_t>;
    juce::int64 work = 0;
    const auto add = [&] (Bits& sums, juce::int64 amount, int times) {
        // By halves of the times, so that every number of them up to `times` is some choice.
        for (int chunk = 1; times > 0; chunk *= 2)
        {
            const auto taken = juce::jmin (chunk, times);
            sums |= sums << (size_t) (amount / step * taken);
            times -= taken;
            work += (juce::int64) (width / 64 + 1);
        }
    };
    const auto sumsOf = [&] (const std::map<juce::int64, int>& side) {
        Bits sums (width);
        sums.set (0);
        for (const auto& [amount, times] : side)
            add (sums, amount, times);
        return sums;
    };
    const auto sumsIn = sumsOf (credits), sumsOut = sumsOf (debits);
    // Where no choice of one or more reaches a target, none takes any movement: told once.
    const auto reachedBy = [&] (juce::int64 aim) {
        auto moved = aim >= 0 ? sumsOut << (size_t) aim : sumsOut >> (size_t) -aim;
        if (aim == 0)
            moved.reset (0);
        return sumsIn.intersects (moved);
    };
    if (std::none_of (aims.begin(), aims.end(), reachedBy))
        return out;
    for (const bool creditSide : { true, false })
    {
        const auto& mine = creditSide ? credits : debits;
        const auto& others = creditSide ? sumsOut : sumsIn;
        std::vector<std::pair<juce::int64, int>> groups (mine.begin(), mine.end());
        const auto open = [&] (size_t from, size_t to) {
            for (auto g = from; g < to; ++g)
                if (out[creditSide ? groups[g].first : -groups[g].first] != Reach::yes)
                    return true;
            return false;
        };
        // The sums of every movement of this side but those of [from, to) are `sums`.
        std::function<void (size_t, size_t, Bits)> search = [&] (size_t from, size_t to, Bits sums) {
            if (! open (from, to) || work > kMostWork)
                return;
            if (to - from > 1)
            {
                const auto half = from + (to - from) / 2;
                auto left = sums;
                for (auto g = half; g < to; ++g)
                    add (left, groups[g].first, groups[g].second);
                search (from, half, std::move (left));
                for (auto g = from; g < half; ++g)
                    add (sums, groups[g].first, groups[g].second);
                search (half, to, std::move (sums));
                return;
            }
            const auto [amount, times] = groups[from];
            add (sums, amount, times - 1);
            // This side's choice with the movement, less the other side's, is the target.
            for (const auto aim : aims)
            {
                const auto shift = (creditSide ? aim : -aim) - amount / step;
                const auto moved = shift >= 0 ? others << (size_t) shift : others >> (size_t) -shift;
                work += (juce::int64) (width / 64 + 1);
                if (sums.intersects (moved))
                    out[creditSide ? amount : -amount] = Reach::yes;
            }
        };
        search (0, groups.size(), [&] {
            Bits none (width);
            none.set (0);
            return none;
        }());
    }
    return work > kMostWork ? untold() : out;
}
} // namespace booked::detail
