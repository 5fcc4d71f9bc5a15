#pragma once
// What the last call of encodeQR chose, for tests that check the stages a decoder hides: the data
// codewords before error correction and the mask. The program itself never reads it.

namespace vindoro
{
struct QRLastEncoding
{
    /** Version 2 at level M carries 28 data codewords. */
    static constexpr int kDataCodewords = 28;

    unsigned char dataCodewords[kDataCodewords] {};
    /** 0 to 7; -1 when the last call failed. */
    int mask = -1;
};

/** The record of the last encodeQR call (all zero and mask -1 after a failed one). */
const QRLastEncoding& lastQREncoding();
} // namespace vindoro
