// The one rule of a number the user types: in a grid cell, an input box or a box of a window.
// A French keyboard types "," for the decimal point, so the comma is taken as the point wherever
// the user types a number; a reader that stopped at the comma would take "20,5" for 20 (or,
// taking it for a group separator, for 205). Every comma is a point: there are no thousands
// separators, and "1,234,5" is no number as a whole ("1.234" as a leading number). Blanks are left
// as typed; each reader says what it does with them.
//
// The program's own files and tags are read by network::TextToNumber, which takes the point only.
//
// The grid owns this rule: its cells read their numbers through it, and every window, input box
// and form that reads a typed number calls it, never a copy. Qt Core and the network's number
// reader (standard library only).
#pragma once

#include <QString>

#include <optional>

namespace ombreval::grid {

// The typed text with "." as its decimal point; the rest of the text as it was typed.
QString TypedNumberText(const QString& typed);

// The whole text as a finite number (blanks around it allowed); nullopt when it is not one.
// For a box whose value is a number and nothing else (a grid's number cell, a code).
std::optional<double> WholeTypedNumber(const QString& typed);

// The number a text with "." as its point begins with (blanks and tabs skipped before it; a "D"
// exponent as the program's files write it is an "E"); nullopt when it begins with none. The one
// rule of a number beyond the range of a double: too large, it is the infinity of its sign (each
// reader says what it makes of it); too small, it is 0 of its sign.
std::optional<double> LeadingNumber(const QString& text);

// The number the text begins with ("2,5 mm" gives 2.5), as the input boxes and the dialogs have
// always read numbers; nullopt when the text does not begin with a number (blanks and tabs
// skipped) or the number is too large for a double (a number too small for one is 0).
std::optional<double> LeadingTypedNumber(const QString& typed);

// The leading number, 0 when there is none: the dialogs' reading of a cell, where a blank cell is 0.
double TypedNumber(const QString& typed);

// The value as a number cell keeping `decimals` decimals shows and keeps it ("50.00"), rounded
// as the generation writes it into the engines' files (network::FixedText): a tie goes where the
// files put it (0.0625 at 3 decimals shows 0.062).
QString CellNumberText(double value, int decimals);

// Why a typed text is no number a box takes, in the words of every such refusal; empty when it
// is one: the whole text a finite number (WholeTypedNumber) within [minimum, maximum] and with
// no more decimals than the box keeps (`decimals` below 0: as many as typed). A blank is no
// number: a box that takes one says so before asking. The caller names the box.
QString TypedNumberRefusal(const QString& typed, double minimum, double maximum, int decimals);

// The same for a whole number (a count, a code, a column number): "12,5" is no whole number.
QString TypedWholeNumberRefusal(const QString& typed, double minimum, double maximum);

}  // namespace ombreval::grid
