#include "platform/ui/UserInterface.h"

#include "platform/ui/PrintedLines.h"

#include <QDir>
#include <QFileInfo>
#include <QCursor>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

namespace ombreval::ui {

namespace {

// A PDF file is drawn with fonts, and fonts need a graphical application: a console program has
// neither printer nor PDF.
bool CanDraw() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// The file the save dialog offers: the document's name with ".pdf"; a file's path keeps its folder
// and its base name. A caption may hold characters no file name may.
QString OfferedPdfName(const QString& documentName) {
  const QString name = QString(documentName).replace(QLatin1Char('\\'), QLatin1Char('/')).trimmed();
  if (name.isEmpty()) return QStringLiteral("*.pdf");
  const QFileInfo file(name);
  if (file.isAbsolute()) return file.dir().filePath(file.completeBaseName() + QStringLiteral(".pdf"));
  QString base = name;
  static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
  for (QChar& c : base) {
    if (forbidden.contains(c) || c.unicode() < 0x20) c = QLatin1Char('_');
  }
  return base + QStringLiteral(".pdf");
}

// Pages drawn into a PDF file on A4 paper, the painter's coordinates being the file's dots from
// the sheet's top left corner (the margins are the document's own). The file is written whole or
// not at all: QSaveFile writes a temporary file in the same folder and renames it over the target
// once complete, and removes it on failure.
bool WritePdf(const QString& path,
              const std::function<void(QPdfWriter&, QPainter&, const QRectF& paper)>& paint,
              QString& error) {
  QSaveFile file(path);
  bool written = file.open(QIODevice::WriteOnly);
  if (written) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    {
      QPdfWriter writer(&file);
      writer.setTitle(QFileInfo(path).completeBaseName());
      writer.setCreator(kProgramTitle);
      writer.setPageSize(QPageSize(QPageSize::A4));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      QPainter painter;
      written = painter.begin(&writer);
      if (written) {
        paint(writer, painter, QRectF(0, 0, writer.width(), writer.height()));
        written = painter.end();
      }
    }
    QGuiApplication::restoreOverrideCursor();
  }
  if (!written || !file.commit()) {
    file.cancelWriting();
    error = QStringLiteral("Impossible d'écrire le fichier PDF %1.").arg(QDir::toNativeSeparators(path));
    return false;
  }
  return true;
}

}  // namespace

std::optional<QString> UserInterface::askPdfFile(const QString& documentName) {
  FileDialogRequest request;
  request.title = kPrintToPdfTitle;
  request.filter = kPrintToPdfFilter;
  request.defaultExtension = QStringLiteral("pdf");
  request.initialName = OfferedPdfName(documentName);
  std::optional<QString> path = saveFileDialog(request);
  if (path && path->trimmed().isEmpty()) return std::nullopt;
  return path;
}

bool UserInterface::printLines(const QStringList& lines, const std::vector<int>& columnTwips,
                               const QString& documentName, QString& error) {
  if (hasPrinter()) return printLinesOnPrinter(lines, columnTwips, error);
  if (!CanDraw()) {
    error = kNoPrinter;
    return false;
  }
  const std::optional<QString> path = askPdfFile(documentName);
  if (!path) return true;  // cancelled: nothing printed, nothing to say
  return WritePdf(
      *path,
      [&](QPdfWriter& writer, QPainter& painter, const QRectF& paper) {
        // Without columns the lines are a listing: a fixed-pitch font keeps its columns in line,
        // as on paper.
        if (columnTwips.empty()) {
          painter.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        }
        PaintPrintedLines(painter, paper, writer.resolution(), lines, columnTwips,
                          [&writer] { writer.newPage(); });
      },
      error);
}

bool UserInterface::printSheet(const std::function<void(const PrintSheet&)>& paint,
                               const QString& documentName, QString& error) {
  if (hasPrinter()) return printSheetOnPrinter(paint, error);
  if (!CanDraw()) {
    error = kNoPrinter;
    return false;
  }
  const std::optional<QString> path = askPdfFile(documentName);
  if (!path) return true;
  return WritePdf(
      *path,
      [&](QPdfWriter& writer, QPainter& painter, const QRectF& paper) {
        paint(PrintSheet{&painter, writer.resolution(), paper});
      },
      error);
}

bool UserInterface::setUpPrinter(QString& error) {
  if (hasPrinter()) return setUpPrinterDialog(error);
  if (!CanDraw()) {
    error = kNoPrinter;
    return false;
  }
  information(kPrintsToPdf);
  return true;
}

QString FileDialogRequest::TitleOfFilter(qsizetype index) const {
  if (index >= 0 && index < filterTitles.size() && !filterTitles[index].isEmpty()) {
    return filterTitles[index];
  }
  return title;
}

qsizetype FileDialogRequest::FilterOfName(const QString& name) const {
  const QString file = QFileInfo(name).fileName();
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    // A pair may hold several patterns, separated by ";" or blanks ("*.emf;*.wmf").
    const QStringList patterns =
        parts[i + 1].split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
    for (const QString& pattern : patterns) {
      const QRegularExpression match(
          QRegularExpression::wildcardToRegularExpression(pattern.trimmed()),
          QRegularExpression::CaseInsensitiveOption);
      if (match.match(file).hasMatch()) return i / 2;
    }
  }
  return -1;
}

}  // namespace ombreval::ui
