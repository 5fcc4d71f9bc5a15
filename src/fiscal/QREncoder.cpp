/*
 * Turns a text into a 25 x 25 QR symbol, one bit per module. The text is cut into runs by
 * character kind, neighbouring runs are joined where that saves bits, and the length of the
 * resulting stream decides the version; a text that needs more than version 2 is refused. The
 * stream is then padded, extended by error-correction codewords and laid around the fixed
 * patterns, after which eight masks are scored and the cheapest is applied. The steps hand their
 * results on through one static state that encodeQR resets, so their order is fixed and calls must
 * not overlap.
 */
#include "fiscal/QREncoder.h"

#include "fiscal/QREncoderTestView.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vindoro
{
namespace
{
// Every buffer has the size the largest symbol (version 40) needs, so the code stays the standard's
// general one although only version 2 leaves it.
constexpr int kMaxSize = 177;
constexpr int kMaxStreamBytes = 2956;
constexpr int kMaxStreamBits = kMaxStreamBytes * 8;
constexpr int kMaxCodewords = 3706;
constexpr int kRsWorkBytes = 153;
constexpr int kMaxRuns = 2956;

// The one symbol the program prints: version 2 at level M, one block of 28 data and 16
// error-correction codewords.
constexpr int kLevelM = 0; // level indicator bits 00
constexpr int kVersion = 2;
constexpr int kSize = 25;
constexpr int kDataCodewords = QRLastEncoding::kDataCodewords;
constexpr int kEccCodewords = 16;
constexpr int kDataBits = kDataCodewords * 8;
constexpr int kAlignmentCentre = 18;
constexpr int kAutomaticMask = -1;

// Work-matrix module flags.
constexpr std::uint8_t kFunction = 0x20;
constexpr std::uint8_t kFunctionDark = 0x10;
// The bit before masking is kept apart from the colour after it, so one mask can replace another
// without placing the codewords again.
constexpr std::uint8_t kDataRaw = 0x02;
constexpr std::uint8_t kDataMasked = 0x01;

// The order matters: the values index kModeIndicator and the columns of kCountWidth.
enum Mode : std::uint8_t
{
    numeric,
    alphanumeric,
    byte,
    kanji
};

constexpr std::uint32_t kModeIndicator[] = { 0x1, 0x2, 0x4, 0x8 };

// Character-count widths per mode, for versions 1-9, 10-26 and 27-40.
constexpr int kCountWidth[3][4] = { { 10, 9, 8, 8 }, { 12, 11, 16, 10 }, { 14, 13, 16, 12 } };
constexpr int kGroupFirst[3] = { 1, 10, 27 };
constexpr int kGroupLast[3] = { 9, 26, 40 };

// Data codewords of each version at level M (index 0 unused).
constexpr int kDataCapacityM[41] = { 0,    16,   28,   44,   64,   86,   108,  124,  154,  182,  216,
                                     254,  290,  334,  365,  415,  453,  507,  563,  627,  669,  714,
                                     782,  860,  914,  1000, 1062, 1128, 1193, 1267, 1373, 1455, 1541,
                                     1631, 1725, 1812, 1914, 1992, 2102, 2216, 2334 };

struct Run
{
    Mode mode;
    int length; // bytes (a Kanji character counts two)
};

// GF(256) with the field polynomial x^8 + x^4 + x^3 + x^2 + 1.
struct Galois
{
    // Powers of 2 in the field: exp[8] is 29, because 128 doubled overflows eight bits and is
    // reduced by 0x11D. The table runs on past 254 so that multiply can add two logarithms, at
    // most 254 + 254 = 508, without a modulo.
    std::uint8_t exp[512] {};
    // Inverse of exp for 1 to 255. Zero has no logarithm, which is why multiply tests for it
    // first.
    std::uint8_t log[256] {};

    constexpr Galois()
    {
        int x = 1;
        for (int i = 0; i < 255; ++i)
        {
            exp[i] = (std::uint8_t) x;
            log[x] = (std::uint8_t) i;
            x <<= 1;
            if (x & 0x100)
                x ^= 0x11D;
        }
        for (int i = 255; i < 512; ++i)
            exp[i] = exp[i - 255];
    }

    constexpr std::uint8_t multiply (std::uint8_t a, std::uint8_t b) const
    {
        return (a == 0 || b == 0) ? 0 : exp[log[a] + log[b]];
    }
};

constexpr Galois kGalois;

// The generator polynomial (x - a^0)(x - a^1)...(x - a^15), leading 1 first.
struct Generator
{
    std::uint8_t coefficient[kEccCodewords + 1] {};

    constexpr Generator()
    {
        coefficient[0] = 1;
        for (int i = 0; i < kEccCodewords; ++i)
        {
            const std::uint8_t root = kGalois.exp[i];
            // Multiplies by (x - root) in place, where subtracting is the same as XOR. Going down
            // from the highest index keeps coefficient[j - 1] at its old value until it is used;
            // after roots 1 and 2 the coefficients are 1, 3, 2.
            for (int j = i + 1; j >= 1; --j)
                coefficient[j] ^= kGalois.multiply (coefficient[j - 1], root);
        }
    }
};

constexpr Generator kGenerator;

// Module state of the encoder, set by each call.
struct EncoderState
{
    int level = kLevelM;
    int mask = kAutomaticMask;
    int versionFound = 0;
    int version = kVersion;
    int size = kSize;
    int bitCount = 0;
    int runCount = 0;
    Run runs[kMaxRuns];
    std::uint8_t stream[kMaxStreamBytes];
    std::uint8_t codewords[kMaxCodewords];
    std::uint8_t rsWork[kRsWorkBytes];
    std::uint8_t matrix[kMaxSize][kMaxSize];
    QRLastEncoding last;
};

EncoderState state;

// Digits are left out because classify tests for them before it asks here.
bool isAlphanumeric (std::uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || c == ' ' || c == '$' || c == '%' || c == '*' || c == '+' || c == '-'
           || c == '.' || c == '/' || c == ':';
}

// Expects a character that classify accepted as a digit or alphanumeric, since anything unknown
// comes out as 44.
int alphanumericValue (std::uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    switch (c)
    {
        case ' ': return 36;
        case '$': return 37;
        case '%': return 38;
        case '*': return 39;
        case '+': return 40;
        case '-': return 41;
        case '.': return 42;
        case '/': return 43;
        default: return 44; // ':'
    }
}

bool isKanjiPair (const std::uint8_t* text, int at, int length)
{
    if (at + 1 >= length)
        return false;
    const std::uint8_t first = text[at], second = text[at + 1];
    const bool lead = (first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xEB);
    return lead && second >= 0x40 && ! (first == 0x9F && second > 0xFC) && ! (first == 0xEB && second > 0xBF);
}

// Cost of one run of n bytes, header included. In group 0, five digits cost 4 + 10 for the header,
// 10 for the first three and 7 for the last two, 31 bits in all.
int segmentBits (Mode mode, int n, int group)
{
    const int head = 4 + kCountWidth[group][mode];
    switch (mode)
    {
        case numeric: return head + 10 * (n / 3) + (n % 3 == 1 ? 4 : n % 3 == 2 ? 7 : 0);
        case alphanumeric: return head + 11 * (n / 2) + 6 * (n % 2);
        case byte: return head + 8 * n;
        case kanji: return head + 13 * (n / 2);
    }
    return 0;
}

int runBits (int k, int group) { return segmentBits (state.runs[k].mode, state.runs[k].length, group); }

/** Run k takes in run k + 1, which leaves the table. */
void absorbNext (int k)
{
    // Run k keeps its mode, so a caller that changes the kind sets the mode itself.
    state.runs[k].length += state.runs[k + 1].length;
    for (int i = k + 1; i + 1 < state.runCount; ++i)
        state.runs[i] = state.runs[i + 1];
    --state.runCount;
}

// The bounds test lets the joins ask about k - 1 and k + 2 at the ends of the table, where the
// answer is false.
bool isMode (int k, Mode mode) { return k >= 0 && k < state.runCount && state.runs[k].mode == mode; }

// Builds the run table from scratch. Equal neighbours are merged at once, so adjacent runs differ
// in mode, and the run lengths add up to the text length, which encodeForGroup relies on to walk
// the text. Fails when the table is full.
bool classify (const std::uint8_t* text, int length)
{
    state.runCount = 0;
    for (int i = 0; i < length;)
    {
        Mode mode = byte;
        int width = 1;
        if (isKanjiPair (text, i, length))
        {
            mode = kanji;
            width = 2;
        }
        else if (text[i] >= '0' && text[i] <= '9')
            mode = numeric;
        else if (isAlphanumeric (text[i]))
            mode = alphanumeric;

        if (state.runCount > 0 && state.runs[state.runCount - 1].mode == mode)
            state.runs[state.runCount - 1].length += width;
        else
        {
            if (state.runCount == kMaxRuns)
                return false;
            state.runs[state.runCount++] = { mode, width };
        }
        i += width;
    }
    return true;
}

// Numeric and alphanumeric neighbours: one alphanumeric run is shorter than the two apart, unless
// a byte run beside them is the cheaper place for one of them.
void joinNumericAndAlphanumeric (int group)
{
    for (int k = 0; k + 1 < state.runCount;)
    {
        const Mode a = state.runs[k].mode, b = state.runs[k + 1].mode;
        const bool mixed = (a == numeric && b == alphanumeric) || (a == alphanumeric && b == numeric);
        if (! mixed)
        {
            ++k;
            continue;
        }
        const int dst = segmentBits (alphanumeric, state.runs[k].length + state.runs[k + 1].length, group);
        // In group 0, three digits beside three letters cost 24 + 30 = 54 bits apart and 46
        // joined, so they join; twelve digits beside two letters cost 54 + 24 = 78 against 90 and
        // stay apart.
        if (runBits (k, group) + runBits (k + 1, group) <= dst)
        {
            ++k;
            continue;
        }

        // Cost of giving run k to the byte run before it while run k + 1 stays as it is. Zero
        // means this is not possible or is dearer than the joined alphanumeric run.
        int front = 0;
        if (isMode (k - 1, byte))
        {
            front = segmentBits (byte, state.runs[k - 1].length + state.runs[k].length, group) + runBits (k + 1, group);
            if (front > dst + runBits (k - 1, group))
                front = 0;
        }
        // The same reckoning for giving run k + 1 to the byte run behind it.
        int behind = 0;
        if (isMode (k + 2, byte))
        {
            behind = runBits (k, group) + segmentBits (byte, state.runs[k + 1].length + state.runs[k + 2].length, group);
            if (behind > dst + runBits (k + 2, group))
                behind = 0;
        }

        const bool joinFront = front != 0 && (behind == 0 || front < behind);
        const bool joinBehind = behind != 0 && ! joinFront;
        if (joinFront)
            absorbNext (k - 1);
        else if (joinBehind)
        {
            // The mode is set before the join because run k + 1 is the one that survives it. Run k
            // then stands beside a byte run and is left to joinIntoBytes.
            state.runs[k + 1].mode = byte;
            absorbNext (k + 1);
        }
        else
        {
            // The run behind is taken in first, while it still has index k + 2; joining k with k +
            // 1 would shift it down.
            if (isMode (k + 2, alphanumeric))
                absorbNext (k + 1);
            state.runs[k].mode = alphanumeric;
            absorbNext (k);
            if (isMode (k - 1, alphanumeric))
                absorbNext (k - 1);
        }
    }
}

// Any two neighbours that cost more apart than as one byte run (a byte run beside them saves its
// own header) become a byte run.
void joinIntoBytes (int group)
{
    const int byteHeader = 4 + kCountWidth[group][byte];
    for (int k = 0; k + 1 < state.runCount;)
    {
        const int src = runBits (k, group) + runBits (k + 1, group);
        int dst = segmentBits (byte, state.runs[k].length + state.runs[k + 1].length, group);
        // A byte run on either side would take the joined bytes in, so its header is already paid
        // for.
        if (isMode (k - 1, byte))
            dst -= byteHeader;
        if (isMode (k + 2, byte))
            dst -= byteHeader;
        // With group 0 widths, two digits beside five plain bytes cost 21 + 52 = 73 bits against
        // 68 as one byte run and are joined. Four digits cost 28 + 52 = 80 against 84 and stay; a
        // tie also stays.
        if (src <= dst)
        {
            ++k;
            continue;
        }
        if (isMode (k - 1, byte))
        {
            // Taking run k into the byte run before it moves the old k + 1 down to k, so k steps
            // back to keep pointing at the joined run.
            absorbNext (k - 1);
            --k;
        }
        if (isMode (k + 2, byte))
            absorbNext (k + 1);
        state.runs[k].mode = byte;
        absorbNext (k);
        // The joined run may now make its left neighbour worth joining too, so that pair is looked
        // at again.
        if (k > 0)
            --k;
    }
}

// Appends the low count bits of value, highest first. Bits are only ever set, so the stream must
// be zero beyond bitCount; a value that would not fit is refused before anything is written.
bool putBits (std::uint32_t value, int count)
{
    if (state.bitCount + count > kMaxStreamBits)
        return false;
    for (int i = count - 1; i >= 0; --i)
    {
        if ((value >> i) & 1)
            state.stream[state.bitCount >> 3] |= (std::uint8_t) (0x80 >> (state.bitCount & 7));
        ++state.bitCount;
    }
    return true;
}

bool writeRun (const std::uint8_t* text, const Run& run, int group)
{
    const int n = run.length;
    // The count field holds characters, while run lengths are bytes, so a Kanji run is halved.
    const std::uint32_t count = (std::uint32_t) (run.mode == kanji ? n / 2 : n);
    if (! putBits (kModeIndicator[run.mode], 4) || ! putBits (count, kCountWidth[group][run.mode]))
        return false;

    switch (run.mode)
    {
        case numeric:
            for (int i = 0; i < n; i += 3)
            {
                // A last group of one or two digits takes fewer bits: 12345 goes out as 123 in ten
                // bits and 45 in seven.
                const int digits = n - i < 3 ? n - i : 3;
                std::uint32_t value = 0;
                for (int d = 0; d < digits; ++d)
                    value = value * 10 + (std::uint32_t) (text[i + d] - '0');
                if (! putBits (value, digits == 3 ? 10 : digits == 2 ? 7 : 4))
                    return false;
            }
            return true;
        case alphanumeric:
            for (int i = 0; i < n; i += 2)
            {
                const bool pair = i + 1 < n;
                // Two characters form one base-45 number: AB gives 45 * 10 + 11 = 461. The
                // largest, 45 * 44 + 44 = 2024, still fits eleven bits.
                const std::uint32_t value = pair ? (std::uint32_t) (45 * alphanumericValue (text[i]) + alphanumericValue (text[i + 1]))
                                                 : (std::uint32_t) alphanumericValue (text[i]);
                if (! putBits (value, pair ? 11 : 6))
                    return false;
            }
            return true;
        case byte:
            for (int i = 0; i < n; ++i)
                if (! putBits (text[i], 8))
                    return false;
            return true;
        case kanji:
            for (int i = 0; i + 1 < n; i += 2)
            {
                std::uint32_t code = ((std::uint32_t) text[i] << 8) | text[i + 1];
                // Closes the gap between the two code ranges so that the result fits thirteen
                // bits: 0x8260 less 0x8140 is 0x0120, which packs to 1 * 0xC0 + 0x20 = 224.
                code -= code <= 0x9FFC ? 0x8140 : 0xC140;
                if (! putBits ((code >> 8) * 0xC0 + (code & 0xFF), 13))
                    return false;
            }
            return true;
    }
    return false;
}

/** Segments and encodes the text with the count widths of one version group. */
bool encodeForGroup (const std::uint8_t* text, int length, int group)
{
    // Both the stream and the run table start afresh for each group, since the joins depend on the
    // count widths and an earlier try leaves its bits behind.
    std::memset (state.stream, 0, sizeof (state.stream));
    state.bitCount = 0;
    if (! classify (text, length))
        return false;
    joinNumericAndAlphanumeric (group);
    joinIntoBytes (group);

    int at = 0;
    for (int k = 0; k < state.runCount; ++k)
    {
        if (! writeRun (text + at, state.runs[k], group))
            return false;
        at += state.runs[k].length;
    }
    return true;
}

/** The smallest version at level M that holds the text, 0 when none does. */
int findVersion (const std::uint8_t* text, int length)
{
    for (int group = 0; group < 3; ++group)
    {
        if (! encodeForGroup (text, length, group))
            continue;
        // Whole bytes are compared: 214 bits need 27 codewords, too many for the 16 of version 1
        // but within the 28 of version 2. On return the stream still holds the encoding for the
        // group of the version found, and finishDataCodewords continues from it.
        const int needed = (state.bitCount + 7) / 8;
        for (int v = kGroupFirst[group]; v <= kGroupLast[group]; ++v)
            if (kDataCapacityM[v] >= needed)
                return v;
    }
    return 0;
}

void finishDataCodewords()
{
    // Up to four zero bits end the data, fewer when the symbol is nearly full: after 221 of the
    // 224 bits only three are added. The version check in encodeQR guarantees that bitCount does
    // not exceed 224.
    const int terminator = kDataBits - state.bitCount < 4 ? kDataBits - state.bitCount : 4;
    state.bitCount += terminator; // the stream is zero beyond its bits
    int used = (state.bitCount + 7) / 8;
    std::memcpy (state.codewords, state.stream, (size_t) used);
    // Pad bytes alternate from 0xEC on. Ten digits take 48 bits, 52 with the terminator, so 7
    // codewords are used and 21 pad bytes follow.
    for (bool first = true; used < kDataCodewords; first = ! first)
        state.codewords[used++] = first ? 0xEC : 0x11;
}

void appendErrorCorrection()
{
    std::uint8_t* remainder = state.rsWork;
    std::memset (remainder, 0, kRsWorkBytes);
    for (int i = 0; i < kDataCodewords; ++i)
    {
        // Long division by the generator, one codeword at a time: the factor cancels the leading
        // term, the remainder shifts by one place and the other sixteen coefficients are
        // subtracted. Coefficient 0 is skipped because it is the leading 1 that was just
        // cancelled.
        const std::uint8_t factor = state.codewords[i] ^ remainder[0];
        std::memmove (remainder, remainder + 1, kEccCodewords - 1);
        remainder[kEccCodewords - 1] = 0;
        for (int j = 0; j < kEccCodewords; ++j)
            remainder[j] ^= kGalois.multiply (kGenerator.coefficient[j + 1], factor);
    }
    std::memcpy (state.codewords + kDataCodewords, remainder, kEccCodewords);
}

void setFunction (int row, int col, bool dark)
{
    // Assigning, not OR-ing, lets applyMask write new format bits over those of the previous mask.
    state.matrix[row][col] = (std::uint8_t) (kFunction | (dark ? kFunctionDark : 0));
}

void placeFinder (int top, int left)
{
    // The 7 x 7 pattern and its one-module light separator, clipped at the symbol's edge.
    for (int r = -1; r <= 7; ++r)
        for (int c = -1; c <= 7; ++c)
        {
            const int row = top + r, col = left + c;
            if (row < 0 || row >= kSize || col < 0 || col >= kSize)
                continue;
            // The ring test is also true for some separator modules, such as r = -1 with c = 0;
            // this one keeps them light.
            const bool inside = r >= 0 && r <= 6 && c >= 0 && c <= 6;
            const bool ring = r == 0 || r == 6 || c == 0 || c == 6;
            const bool core = r >= 2 && r <= 4 && c >= 2 && c <= 4;
            setFunction (row, col, inside && (ring || core));
        }
}

void placeFunctionPatterns()
{
    placeFinder (0, 0);
    placeFinder (0, kSize - 7);
    placeFinder (kSize - 7, 0);

    for (int i = 8; i < kSize - 8; ++i)
    {
        setFunction (6, i, i % 2 == 0);
        setFunction (i, 6, i % 2 == 0);
    }

    for (int r = -2; r <= 2; ++r)
        for (int c = -2; c <= 2; ++c)
        {
            const int ring = std::abs (r) > std::abs (c) ? std::abs (r) : std::abs (c);
            setFunction (kAlignmentCentre + r, kAlignmentCentre + c, ring != 1);
        }

    // Format areas are reserved light here; each mask writes its own bits.
    for (int i = 0; i <= 8; ++i)
    {
        // Index 6 belongs to the timing patterns, which are already drawn and must not be
        // overwritten.
        if (i != 6)
        {
            setFunction (8, i, false);
            setFunction (i, 8, false);
        }
    }
    for (int i = 0; i < 8; ++i)
        setFunction (8, kSize - 1 - i, false);
    for (int i = 0; i < 7; ++i)
        setFunction (kSize - 1 - i, 8, false);

    // This module is dark under every mask; the format bits written by applyMask start one row
    // below it.
    setFunction (kSize - 8, 8, true);
}

void placeCodewords()
{
    // The 44 codewords give 352 bits, while 359 modules are free. The last seven get no bit and
    // stay raw light, but they are masked like the rest.
    const int totalBits = (kDataCodewords + kEccCodewords) * 8;
    int bit = 0;
    bool upwards = true;
    for (int right = kSize - 1; right >= 1; right -= 2)
    {
        if (right == 6)
            right = 5; // the vertical timing pattern takes a column of its own
        for (int step = 0; step < kSize; ++step)
        {
            const int row = upwards ? kSize - 1 - step : step;
            for (int j = 0; j < 2; ++j)
            {
                std::uint8_t& module = state.matrix[row][right - j];
                // Function modules are passed over without using up a bit, so all patterns and
                // format areas must be in place before this runs.
                if ((module & kFunction) != 0 || bit >= totalBits)
                    continue;
                if ((state.codewords[bit >> 3] >> (7 - (bit & 7))) & 1)
                    module |= kDataRaw;
                ++bit;
            }
        }
        upwards = ! upwards;
    }
}

// True where the mask flips a data module; i is the row and j the column. Mask 5, for example,
// flips where i * j is divisible by 6.
bool maskCondition (int mask, int i, int j)
{
    switch (mask)
    {
        case 0: return (i + j) % 2 == 0;
        case 1: return i % 2 == 0;
        case 2: return j % 3 == 0;
        case 3: return (i + j) % 3 == 0;
        case 4: return (i / 2 + j / 3) % 2 == 0;
        case 5: return (i * j) % 2 + (i * j) % 3 == 0;
        case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
        default: return ((i * j) % 3 + (i + j) % 2) % 2 == 0;
    }
}

// Five data bits followed by the ten-bit remainder of dividing by 0x537, then XORed with a fixed
// pattern. Level 0 with mask 1 leaves remainder 0x137, so 0x537 ^ 0x5412 gives 0x5125.
int formatBits (int level, int mask)
{
    const int data = (level << 3) | mask;
    int remainder = data << 10;
    for (int bit = 14; bit >= 10; --bit)
        if ((remainder >> bit) & 1)
            remainder ^= 0x537 << (bit - 10);
    return ((data << 10) | remainder) ^ 0x5412;
}

void applyMask (int mask)
{
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
        {
            std::uint8_t& module = state.matrix[r][c];
            if ((module & kFunction) != 0)
                continue;
            // The colour is worked out from the raw bit each time, so masks do not pile up when
            // chooseMask tries them in turn.
            const bool dark = ((module & kDataRaw) != 0) != maskCondition (mask, r, c);
            module = (std::uint8_t) ((module & ~kDataMasked) | (dark ? kDataMasked : 0));
        }

    // Bit 0 is the least significant of the 15; both copies carry all of them.
    const int bits = formatBits (state.level, mask);
    // The first copy bends around the top left finder, stepping over row 6 and column 6 where the
    // timing patterns run. The second is split: bits 0 to 7 go leftwards from the right edge of
    // row 8, bits 8 to 14 down column 8 from row 18 to 24.
    for (int i = 0; i < 15; ++i)
    {
        const bool dark = (bits >> i) & 1;
        if (i < 6)
            setFunction (i, 8, dark);
        else if (i < 8)
            setFunction (i + 1, 8, dark);
        else if (i == 8)
            setFunction (8, 7, dark);
        else
            setFunction (8, 14 - i, dark);

        if (i < 8)
            setFunction (8, kSize - 1 - i, dark);
        else
            setFunction (kSize - 15 + i, 8, dark);
    }
}

bool isDark (int r, int c) { return (state.matrix[r][c] & (kFunctionDark | kDataMasked)) != 0; }

// Light outside the symbol, as the finder-like pattern rule reads it.
bool isLightAt (bool inRow, int line, int at)
{
    if (at < 0 || at >= kSize)
        return true;
    return ! (inRow ? isDark (line, at) : isDark (at, line));
}

int penaltyScore()
{
    int score = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        const bool inRow = pass == 0;
        for (int line = 0; line < kSize; ++line)
        {
            int runLength = 1;
            for (int at = 1; at <= kSize; ++at)
            {
                if (at < kSize && isLightAt (inRow, line, at) == isLightAt (inRow, line, at - 1))
                {
                    ++runLength;
                    continue;
                }
                // Five equal modules in a line add 3 and each further one adds 1, so a run of
                // seven adds 5. The loop goes one step past the edge to close the last run.
                if (runLength >= 5)
                    score += runLength - 2;
                runLength = 1;
            }

            // True stands for dark. The pattern needs a light module on both sides and three more
            // light ones beyond on at least one side; it adds 40 once even when both sides
            // qualify.
            static constexpr bool kFinderLike[7] = { true, false, true, true, true, false, true };
            for (int start = 0; start + 7 <= kSize; ++start)
            {
                bool matches = isLightAt (inRow, line, start - 1) && isLightAt (inRow, line, start + 7);
                for (int k = 0; k < 7 && matches; ++k)
                    matches = isLightAt (inRow, line, start + k) != kFinderLike[k];
                if (! matches)
                    continue;
                const bool lightBefore = isLightAt (inRow, line, start - 4) && isLightAt (inRow, line, start - 3)
                                         && isLightAt (inRow, line, start - 2);
                const bool lightAfter = isLightAt (inRow, line, start + 8) && isLightAt (inRow, line, start + 9)
                                        && isLightAt (inRow, line, start + 10);
                if (lightBefore || lightAfter)
                    score += 40;
            }
        }
    }

    int light = 0;
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
        {
            if (! isDark (r, c))
                ++light;
            // Each 2 x 2 block of one colour counts at its top left module and blocks may overlap,
            // so a 3 x 3 area adds 4 * 3 = 12.
            if (r + 1 < kSize && c + 1 < kSize && isDark (r, c) == isDark (r, c + 1) && isDark (r, c) == isDark (r + 1, c)
                && isDark (r, c) == isDark (r + 1, c + 1))
                score += 3;
        }
    // Adds 10 for every full 5 points the light share is away from 50 percent, in whole numbers:
    // 280 light modules are 44 percent, 6 points off, which adds 10.
    score += 10 * (std::abs (50 - (100 * light) / (kSize * kSize)) / 5);
    return score;
}

int chooseMask()
{
    int best = 0, bestScore = 0;
    for (int mask = 0; mask < 8; ++mask)
    {
        applyMask (mask);
        const int score = penaltyScore();
        // Only a strictly lower score replaces the best, so the lowest mask number wins a tie. The
        // matrix is left with mask 7 applied, whichever mask is returned.
        if (mask == 0 || score < bestScore)
        {
            best = mask;
            bestScore = score;
        }
    }
    return best;
}

void writeOutput (unsigned char* output)
{
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
            if (isDark (r, c))
            {
                // Rows follow each other without padding, so row 1 starts at bit 25, which is 0x40
                // in byte 3. Only dark modules are written; light ones rely on encodeQR having
                // zeroed the output.
                const int bit = r * kSize + c;
                output[bit >> 3] |= (unsigned char) (0x80 >> (bit & 7));
            }
}

void resetState()
{
    state.level = kLevelM;
    state.mask = kAutomaticMask;
    state.versionFound = 0;
    state.version = kVersion;
    state.size = kSize;
    state.bitCount = 0;
    state.runCount = 0;
    std::memset (state.stream, 0, sizeof (state.stream));
    std::memset (state.codewords, 0, sizeof (state.codewords));
    // Modules must start at zero, because a leftover function flag would make placeCodewords skip
    // a data module and a leftover raw bit would stay dark.
    std::memset (state.matrix, 0, sizeof (state.matrix));
    state.last = QRLastEncoding();
}
} // namespace

// The reference points into the shared state: the next encodeQR call overwrites it, and a failed
// one leaves it at its defaults.
const QRLastEncoding& lastQREncoding() { return state.last; }

// Returns the side length, 25, or -1 when there is no text or it does not fit. The output must
// have room for kQROutputBytes, which are zeroed before anything is checked.
int encodeQR (const char* text, int length, unsigned char* output)
{
    std::memset (output, 0, kQROutputBytes);
    resetState();
    if (text == nullptr)
        return -1;
    // Only a length below 1 asks for the terminating zero; with a given length the text needs
    // none.
    if (length < 1)
        length = (int) std::strlen (text);
    if (length < 1)
        return -1;

    const auto* bytes = reinterpret_cast<const std::uint8_t*> (text);
    state.versionFound = findVersion (bytes, length);
    // A text that would fit version 1 is drawn as version 2 as well: both use the same count
    // widths, and padding fills the rest.
    if (state.versionFound < 1 || state.versionFound > kVersion)
        return -1;

    finishDataCodewords();
    appendErrorCorrection();
    placeFunctionPatterns();
    placeCodewords();
    state.mask = chooseMask();
    // Needed again because the scoring left the last mask tried in the matrix, not the chosen one.
    applyMask (state.mask);
    writeOutput (output);

    std::memcpy (state.last.dataCodewords, state.codewords, kDataCodewords);
    state.last.mask = state.mask;
    return kSize;
}
} // namespace vindoro
