// Numbers stored as text in tags, settings and dialog fields: "." is the decimal point whatever
// the user's locale, and a reader takes the leading number of a text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ombreval::network {

// Decimal text without blanks.
std::string IntegerToText(std::int64_t value);
// At most 15 significant digits, "." as decimal point, no trailing zeros, an exponent written
// "E-05" / "E+20" where the number needs one. Throws std::domain_error for NaN and infinities:
// they have no place in a tag.
std::string DoubleToText(double value);

// The leading number of a text: blanks, then an optional sign, digits with an optional "." and
// digits, and an optional exponent (E or D, optional sign, digits). An empty or non-numeric text
// reads as 0, and so does a number beyond the range of a double. "1. CR constant" reads as 1.
double TextToNumber(std::string_view text);
// The number a text holds whole: blanks at both ends aside, one number of the form above and
// nothing else, within the range of a double. Empty for any other text ("", "abc", "12abc",
// "1,5", "nan", "inf", "1e999"): a value read from a file that must be a number is refused, not
// taken as 0.
std::optional<double> StrictNumber(std::string_view text);

// The engines' element file holds each value of an element as a 4-byte real (about 7
// significant digits). Why such a real does not keep the number a text holds (a tag's text, "."
// as its point) to the last decimal the text shows, naming what the engines would read there:
// "ne tient pas dans le fichier des éléments (lu 100000000.00)" for "99999999.99"; empty when
// it keeps it, and for a text that is no plain number (one with an exponent shows no decimal to
// keep). The generation of the element file and every cell whose value goes there judge by it.
std::string ElementFileRealFault(std::string_view text);

// Rounds to the nearest integer, halves to the even neighbour.
double RoundHalfEven(double value);
// The leading number rounded to a 32-bit integer (halves to even); throws std::overflow_error
// when it lies outside the 32-bit range.
std::int32_t TextToLong(std::string_view text);

}  // namespace ombreval::network
