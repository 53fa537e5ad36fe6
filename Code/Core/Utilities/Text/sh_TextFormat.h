// Formatting of texts that may not be the program's own (dictionary phrases from downloaded packages,
// a player's name, a server text shown earlier) with values: the text's printf conversions are read
// first and the values are put in only when they match in number and kind, so such a text never
// reaches printf with arguments it does not expect. Any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace KettleCore
{
namespace Utilities
{
struct TextValue
{
    enum Kind
    {
        Int,
        Real,
        String,
    };

    // A null string is shown as "(null)".
    static TextValue Of(int value) { return {Int, value, 0.0, nullptr}; }
    static TextValue Of(unsigned value) { return {Int, int(value), 0.0, nullptr}; }
    static TextValue Of(double value) { return {Real, 0, value, nullptr}; }
    static TextValue Of(const char* value) { return {String, 0, 0.0, value}; }

    Kind kind;
    int intValue;
    double realValue;
    const char* stringValue;
};

class TextFormat
{
public:
    // The longest text formatting gives; longer results are cut.
    static constexpr size_t kMaxLength = 1023;

    // The kinds the format's conversions take, in order: d i u o x X c take an int, f F e E g G a A a
    // double, s a string; "%%" takes none. False for a format holding any other conversion ("%n",
    // "%p", a length modifier, a "*" width or precision, a "%" at the end): it is filled with nothing.
    static bool ParseConversions(const char* format, std::vector<TextValue::Kind>& kinds);
    // The format with the values put in when its conversions match them in number and kind; false,
    // with out untouched, otherwise (a null format too).
    static bool Format(const char* format, const TextValue* values, size_t count, std::string& out);
    static bool Format(const char* format, const std::vector<TextValue>& values, std::string& out)
    {
        return Format(format, values.data(), values.size(), out);
    }
};
}
}
