// The decimals a value of an element keeps: those of the cell that shows and takes it in the
// element's property window and in "Editeur général". One rule for such a value everywhere: a
// value the program computes (a length measured on the drawing, a cut level) is stored at these
// decimals, the windows show and judge it at them, and the generation writes it at them into the
// engines' element file, so that no engine file holds another value than the window shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ombreval::network {

// The decimals of the cell that shows the value `key` of an element of kind `kindCode`
// ("L" of a collector: 2; "m" of a catchment: 5; "X12" of a hydrograph: its table's time column,
// 0). Empty for a value no window shows as a number (a count, a kind's code picked from a list,
// a check box).
std::optional<int> ShownDecimals(int kindCode, std::string_view key);

// The value at `decimals` decimals as a cell keeping that many shows it ("50.00"): the nearest,
// a tie decided on the binary value as printf does (0.0625 at 3 decimals is 0.062, 200.125 at 2
// is 200.12). The one rounding of a value wherever it is shown or written: the grid's cells, the
// tip box, the engines' files.
std::string FixedText(double value, int decimals);

// The value at `decimals` decimals (FixedText), written as a tag holds a number
// (DoubleToText: no trailing zeros).
std::string RoundedText(double value, int decimals);

// A tag's text as the cell of the value `key` shows it: the number it holds at the cell's
// decimals; the text itself, trimmed, for a value no cell shows as a number or a text that is no
// plain number. What the generation writes and judges (ElementFileRealFault) for the value.
std::string ShownValueText(int kindCode, std::string_view key, std::string_view text);

// A tag's text as the cell of the value `key` shows it, with the cell's decimals ("0.00000" for
// a slope "1E-8", "50.00" for a length "50.004"); the text itself, trimmed, as ShownValueText.
// What every listing of an element's values shows: the tip box, "Récapitulatif de données".
std::string ShownCellText(int kindCode, std::string_view key, std::string_view text);

// The tag's text of a value the program computes for the field `key` of an element of kind
// `kindCode`: at the decimals its cell shows (ShownDecimals), or whole (DoubleToText) for a value
// no window shows.
std::string ComputedFieldText(int kindCode, std::string_view key, double value);

}  // namespace ombreval::network
