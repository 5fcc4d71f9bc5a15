/*
 * Converts digit strings between bases by repeated long division. convert divides the source
 * string by the size of the target set until nothing is left, and each remainder is the next
 * target digit, lowest first. divide does one such pass over the string, with toNumber and
 * fromNumber handling the small numbers in between. Only those small numbers are held as integers,
 * so the integer type does not limit the input's length.
 */
#include "fiscal/BaseConverter.h"

#include <algorithm>
#include <stdexcept>

BaseConverter::BaseConverter (const std::string& source, const std::string& target)
    : sourceBaseSet (source), targetBaseSet (target)
{
    if (sourceBaseSet.empty() || targetBaseSet.empty())
        throw std::invalid_argument ("Invalid base character set");
}

const BaseConverter& BaseConverter::hexToDecimal (bool upperCase)
{
    static const BaseConverter upper ("0123456789ABCDEF", "0123456789");
    static const BaseConverter lower ("0123456789abcdef", "0123456789");
    return upperCase ? upper : lower;
}

std::string BaseConverter::convert (std::string value) const
{
    std::string result;
    // For hexadecimal FF and divisor 10 the passes leave 19, 2 and then nothing, with remainders
    // 5, 5 and 2, which reversed read 255. The body runs before the test, so empty input still
    // yields one zero digit.
    do
    {
        const auto remainder = divide (sourceBaseSet, value, (unsigned int) targetBaseSet.size());
        result.push_back (targetBaseSet[remainder]);
    } while (! value.empty() && ! (value.size() == 1 && value[0] == sourceBaseSet[0]));

    std::reverse (result.begin(), result.end());
    return result;
}

std::string BaseConverter::convertPadded (const std::string& value) const
{
    auto result = convert (value);
    if (result.size() < kPaddedLength)
        result.insert (result.begin(), kPaddedLength - result.size(), targetBaseSet[0]);
    return result;
}

unsigned int BaseConverter::toNumber (const std::string& baseSet, const std::string& value)
{
    unsigned int result = 0;
    for (const char c : value)
    {
        const auto digit = baseSet.find (c);
        if (digit == std::string::npos)
            throw std::runtime_error ("Invalid character");
        result = result * (unsigned int) baseSet.size() + (unsigned int) digit;
    }
    return result;
}

std::string BaseConverter::fromNumber (const std::string& baseSet, unsigned int number)
{
    if (number == 0)
        return std::string (1, baseSet[0]);
    std::string result;
    while (number > 0)
    {
        result.push_back (baseSet[number % baseSet.size()]);
        number /= (unsigned int) baseSet.size();
    }
    std::reverse (result.begin(), result.end());
    return result;
}

unsigned int BaseConverter::divide (const std::string& baseSet, std::string& x, unsigned int y)
{
    // Each step divides the shortest leading part of x that the divisor fits into, and puts the
    // remainder back in front of the rest, so no intermediate value exceeds base * divisor.
    const auto length = x.size();
    std::string quotient;
    for (size_t i = 0; i < length; ++i)
    {
        // j spans the remainder put back in front plus one unread digit, however long that
        // remainder is: decimal 255 by 16 has become 95 after the second step, so j is 2 again in
        // the third.
        const auto j = (long) i + 1 + (long) x.size() - (long) length;
        if (j < 1 || (long) x.size() < j)
            break;
        const auto value = toNumber (baseSet, x.substr (0, j));
        quotient.push_back (baseSet[value / y]);
        x = fromNumber (baseSet, value % y) + x.substr (j);
    }

    const auto remainder = toNumber (baseSet, x);
    const auto firstNonZero = quotient.find_first_not_of (baseSet[0]);
    x = firstNonZero == std::string::npos ? std::string() : quotient.substr (firstNonZero);
    return remainder;
}
