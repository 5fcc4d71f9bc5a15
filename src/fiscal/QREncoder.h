#pragma once
// The QR code encoder: a text of bytes becomes the module matrix of a QR symbol as ISO/IEC 18004
// lays it out, always version 2 (25 x 25) at error-correction level M, with the mask of the lowest
// penalty score. Plain functions over fixed buffers and module state: no allocation, no logging,
// one call at a time, on the main thread.

namespace vindoro
{
/** One bit per module for the largest symbol (177 x 177): the size of encodeQR's output buffer. */
constexpr int kQROutputBytes = 3917;

/** The width of every symbol encodeQR makes. */
constexpr int kQRSymbolWidth = 25;

/** Encodes the text into `output` (kQROutputBytes bytes, cleared first, also on failure): module
    (row r, column c) is bit r * width + c counted from the top bit of byte 0, 1 for dark. A length
    below 1 means that the text ends at its first zero byte. Returns the width (25), or -1 for an
    empty text or one that does not fit version 2 at level M. */
int encodeQR (const char* text, int length, unsigned char* output);
} // namespace vindoro
