#pragma once
// The page-description language (".Mst"): one statement a line, a keyword and its fields.
//
// The keyword is the first blank-delimited word of the trimmed line, in upper case; the fields
// text is the rest of the line, leading blanks removed. Fields are separated by blanks (not tabs);
// a field that begins with a double quote runs to the next one and keeps its blanks, and the next
// field begins right after the closing quote; a quote inside an unquoted field is an ordinary
// character. A field missing at the end reads "0", except the statement's last, which stays
// empty; a quote that is never closed ends the line, that field and the later ones staying empty.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace ombreval::curves {

enum class Keyword {
  Page,      // PAGE, PAG
  EndPage,   // ENDPAGE, ENDPAG, ENDP
  End,       // END
  Cadre,     // CADRE, CAD
  EndCadre,  // ENDCADRE, ENDCAD, ENDC
  Echelle,   // ECHELLE, ECH
  Grille,    // GRILLE, GRI
  Plotxy,
  Plotxyz,
  Comment,   // COMMENT, COM, COMMENTAIRE
  Other,     // comments and continuation lines
};

// Field counts of the statements.
inline constexpr int kCadreFields = 11;
inline constexpr int kEchelleFields = 15;
inline constexpr int kGrilleFields = 6;
inline constexpr int kPlotxyFields = 10;
inline constexpr int kPlotxyzFields = 6;
inline constexpr int kCommentFields = 10;

// Limits of a page.
inline constexpr int kMaxFrames = 20;
inline constexpr int kMaxComments = 500;

// Blanks (not tabs) removed from both ends.
QString TrimBlanks(const QString& text);

QString MstKeyword(const QString& line);
Keyword KeywordOf(const QString& line);
// The fields text of a statement line.
QString StatementFields(const QString& line);

// Fields 1..n of the fields text (index 0 holds field 1), each trimmed. `unclosed`, when given,
// tells whether a double quote opened one of them and was never closed.
QStringList KorbaneGetEline(const QString& fieldsText, int n, bool* unclosed = nullptr);

// What keeps a statement from reading as the language says, for the page drawn: a field that the
// page takes as a number and that holds none (the whole field: "a", "nan", "inf", "1,5"; an empty
// field reads 0, and a date stands in the X limits of a date scale), or a double quote that opens
// a field and is never closed. Empty when the statement reads. The font numbers (CADRE 10,
// COMMENT 6) fall back to font 0 and are not looked at: the quick viewer's comment writes its
// font field as Arial"0. PLOTXYZ, never drawn, and the fields kept without effect are not
// looked at either.
QString StatementFault(Keyword keyword, const QString& fieldsText);

// The paper code of a PAGE fields text: every character that is neither a blank nor a double
// quote, in order, the first 5 kept.
QString PaperCode(const QString& fieldsText);

struct PaperSize {
  double width = 29.7;  // cm
  double height = 21.0;
  // Offsets of the sheet's printable origin: (0.095, 0.04) landscape, (0.04, 0.095) portrait.
  double a = 0.095;
  double b = 0.04;
};
// A4H ... A0V compared without regard to case; any other code is the A4 landscape sheet.
PaperSize PaperOfCode(const QString& code);

// Font numbers 0 to 12: the system's names ("ARIAL" ... "SYMBOL") and the installed family each
// one is drawn with (DejaVu Sans, Serif or Sans Mono). Out of range gives number 0.
QString FontNameOfNumber(int number);
QString FontFamilyOfNumber(int number);

// Numbers of the language: the leading number of the text (0 when none).
double ReadNumber(const QString& text);
// Rounded to a 32-bit whole number, halves to even; throws core::OmbrevalError (6) beyond.
std::int32_t ReadWhole(const QString& text);

}  // namespace ombreval::curves
