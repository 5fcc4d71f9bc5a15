#pragma once
// Rewrites a digit string of any length from one base into another by long division on the
// digits themselves, so a 128-bit digest or a 20-byte certificate serial converts exactly with
// no wide integer. Two shared converters (hexadecimal to decimal, upper and lower case) live
// from their first use to the end of the process; a converter never changes once made.
#include <string>

class BaseConverter
{
public:
    /** Either set empty throws std::invalid_argument "Invalid base character set". */
    BaseConverter (const std::string& sourceBaseSet, const std::string& targetBaseSet);

    /** The shared hexadecimal-to-decimal converter: digits "0123456789ABCDEF" when upper case,
        "0123456789abcdef" otherwise. */
    static const BaseConverter& hexToDecimal (bool upperCase);

    /** The same number in the target set, without leading zero digits ("0" for zero or empty).
        A character outside the source set throws std::runtime_error "Invalid character". */
    std::string convert (std::string value) const;

    /** convert, then zero digits in front up to 39 characters; a longer result stays as it is. */
    std::string convertPadded (const std::string& value) const;

    static constexpr size_t kPaddedLength = 39;

private:
    std::string sourceBaseSet;
    std::string targetBaseSet;

    static unsigned int toNumber (const std::string& baseSet, const std::string& value);
    static std::string fromNumber (const std::string& baseSet, unsigned int number);
    /** x becomes x / y (no leading zero digits, empty for zero); returns the remainder. */
    static unsigned int divide (const std::string& baseSet, std::string& x, unsigned int y);
};
