/*
 * Cuts a description file into one file per page, P1.TMP, P2.TMP and onward in the working folder.
 * Each holds the trimmed, non-blank lines from a PAGE statement to its ENDPAGE. While splitting,
 * MstSplitPages checks the first page's statements and can list its curve statements with their
 * line numbers. After reading, it checks that the PAGE/ENDPAGE and CADRE/ENDCADRE counts match.
 * Reading faults throw, while pairing faults show a message and return false.
 */
#include "curves/PageSplitter.h"

#include "core/context/PendingError.h"
#include "core/files/TextFiles.h"
#include "curves/PageLanguage.h"
#include "platform/ui/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <vector>

namespace ombreval::curves {

namespace {

// A statement whose fields do not read as the language says.
constexpr std::int32_t kErrTypeMismatch = 13;

// Counts are written with a sign position: a blank before a positive number.
QString Count(int n) { return (n >= 0 ? QStringLiteral(" ") : QString()) + QString::number(n); }

void Show(ui::UserInterface& ui, const QString& text) {
  ui.messageBox(text, ui::kProgramTitle, ui::MessageIcon::None, ui::MessageButtons::Ok);
}

}  // namespace

// Page numbers start at 1, so the first page goes to P1.TMP in workingFolder.
QString PageFilePath(const QString& workingFolder, int page) {
  return QDir(workingFolder).filePath(QStringLiteral("P%1.TMP").arg(page));
}

bool MstSplitPages(ui::UserInterface& ui, const QString& workingFolder, const QString& mstFile,
                   std::int16_t& pageCount, std::vector<PageStatement>* curves) {
  // Both outputs are reset on every call; on a false return they keep what was read.
  pageCount = 0;
  if (curves != nullptr) curves->clear();
  // The frame of the first page being read: its statements count (as the page record file
  // takes them, a CADRE inside a frame is no frame of its own).
  bool inFrame = false;
  core::TextLineReader file;
  if (!file.open(mstFile)) {
    throw core::OmbrevalError(core::kErrFileNotFound,
                              QStringLiteral("Fichier introuvable : ") + mstFile);
  }
  struct PageFile {
    QString path;
    QStringList lines;
  };
  std::vector<PageFile> pages;
  bool open = false;
  int pagesClosed = 0;
  int framesOpened = 0;
  int framesClosed = 0;
  std::vector<QString> written;
  // Each written path is remembered so a pairing fault found later can remove the files.
  auto flush = [&](PageFile& page) {
    if (!core::WriteRunFile(page.path, page.lines)) {
      throw core::OmbrevalError(core::kErrPathFileAccess,
                                QStringLiteral("Ecriture impossible : ") + page.path);
    }
    written.push_back(page.path);
  };
  while (!file.atEnd()) {
    const QString line = TrimBlanks(file.readLine());
    const Keyword keyword = KeywordOf(line);
    // Lines after END are never read.
    if (keyword == Keyword::End) break;
    if (keyword == Keyword::Page) {
      // The page before, left open, is written as it stands.
      if (open) flush(pages.back());
      ++pageCount;
      pages.push_back({PageFilePath(workingFolder, pageCount), {line}});
      open = true;
      continue;
    }
    // Blank lines are dropped. Any other line before the first PAGE, or between an ENDPAGE and the
    // next PAGE, throws.
    if (line.isEmpty()) continue;
    if (!open) {
      throw PageLineError(52, file.lineNumber(), QStringLiteral("Ligne hors d'une page : ") + line);
    }
    pages.back().lines.append(line);
    // Only the first page is checked statement by statement and listed in curves.
    if (pageCount == 1) {
      // A CADRE inside an open frame is neither checked nor taken as a new frame. ECHELLE, GRILLE
      // and PLOTXY are checked only inside a frame, and COMMENT anywhere.
      const bool counts = keyword == Keyword::Comment || (keyword == Keyword::Cadre && !inFrame) ||
                          (inFrame && (keyword == Keyword::Echelle || keyword == Keyword::Grille ||
                                       keyword == Keyword::Plotxy));
      if (counts) {
        const QString fault = StatementFault(keyword, StatementFields(line));
        if (!fault.isEmpty()) {
          throw PageLineError(kErrTypeMismatch, file.lineNumber(),
                              fault + QStringLiteral(" : ") + line);
        }
      }
      if (keyword == Keyword::Cadre) inFrame = true;
      if (keyword == Keyword::EndCadre) inFrame = false;
      if (inFrame && curves != nullptr &&
          (keyword == Keyword::Plotxy || keyword == Keyword::Plotxyz)) {
        // PLOTXYZ lines are listed in curves but not checked.
        curves->push_back({file.lineNumber(), line});
      }
    }
    if (keyword == Keyword::EndPage) {
      ++pagesClosed;
      flush(pages.back());
      open = false;
    } else if (keyword == Keyword::Cadre) {
      // Frame counts span all pages and include every CADRE, nested ones too.
      ++framesOpened;
    } else if (keyword == Keyword::EndCadre) {
      ++framesClosed;
    }
  }
  // A page left open at END or at the end of the file is still written, so the count check below
  // can refuse it and remove it.
  if (open) flush(pages.back());

  auto removeWritten = [&] {
    for (const QString& path : written) QFile::remove(path);
  };
  if (pageCount == 0) {
    Show(ui, QStringLiteral(" Pas de mot-cle PAGE/ENDPAGE dans ") + mstFile);
    return false;
  }
  if (pageCount != pagesClosed) {
    Show(ui, QStringLiteral(" Le couple PAGE/ENDPAGE non coherent dans ") + mstFile +
                 QStringLiteral("\n il y a ") + Count(pageCount) + QStringLiteral(" page(s) pour ") +
                 Count(pagesClosed) + QStringLiteral(" ENDPAGE"));
    removeWritten();
    return false;
  }
  if (framesOpened != framesClosed) {
    Show(ui, QStringLiteral(" Le couple CADRE/ENDCADRE non coherent dans le fichier ") + mstFile +
                 QStringLiteral("\n il y a ") + Count(framesOpened) +
                 QStringLiteral(" CADRE pour ") + Count(framesClosed) + QStringLiteral(" ENDCADRE"));
    // With a single page the page file is kept on a CADRE/ENDCADRE mismatch; with more pages,
    // every written page file is removed.
    if (pageCount > 1) removeWritten();
    return false;
  }
  return true;
}

}  // namespace ombreval::curves
