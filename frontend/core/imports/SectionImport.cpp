#include "core/imports/SectionImport.h"

#include <QList>
#include <QStringList>

#include <vector>

#include "core/files/TextFiles.h"
#include "core/parameters/NetworkParameters.h"
#include "core/settings/GeneralProcedures.h"
#include "core/text/TextLine.h"
#include "network/TagText.h"
#include "network/kinds.h"
#include "network/number_text.h"

namespace ombreval::imports {

namespace {

const QString kTab = QStringLiteral("\t");

double Number(const QString& field) { return network::TextToNumber(field.toStdString()); }

// One import: the log lines, the count of sections taken in hand and the edit of the canvas.
class SectionImportRun {
 public:
  SectionImportRun(core::ProgramContext& ctx, canvas::Canvas& canvas)
      : ctx_(ctx), canvas_(canvas), edit_(canvas, "Import de sections") {}

  // True (with its log line) when the library already holds the section.
  bool Present(const QString& name) {
    if (!KindTagValueExists(canvas_, name, QStringLiteral("Id"), network::kind::kSection)) {
      return false;
    }
    log_ << name + kTab + QStringLiteral(": existe déjà dans la BD section");
    return true;
  }
  void TakeInHand() { ++count_; }

  // A section whose line of heights and line of widths do not hold as many values takes the
  // first of each, but a field left blank inside one of the lines pairs every later height with
  // another width: the log says so, with both counts.
  void NoteUnequalCounts(const QString& name, qsizetype heights, qsizetype widths) {
    if (heights == widths) return;
    log_ << QStringLiteral("Les hauteurs et les largeurs de la section ") + name +
                QStringLiteral(" ne sont pas en même nombre (hauteurs : %1, largeurs : %2) : ")
                    .arg(heights)
                    .arg(widths) +
                QStringLiteral("revoir la section ") + name;
  }

  // Makes the record when the heights rise strictly; otherwise logs the refusal and answers
  // false: the import stops there.
  bool Make(const QString& name, const QList<double>& widths, const QList<double>& heights) {
    std::int32_t fault = 0;  // fewer than two points name no point
    if (!core::IsStrictlyIncreasing(heights, fault)) {
      log_ << QString() << QStringLiteral("Les hauteurs de la section ") + name +
                               QStringLiteral(" doivent être croissante.")
           << QStringLiteral("Revoir la section ") + name + QStringLiteral(" (") +
                  QString::number(fault) + QStringLiteral("e point)");
      return false;
    }
    core::NewLibraryObject(ctx_, canvas_);
    canvas_.SetTag("iName", network::IntegerToText(network::kind::kSection));
    canvas_.SetTag("Id", name.toStdString());
    canvas_.SetTag("NbPt", network::IntegerToText(heights.size()));
    for (qsizetype i = 0; i < heights.size(); ++i) {
      const std::string index = network::IntegerToText(i + 1);
      canvas_.SetTag("X" + index, network::DoubleToText(widths[i]));
      canvas_.SetTag("Y" + index, network::DoubleToText(heights[i]));
    }
    log_ << name + kTab + QStringLiteral(": importé");
    return true;
  }

  // Keeps the sections made and writes the log; with the closing lines after a whole file.
  std::int16_t End(const QString& logFile, bool wholeFile) {
    edit_.Commit();
    if (wholeFile) {
      log_ << QString()
           << (count_ < 2 ? QStringLiteral("ok %1 section a été importée.")
                          : QStringLiteral("ok %1 sections ont été importées."))
                  .arg(count_);
    }
    if (!core::WriteTextFile(logFile, log_)) {
      throw core::OmbrevalError(core::kErrPathFileAccess,
                                QStringLiteral("Erreur d'accès au fichier ") + logFile);
    }
    return count_;
  }

 private:
  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  canvas::Transaction edit_;
  QStringList log_;
  std::int16_t count_ = 0;
};

void Open(core::TextLineReader& file, const QString& path) {
  if (!file.open(path)) {
    throw core::OmbrevalError(core::kErrFileNotFound, QStringLiteral("Fichier introuvable"));
  }
}

bool HoldsApostrophe(const QString& line) { return line.contains(QLatin1Char('\'')); }

}  // namespace

bool KindTagValueExists(canvas::Canvas& canvas, const QString& value, const QString& key,
                        std::int16_t kind) {
  const std::string wanted = network::TrimBlanks(value.toStdString());
  const std::string tagKey = key.toStdString();
  for (const canvas::Handle h :
       canvas.FindAllByTag("iName", network::IntegerToText(kind))) {
    const std::optional<std::string_view> tag = canvas.Find(h)->FindTag(tagKey);
    const std::string found = tag ? network::TrimBlanks(*tag) : std::string();
    if (network::SameTextIgnoringCase(found, wanted)) return true;
  }
  return false;
}

std::int16_t ImportSections(core::ProgramContext& ctx, canvas::Canvas& canvas,
                            const QString& sectionFile, const QString& logFile) {
  core::TextLineReader file;
  Open(file, sectionFile);
  SectionImportRun run(ctx, canvas);
  while (!file.atEnd()) {
    std::int16_t position = 0;
    const QString name = core::ReadLineComment(file, position);
    // Value lines hold no apostrophe; a header without a name would make a section nobody can
    // name (and whose empty Id every value line would then match): both are passed over.
    if (position == 0 || name.isEmpty()) continue;
    if (run.Present(name)) continue;
    run.TakeInHand();
    QStringList heightFields;
    QStringList widthFields;
    // A file that ends before both value lines leaves no point: refused like a short section.
    if (!file.atEnd()) core::SplitFields(ctx.ui(), file.readLine(), heightFields);
    if (!file.atEnd()) {
      core::SplitFields(ctx.ui(), file.readLine(), widthFields);
      run.NoteUnequalCounts(name, heightFields.size(), widthFields.size());
    }
    const qsizetype n = std::min(heightFields.size(), widthFields.size());
    QList<double> heights;
    QList<double> widths;
    for (qsizetype i = 0; i < n; ++i) {
      heights << Number(heightFields[i]);
      widths << Number(widthFields[i]);
    }
    if (!run.Make(name, widths, heights)) return run.End(logFile, false);
  }
  return run.End(logFile, true);
}

std::int16_t ImportSectionsFromCurves(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                      const QString& curveFile, const QString& logFile) {
  core::TextLineReader file;
  Open(file, curveFile);
  SectionImportRun run(ctx, canvas);
  QString header;
  while (!file.atEnd() && header.isEmpty()) {
    const QString line = file.readLine();
    if (HoldsApostrophe(line)) header = line;
  }
  while (!header.isEmpty()) {
    std::int16_t position = 0;
    const QString name = core::GetLineComment(core::TrimBlanks(header), position);
    // The points of this section run to the next header or the end of the file.
    QStringList points;
    header.clear();
    while (!file.atEnd()) {
      const QString line = file.readLine();
      if (HoldsApostrophe(line)) {
        header = line;
        break;
      }
      if (!core::TrimBlanks(line).isEmpty()) points << line;
    }
    if (name.isEmpty() || run.Present(name)) continue;
    run.TakeInHand();
    QList<double> widths;
    QList<double> heights;
    for (const QString& point : points) {
      widths << Number(point.mid(0, 10));
      heights << Number(point.mid(10, 10));
    }
    if (!run.Make(name, widths, heights)) return run.End(logFile, false);
  }
  return run.End(logFile, true);
}

}  // namespace ombreval::imports
