#pragma once
// Cuts a page description into one file per page, "P<n>.TMP" in the working folder, and checks
// that PAGE/ENDPAGE and CADRE/ENDCADRE lines are paired.

#include "core/context/PendingError.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace ombreval::ui {
class UserInterface;
}

namespace ombreval::curves {

// A line of the description that cannot be drawn as written: the failure's number, the line
// (from 1) and what is wrong with it, the line's text after it.
class PageLineError : public core::OmbrevalError {
 public:
  PageLineError(std::int32_t number, qsizetype line, const QString& description)
      : core::OmbrevalError(number, description), line_(line) {}
  qsizetype line() const { return line_; }

 private:
  qsizetype line_;
};

// The page file of page n in the folder.
QString PageFilePath(const QString& workingFolder, int page);

// A statement of the page drawn as the description holds it: its line (from 1) and its text.
struct PageStatement {
  qsizetype line = 0;
  QString text;
};

// Reads the description line by line (trimmed, keyword in upper case) until an END line or its
// end: a PAGE line opens the next page file, an ENDPAGE line closes it, every other non-empty line
// goes into the open page. pageCount receives the number of PAGE lines. Returns true when the
// pages may be drawn. A missing PAGE line or unpaired PAGE/ENDPAGE or CADRE/ENDCADRE lines show
// their message and return false; the page files written by this call are then deleted (a single
// page whose frames are unpaired stays), and no other file is touched. A line outside every page,
// a statement of the first page (the page drawn) that does not read (`StatementFault`: a field
// taken as a number that holds none, a double quote never closed) throw PageLineError naming
// the line, and a description that cannot be read throws core::OmbrevalError, for the caller
// to report. `curves`, when
// given, receives the PLOTXY and PLOTXYZ statements of the first page's frames in order: the
// curve records of the page record file, one for one.
bool MstSplitPages(ui::UserInterface& ui, const QString& workingFolder, const QString& mstFile,
                   std::int16_t& pageCount, std::vector<PageStatement>* curves = nullptr);

}  // namespace ombreval::curves
