// Exact amounts: every named conversion against the program's rules (the number texts, SQLite's
// own ROUND), arithmetic that refuses what the count cannot hold, and the largest-remainder split.
#include "core/Amount.h"
#include "core/TextHelpers.h"
#include "db/SqlValueText.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

using vindoro::Amount;
using vindoro::Litres;
using vindoro::Percent;
using vindoro::Quantity;
using vindoro::Rounding;

namespace
{
// Tests that compare toText need a known decimal separator, and that comes from the process-wide
// language mappings. The fixture installs a comma before a test and removes the mappings
// afterwards, so a separator changed halfway through a test does not reach the next one.
class AmountWithComma : public ::testing::Test
{
protected:
    // Builds a one-entry language file in memory and makes it current. JUCE takes ownership of the
    // object passed in and deletes the one it replaces, so the bare new needs no matching delete
    // and the function can be called repeatedly within a test. The separator is pasted between
    // quotes and may be several characters long.
    void useSeparator (const juce::String& separator)
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings ("language: Test\n\"decimalna_vejica\" = \"" + separator + "\"\n", true));
    }
    void SetUp() override { useSeparator (","); }
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }
};

// Turns a refusal into the word "refused", so one text column in a case table can hold both
// outcomes and an empty optional is not dereferenced.
template <typename T>
juce::String shown (const std::optional<T>& value)
{
    return value.has_value() ? value->toText() : juce::String ("refused");
}

/** ROUND(x+1e-12,2) as the linked SQLite computes it. */
class SqlRound
{
public:
    // The statement is prepared once and run again for some sixty thousand values. The 1e-12 lifts
    // a half that is stored a hair low: 1.005 is really 1.00499999999999989, and with the addition
    // it passes the half and rounds to 1.01.
    SqlRound() { sqlite3_open (":memory:", &db); sqlite3_prepare_v2 (db, "SELECT ROUND(?1+1e-12,2)", -1, &st, nullptr); }
    // The statement has to go before the connection, because sqlite3_close refuses to close a
    // database that still has an unfinalized statement.
    ~SqlRound() { sqlite3_finalize (st); sqlite3_close (db); }
    double operator() (double x)
    {
        // A statement that has been stepped must be reset before it takes a new binding; otherwise
        // the bind fails and the previous value would be rounded again.
        sqlite3_reset (st);
        sqlite3_bind_double (st, 1, x);
        sqlite3_step (st);
        return sqlite3_column_double (st, 0);
    }

private:
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
};
} // namespace

// Three rules meet here, and the same number can come out differently under them: 1.005 gives 1,00
// as a stored double but 1,01 by SQL's rule, and -0.125 gives -0,13 and -0,12.
TEST_F (AmountWithComma, NamedConversionsFollowTheProgramsRules)
{
    struct Case { const char* what; std::optional<Amount> value; const char* text; };
    // The count is a signed 64-bit number of hundredths, so its limit is about 9.22e16 whole
    // units: 9.1e16 still fits and 9.3e16 is refused. In the SQL rows -0.125 + 1e-12 is
    // -0.124999999999, which lies nearer to -0.12. Typed text is cut instead, so 0,999 stays 0,99.
    const Case cases[] = {
        // A stored double: halves away from zero on the value as stored.
        { "1.005 stored (just below the half)",   Amount::fromStoredDouble (1.005), "1,00" },
        { "0.125 stored (an exact half)",         Amount::fromStoredDouble (0.125), "0,13" },
        { "negative half away from zero",         Amount::fromStoredDouble (-0.125), "-0,13" },
        { "negative half of a cent",              Amount::fromStoredDouble (-0.005), "-0,01" },
        { "below half a cent is no cent",         Amount::fromStoredDouble (-0.004), "0,00" },
        { "1234.5 with two decimals",             Amount::fromStoredDouble (1234.5), "1234,50" },
        { "largest stored value kept",            Amount::fromStoredDouble (9.1e16), "91000000000000000,00" },
        { "stored value beyond the count",        Amount::fromStoredDouble (9.3e16), "refused" },
        { "not a number",                         Amount::fromStoredDouble (std::numeric_limits<double>::quiet_NaN()), "refused" },
        { "infinity",                             Amount::fromStoredDouble (std::numeric_limits<double>::infinity()), "refused" },
        // SQL's ROUND(x+1e-12,2): a half stored below itself still goes up, negative halves too.
        { "1.005 rounded as SQL does",            Amount::fromSqlRound (1.005), "1,01" },
        { "2.675 rounded as SQL does",            Amount::fromSqlRound (2.675), "2,68" },
        { "0.125 rounded as SQL does",            Amount::fromSqlRound (0.125), "0,13" },
        { "negative half goes up in SQL",         Amount::fromSqlRound (-0.125), "-0,12" },
        { "negative 1.005 in SQL",                Amount::fromSqlRound (-1.005), "-1,00" },
        { "SQL rounding beyond the count",        Amount::fromSqlRound (1e300), "refused" },
        // Typed text: either separator, extra decimals cut towards zero.
        { "typed with a comma",                   Amount::fromTypedText ("1234,5"), "1234,50" },
        { "typed with a point",                   Amount::fromTypedText ("1234.5"), "1234,50" },
        { "typed with blanks and a sign",         Amount::fromTypedText (" +3,75 "), "3,75" },
        { "typed decimals cut, not rounded",      Amount::fromTypedText ("0,999"), "0,99" },
        { "typed negative decimals cut to zero",  Amount::fromTypedText ("-1,239"), "-1,23" },
        { "typed separator first",                Amount::fromTypedText (",5"), "0,50" },
        { "typed separator last",                 Amount::fromTypedText ("5,"), "5,00" },
        { "typed thousands separator refused",    Amount::fromTypedText ("1.234,5"), "refused" },
        { "typed letters refused",                Amount::fromTypedText ("12 EUR"), "refused" },
        { "typed nothing refused",                Amount::fromTypedText (""), "refused" },
        { "typed lone separator refused",         Amount::fromTypedText (","), "refused" },
        { "typed largest count",                  Amount::fromTypedText ("92233720368547758,07"), "92233720368547758,07" },
        { "typed one beyond the count",           Amount::fromTypedText ("92233720368547758,08"), "refused" },
        { "typed far beyond the count",           Amount::fromTypedText ("123456789012345678901234"), "refused" },
        { "most negative count",                  Amount::fromTypedText ("-92233720368547758,07"), "-92233720368547758,07" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (shown (c.value), c.text);
        // The database text is the shown text with a point for the comma, whatever the language
        // says. Refused rows have no value to convert and stop at the comparison above.
        if (c.value.has_value())
            EXPECT_EQ (c.value->toSql(), juce::String (c.text).replace (",", "."));
    }

    // With a point as the language's separator the shown text must follow it, while reading typed
    // text and writing for SQL must not change.
    useSeparator (".");
    EXPECT_EQ (Amount::fromHundredths (123450).toText(), "1234.50");
    EXPECT_EQ (Amount::fromTypedText ("1,5")->hundredths(), 150);   // a comma is still a separator
    EXPECT_EQ (Litres::fromStoredDouble (-0.5)->toSql(), "-0.50");
}

// The same rules one step finer, in ten-thousandths: typed 12,34567 is cut to 12,3456, while
// stored 0.99455 is rounded to 0,9946. fromUnits takes whole units and fromCount takes the raw
// count, so 3 units are 30000 counts and a count of 5 is 0,0005.
TEST_F (AmountWithComma, FourDecimalSiblingForQuantities)
{
    EXPECT_EQ (shown (Quantity::fromTypedText ("12,34567")), "12,3456");
    EXPECT_EQ (shown (Quantity::fromStoredDouble (0.99455)), "0,9946");
    EXPECT_EQ (shown (Quantity::fromStoredDouble (-0.00005)), "-0,0001");
    EXPECT_EQ (Quantity::fromUnits (3).toSql(), "3.0000");
    EXPECT_EQ (Quantity::fromCount (5).toText(), "0,0005");
    // The fifth decimal is a half here, so the general number formatter and the exact type have to
    // break it the same way to show one text.
    EXPECT_EQ (formatDecimal (12.34565, 4), Quantity::fromStoredDouble (12.34565)->toText());
}

// The texts at the edges of the count: below one unit, zero, the extremes, and a separator of
// several characters, as a language file may hold.
TEST_F (AmountWithComma, TextsAtTheEdgesAndWithAnySeparator)
{
    struct Case { std::int64_t hundredths; const char* sql; const char* comma; const char* twoChars; };
    // At -5 the whole part is zero and carries no sign, so the minus must be written separately.
    // The smallest 64-bit value has a magnitude one larger than the largest positive one, so its
    // text cannot be made by simply negating the count.
    const Case cases[] = {
        { 0, "0.00", "0,00", "0::00" },
        { 5, "0.05", "0,05", "0::05" },
        { -5, "-0.05", "-0,05", "-0::05" },
        { -100, "-1.00", "-1,00", "-1::00" },
        { 123450, "1234.50", "1234,50", "1234::50" },
        { std::numeric_limits<std::int64_t>::max(), "92233720368547758.07", "92233720368547758,07", "92233720368547758::07" },
        { std::numeric_limits<std::int64_t>::min(), "-92233720368547758.08", "-92233720368547758,08", "-92233720368547758::08" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sql);
        const auto litres = Litres::fromHundredths (c.hundredths);
        EXPECT_EQ (litres.toSql(), c.sql);
        // The buffer must have room for the longest text and its terminator: -92233720368547758.08
        // has 21 characters, so 22 are needed.
        char chars[Litres::kSqlChars];
        const int length = litres.toSqlChars (chars);
        EXPECT_STREQ (chars, c.sql);
        // The returned length leaves out the terminating zero, as strlen does.
        EXPECT_EQ (length, (int) std::strlen (c.sql));
        // The comma is set again on each pass because the previous pass ended with the
        // two-character separator.
        useSeparator (",");
        EXPECT_EQ (litres.toText(), c.comma);
        useSeparator ("::");
        EXPECT_EQ (litres.toText(), c.twoChars);
    }
    EXPECT_EQ (Quantity::fromCount (-12345).toSql(), "-1.2345");
    // Four decimals move the point but not the number of digits, so the smallest quantity also
    // takes 21 characters and a terminator.
    char chars[Quantity::kSqlChars];
    Quantity::fromCount (std::numeric_limits<std::int64_t>::min()).toSqlChars (chars);
    EXPECT_STREQ (chars, "-922337203685477.5808");
}

// Works on counts, not on shown texts, so the plain test needs no language mappings.
TEST (Amount, ArithmeticAndItsRoundings)
{
    const auto a = Amount::fromHundredths (1999);
    EXPECT_EQ ((a + Amount::fromHundredths (1)).hundredths(), 2000);
    // 19.99 less 20.00 is one cent below zero; fromUnits takes whole units, so 20 becomes 2000
    // hundredths.
    EXPECT_EQ ((a - Amount::fromUnits (20)).hundredths(), -1);
    EXPECT_LT (-a, a);
    EXPECT_TRUE ((a - a).isZero());

    struct Case { const char* what; Amount got; std::int64_t hundredths; };
    // 0.25 times 0.5 is 12.5 cents, an exact half, which is where the rounding modes differ. With
    // a minus sign, halfAwayFromZero gives -13, while halfUp and towardZero both give -12; the
    // positive row tells those two apart, since halfUp gives 13 there.
    const auto quarter = Amount::fromHundredths (25);
    const auto half = *Quantity::fromTypedText ("0,5");
    // The expected counts follow from the exact products: 19.99 times 2.5 is 4997.5 cents and goes
    // to 4998, 3.33 times 1.50 is 499.5 and goes to 500, and a third of 100 cents is 33.33 and
    // goes to 33.
    const Case cases[] = {
        { "half a cent up, away from zero",     quarter.times (half, Rounding::halfAwayFromZero), 13 },
        { "negative half away from zero",       (-quarter).times (half, Rounding::halfAwayFromZero), -13 },
        { "negative half up, as SQL",           (-quarter).times (half, Rounding::halfUp), -12 },
        { "positive half up, as SQL",           quarter.times (half, Rounding::halfUp), 13 },
        { "cut towards zero",                   (-quarter).times (half, Rounding::towardZero), -12 },
        // 22 % of 0.39 is 0.0858; 9.5 % of 4.99 is 0.47405.
        { "VAT of a base",                      Amount::fromHundredths (39).timesPercent (Percent::fromUnits (22), Rounding::halfAwayFromZero), 9 },
        { "VAT at a rate with decimals",        Amount::fromHundredths (499).timesPercent (*Percent::fromTypedText ("9,5"), Rounding::halfAwayFromZero), 47 },
        { "price times a four-decimal count",   Amount::fromHundredths (1999).times (*Quantity::fromTypedText ("2,5"), Rounding::halfAwayFromZero), 4998 },
        { "a price per litre times litres",     Amount::fromHundredths (333).times (Litres::fromHundredths (150), Rounding::halfAwayFromZero), 500 },
        { "a share of a total",                 Amount::fromHundredths (100).scaledBy (1, 3), 33 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.got.hundredths(), c.hundredths) << c.what;

    // The two ends of the count. A result past either end must throw, since a wrapped sum would be
    // a plausible but wrong amount of money.
    const auto most = Amount::fromHundredths (std::numeric_limits<std::int64_t>::max());
    const auto least = Amount::fromHundredths (std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW (most + Amount::fromHundredths (1), std::overflow_error);
    EXPECT_THROW (least - Amount::fromHundredths (1), std::overflow_error);
    // The negated minimum would be 9223372036854775808, one more than a signed 64-bit number can
    // hold.
    EXPECT_THROW (-least, std::overflow_error);
    EXPECT_THROW (most.scaledBy (3, 2), std::overflow_error);
    // A tenth of the limit fits as a number of units, but turning it into hundredths multiplies it
    // by 100, ten times past the limit.
    EXPECT_THROW (Amount::fromUnits (std::numeric_limits<std::int64_t>::max() / 10), std::overflow_error);
    // A zero divisor is a wrong argument, not an overflow, and has its own exception type.
    EXPECT_THROW (a.scaledBy (1, 0), std::invalid_argument);
    // A product whose intermediate would not fit 64 bits still comes out exact.
    EXPECT_EQ (most.scaledBy (1000, 1000).hundredths(), std::numeric_limits<std::int64_t>::max());
}

// Amounts computed in the program and amounts rounded inside a query must agree to the cent, so
// fromSqlRound is compared with the engine itself and not with a table of expected values.
TEST (Amount, SqlRoundingMatchesTheLinkedSQLite)
{
    SqlRound sql;
    // Hand-picked values near a half, or so small that the added 1e-12 matters: -1e-12 is brought
    // to zero by it and -1.5e-12 stays just below zero.
    std::vector<double> values = { 0.0, 0.005, -0.005, 0.015, 1.005, -1.005, 2.675, 1.115, 8.345, 1234.565, 0.285,
                                   -0.125, 1e-13, -1e-12, -1.5e-12, 99999.995, 123456789.125, 4503599627.495 };
    // The fixed seed repeats the same values on each run, so a reported mismatch can be
    // reproduced.
    std::mt19937_64 random (20240611);
    for (int i = 0; i < 20000; ++i)
    {
        // Half cents are where a hair decides; the magnitudes reach ten thousand million.
        const std::int64_t halves = (std::int64_t) (random() % 2000000001) - 1000000000;
        // Takes the sign of the half cents further down, so the two parts add up in magnitude and
        // do not cancel.
        const double big = (double) (random() % 10000000) * 1000.0;
        // Dividing by 200 gives the double closest to the half cent, up to five million either
        // way. The line after it multiplies by 0.005, which is itself inexact, so it can land on a
        // neighbouring double. The ldexp line spreads 52-bit integers over 50 binary scales, from
        // below 2^40 down to tiny fractions.
        values.push_back ((double) halves / 200.0);
        values.push_back ((double) halves * 0.005 + (halves < 0 ? -big : big));
        values.push_back (std::ldexp ((double) (random() % (1ull << 52)), -(int) (12 + random() % 50)));
    }
    int mismatches = 0;
    for (double x : values)
    {
        // The rounded double SQLite gives holds its cents exactly at these magnitudes.
        const auto ours = Amount::fromSqlRound (x);
        const auto theirs = Amount::fromStoredDouble (sql (x));
        // Must stop the test here, because both optionals are dereferenced below.
        ASSERT_TRUE (ours.has_value() && theirs.has_value()) << x;
        // The counter moves on a mismatch only, so a broken rule prints ten examples instead of
        // thousands; those ten already fail the test.
        if (*ours != *theirs && ++mismatches <= 10)
            ADD_FAILURE() << juce::String (x, 17) << ": ours " << ours->toSql() << ", SQLite " << theirs->toSql();
    }
}

// Ties the older functions on doubles to the exact types in both directions: a value shown as
// text, and a text read back.
TEST_F (AmountWithComma, NumberTextsAndTheExactTypesShareOneRule)
{
    std::mt19937_64 random (7);
    std::uniform_real_distribution<double> wide (-1e7, 1e7);
    // Even passes take a value from the whole range. Odd passes take a multiple of a thousandth
    // and shift it half a cent up or down in turn: 12.340 becomes 12.345, a half that the double
    // can store slightly high or low.
    for (int i = 0; i < 20000; ++i)
    {
        // Values near half a cent are where two rules would part.
        const double x = i % 2 == 0 ? wide (random) : std::round (wide (random)) / 1000.0 + 0.005 * (i % 4 == 1 ? 1 : -1);
        const auto amount = Amount::fromStoredDouble (x);
        ASSERT_TRUE (amount.has_value());
        const auto text = formatDecimal2 (x);
        // The text keeps a minus on a value that rounds to zero; the count has no negative zero.
        EXPECT_EQ (text == "-0,00" ? juce::String ("0,00") : text, amount->toText()) << juce::String (x, 17);

        // Five decimals give the reader digits to cut, so both parsers must drop the same tail.
        // The doubles are compared exactly, without a tolerance.
        const auto typed = formatDecimal (x, 5);
        const auto read = Amount::fromTypedText (typed);
        ASSERT_TRUE (read.has_value()) << typed;
        EXPECT_EQ (parseDecimal2 (typed), read->toDouble()) << typed;
    }
}

// Shares are first cut to whole counts, then the counts left over go one each to the largest
// remainders, and to the earlier part on a tie.
TEST (AmountSplit, LargestRemainderCases)
{
    struct Case { const char* what; std::int64_t total; std::vector<std::int64_t> weights, shares; };
    // For 10 over weights 1, 2, 4 the exact shares are 1.43, 2.86 and 5.71. Cut, they make 1 + 2 +
    // 5 = 8, and the two left go to .86 and .71, giving 1, 3, 6. The row with the largest weight
    // has a weight sum of 2^63, already past 64 signed bits, so the sum needs a wider type.
    const Case cases[] = {
        { "even split",                          300, { 1, 1, 1 }, { 100, 100, 100 } },
        { "a cent left goes to the earlier tie", 100, { 1, 1, 1 }, { 34, 33, 33 } },
        { "two cents left, ties in order",       200, { 1, 1, 1 }, { 67, 67, 66 } },
        { "largest remainder first",             10,  { 1, 2, 4 }, { 1, 3, 6 } },
        { "zero weight gets nothing",            100, { 0, 3, 0, 3 }, { 0, 50, 0, 50 } },
        { "negative weight counts as zero",      100, { -5, 1 }, { 0, 100 } },
        { "negative total mirrors",              -100, { 1, 1, 1 }, { -34, -33, -33 } },
        { "no weight above zero: first part",    57,  { 0, 0 }, { 57, 0 } },
        { "no weights, no shares",               57,  {}, {} },
        { "zero total",                          0,   { 3, 1 }, { 0, 0 } },
        { "weights of any size",                 1,   { std::numeric_limits<std::int64_t>::max(), 1 }, { 1, 0 } },
        { "largest total",                       std::numeric_limits<std::int64_t>::min(), { 1, 1 },
                                                 { std::numeric_limits<std::int64_t>::min() / 2, std::numeric_limits<std::int64_t>::min() / 2 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vindoro::splitLargestRemainder (c.total, c.weights), c.shares) << c.what;

    // The overload for exact types: 1000 hundredths over 2 and 1 litres is 666.67 and 333.33, and
    // the larger remainder takes the odd hundredth.
    const auto litres = vindoro::splitLargestRemainder (Litres::fromHundredths (1000),
                                                        std::vector<Litres> { Litres::fromUnits (2), Litres::fromUnits (1) });
    ASSERT_EQ (litres.size(), 2u);
    EXPECT_EQ (litres[0].hundredths(), 667);
    EXPECT_EQ (litres[1].hundredths(), 333);
}

// Checks properties instead of fixed results: the shares add up to the total, have its sign, and
// stay within one count of the exact proportion.
TEST (AmountSplit, RandomSplitsAlwaysAddUp)
{
    std::mt19937_64 random (424242);
    for (int round = 0; round < 5000; ++round)
    {
        const auto parts = (size_t) (1 + random() % 12);
        std::vector<std::int64_t> weights;
        // About one weight in five is zero. Even rounds use weights below a thousand, where ties
        // are likelier, and odd rounds weights below a million million.
        for (size_t i = 0; i < parts; ++i)
            weights.push_back (random() % 5 == 0 ? 0 : (std::int64_t) (random() % (round % 2 == 0 ? 1000 : 1000000000000ull)));
        const std::int64_t total = (std::int64_t) (random() % 20000001) - 10000000;
        const auto shares = vindoro::splitLargestRemainder (total, weights);
        ASSERT_EQ (shares.size(), parts);

        long double weightSum = 0;
        for (auto w : weights)
            weightSum += (long double) w;
        // Wider than the shares, so that wrong shares cannot overflow the sum and hide the error.
        __int128 sum = 0;
        for (size_t i = 0; i < parts; ++i)
        {
            sum += shares[i];
            EXPECT_TRUE (total >= 0 ? shares[i] >= 0 : shares[i] <= 0) << round;
            // With no weight above zero there is no proportion to compare with, since the division
            // would be by zero; the first part then takes the whole total.
            if (weightSum > 0)
            {
                // Never more than one unit away from the exact proportion.
                const long double exact = (long double) total * (long double) weights[i] / weightSum;
                EXPECT_LT (std::fabs ((long double) shares[i] - exact), 1.0L) << round << " part " << i;
                if (weights[i] == 0)
                    EXPECT_EQ (shares[i], 0) << round;
            }
        }
        ASSERT_EQ ((std::int64_t) sum, total) << round;
    }
}

// A stored cell of plain digits is read straight from its digits; whatever its length, sign or
// number of decimals, the count must be the one the stored-double rule gives the double it names.
TEST (Amount, PlainDigitCellsReadAsTheirDoubleWould)
{
    std::mt19937_64 random (20261213);
    for (int round = 0; round < 20000; ++round)
    {
        // Up to 15 whole digits and 6 decimals make 21 digits, more than a double can hold. The
        // digits and the nearest double then differ, which is where a direct reading could give
        // another count.
        const int wholeDigits = 1 + (int) (random() % 15);
        const int decimals = (int) (random() % 7);
        juce::String text = random() % 3 == 0 ? "-" : "";
        // A number of several digits does not start with zero; a single digit may be zero, so
        // texts such as -0.00 occur too.
        for (int i = 0; i < wholeDigits; ++i)
            text << (int) (i == 0 && wholeDigits > 1 ? 1 + random() % 9 : random() % 10);
        // A quarter of the texts without decimals end in a bare point, such as "12.".
        if (decimals > 0 || random() % 4 == 0)
            text << ".";
        for (int i = 0; i < decimals; ++i)
            text << (int) (random() % 10);
        const double stored = text.getDoubleValue();
        // Whole optionals are compared, so a refusal must match a refusal. That happens for
        // quantities: 15 whole digits can exceed 922337203685477, the most that four decimals
        // leave room for.
        EXPECT_EQ (Amount::fromColumn (text), Amount::fromStoredDouble (stored)) << text;
        EXPECT_EQ (Quantity::fromColumn (text), Quantity::fromStoredDouble (stored)) << text;
        EXPECT_EQ (Litres::fromColumn (text), Litres::fromStoredDouble (stored)) << text;
    }
}

// A number that leaves the program as typed is read from the digits SQLite writes for its double,
// rounded at the last decimal in decimal. The twenty digits of any value typed with four decimals
// give the typed value back, and the same count the stored-double rule gives, so an output that
// writes a quantity and the totals computed from it never name two quantities.
TEST (Amount, TypedQuantitiesReadBackFromTheirStoredDigits)
{
    struct Case
    {
        const char* stored;
        // The count in ten-thousandths, or nothing where the text must be refused.
        std::optional<std::int64_t> count;
    };
    // Cutting 3.3332999999999999297 would give 33332, so the digits have to be rounded. Exponents
    // are taken in either case: 1.5e-3 is 0.0015, a count of 15. A comma is refused because stored
    // numbers use a point, and 1e30 because it exceeds the count.
    const Case cases[] = {
        { "0.33300000000000001821", 3330 }, { "3.3332999999999999297", 33333 }, { "0.0010000000000000000208", 10 },
        { "1234.5", 12345000 }, { "12", 120000 }, { "1.5e-3", 15 }, { "-2.5E+1", -250000 },
        { "0.00005", 1 }, { "-0.00005", -1 }, { "0.000049999999", 0 },     // a half past the fourth decimal, and just below it
        { "", std::nullopt }, { "0,5", std::nullopt }, { "1e30", std::nullopt },
    };
    for (const auto& c : cases)
    {
        const auto q = Quantity::fromColumnDigits (juce::String (c.stored));
        // Ends the test on a difference, so that the two optionals are known to agree before they
        // are dereferenced.
        ASSERT_EQ (q.has_value(), c.count.has_value()) << c.stored;
        if (q.has_value())
            EXPECT_EQ (q->count(), *c.count) << c.stored;
    }

    std::mt19937_64 random (3330);
    for (int round = 0; round < 50000; ++round)
    {
        // Up to a thousand million with four decimals, either sign.
        const auto magnitude = (std::int64_t) (random() % 10'000'000'000'000ULL);
        const auto typed = Quantity::fromCount (random() % 2 == 0 ? magnitude : -magnitude);
        // Follows the path of a typed value through the database: its text becomes the nearest
        // double, then twenty digits. Below a thousand million neighbouring doubles are about 1e-7
        // apart, far less than half of the fourth decimal, so the typed count can be recovered.
        const auto stored = sqlvalue::formatReal20 (std::strtod (typed.toSql().toRawUTF8(), nullptr));
        EXPECT_EQ (Quantity::fromColumnDigits (stored), typed) << typed.toSql() << " stored as " << stored;
        EXPECT_EQ (Quantity::fromColumn (stored), typed) << typed.toSql() << " stored as " << stored;
    }
}
