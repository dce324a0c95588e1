#pragma once
// The grammar of the text lines the front end reads and the fixed-width formatters of the text
// files it writes.
//
// Lines: fields are separated by blanks (a run of blanks counts once) or by a given separator
// (each one counts, so two in a row hold an empty field); a field that begins with a double quote
// runs to the next double quote and keeps its inner blanks; the comment of a line is the text
// between its first apostrophe and the next one (or the line's end); a line with a comment heads
// a named block, which runs to the next line holding an apostrophe. Only blanks (not tabs) are
// trimmed. Fields are numbered from 1 in the messages and the comments: field k is fields[k - 1]
// here.

#include "core/context/ProgramContext.h"
#include "core/files/TextFiles.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ombreval::ui {
class UserInterface;
}

namespace ombreval::core {

// Blanks removed from both ends (tabs are kept).
QString TrimBlanks(const QString& text);

// Splits the trimmed line into fields (each trimmed) and returns their number. An empty
// separator means " ". A quoted field loses its quotes and the character after the closing
// quote. An opening quote without its closing one shows "Un 2eme guillemet manque pour
// l'element <rest>" and returns 0.
std::int16_t SplitFields(ui::UserInterface& ui, const QString& line, QStringList& fields,
                         const QString& separator = QStringLiteral(" "));

// Fills fields 1..n from the blank-separated line (fields is grown to n when shorter). A field
// missing from the line becomes "0", except field n, which keeps its value. A missing closing
// quote beeps, shows its message and stops.
void GetEline(ui::UserInterface& ui, const QString& line, std::int16_t n, QStringList& fields);

// The comment of the line; position receives the 1-based position of its first apostrophe
// (0 when none, the comment then being empty).
QString GetLineComment(const QString& line, std::int16_t& position);

// The next line as read (untrimmed), its comment and apostrophe position computed on the trimmed
// line; at the end of the file: "" with position and comment left as they were.
QString ReadDataLine(TextLineReader& file, std::int16_t& position, QString& comment);
// The comment of the next line; "" at the end of the file.
QString ReadLineComment(TextLineReader& file, std::int16_t& position);

// True when the first non-blank line's first field begins with an apostrophe; false for an
// empty, blank or unreadable file.
bool FileStartsWithComment(ui::UserInterface& ui, const QString& path);

// Appends the block named name (compared trimmed and without regard to case) of the source file
// to the destination file: the header as read and the following non-blank lines up to the next
// line holding an apostrophe. 0 when at least two data lines were copied; 1 when the source is
// missing (with its message); 2 when the block is missing or shorter, or when the destination
// cannot be written (reported: "La courbe <name> n'est pas copiée").
std::int16_t XtCourbe(ProgramContext& ctx, const QString& name, const QString& source,
                      const QString& destination);

// True when some line's comment equals the key without regard to case; a missing file shows its
// message and answers false.
bool FindKeyInFile(ui::UserInterface& ui, const QString& path, const QString& key);

// The trimmed text in a field of the width: mode 0 left-aligned, 1 centred (an odd blank to the
// right), 2 right-aligned, other modes the trimmed text; a longer text is cut to the width; an
// empty text gives one blank.
QString AlignText(const QString& text, std::int16_t width, std::int16_t mode);
// The value right-aligned in the width; a longer number is returned whole.
QString IntToField(std::int16_t value, std::int16_t width);
QString LongToField(std::int32_t value, std::int32_t width);
// The value with the decimals (halves away from zero, "." always written) right-aligned in the
// width; the integer part takes width - decimals - 1 characters and is never cut.
//
// The rule of a value too wide for its column: the files a person reads (curves, pages, exports)
// get the value whole, wider than its column, and a value that is no number is written 0. An
// engine file must not: the engines read each field from its columns, so a wider value would be
// read cut and move every field after it. Its writers take `FixedFieldFor`, which gives no text
// for such a value, and refuse the generation naming the element and the value.
QString FormatFixed(double value, std::int16_t width, std::int16_t decimals);
std::optional<QString> FixedFieldFor(double value, std::int16_t width, std::int16_t decimals);

}  // namespace ombreval::core
