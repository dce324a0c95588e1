#include "model/ModelMark.h"

#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "core/text/TextLine.h"
#include "model/GenModele.h"
#include "model/ModelWriters.h"
#include "platform/ui/UserInterface.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ombreval::model {

namespace {

// The catchments' node numbers, which every generation writes into the drawing: kept before the
// generation made aside and put back after it, so that looking at results changes nothing.
class NodeNumbersKept {
 public:
  explicit NodeNumbersKept(canvas::Canvas& canvas) : canvas_(canvas) {
    for (const canvas::Handle h : canvas.FindAllByTag("iName", "1")) {
      const std::optional<std::string_view> value = canvas.Find(h)->FindTag("sNodAm");
      kept_.emplace_back(h, value ? std::optional<std::string>(std::string(*value)) : std::nullopt);
    }
  }
  ~NodeNumbersKept() {
    const canvas::Handle current = canvas_.CurrentObject();
    const canvas::Adjustment asItWas(canvas_);
    for (const auto& [h, value] : kept_) {
      if (!canvas_.Exists(h)) continue;
      canvas_.SetCurrentObject(h);
      if (value) {
        canvas_.SetTag("sNodAm", *value);
      } else {
        canvas_.RemoveTag("sNodAm");
      }
    }
    if (canvas_.Exists(current)) canvas_.SetCurrentObject(current);
  }
  NodeNumbersKept(const NodeNumbersKept&) = delete;
  NodeNumbersKept& operator=(const NodeNumbersKept&) = delete;

 private:
  canvas::Canvas& canvas_;
  std::vector<std::pair<canvas::Handle, std::optional<std::string>>> kept_;
};

// A mark as the mark file holds it: 64 hexadecimal digits.
bool IsMark(const QString& text) {
  if (text.size() != 64) return false;
  for (const QChar c : text) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  }
  return true;
}

}  // namespace

QString ModelMark(const QString& folder, const QString& modelName) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (const char* extension : kModelExtensions) {
    hash.addData(QByteArray(extension));
    QFile file(folder + QLatin1Char('/') + modelName + QString::fromLatin1(extension));
    if (!file.exists()) {
      hash.addData(QByteArrayLiteral(":-\n"));
      continue;
    }
    if (!file.open(QIODevice::ReadOnly)) return {};
    hash.addData(QByteArrayLiteral(":") + QByteArray::number(file.size()) +
                 QByteArrayLiteral("\n"));
    if (!hash.addData(&file)) return {};
  }
  return QString::fromLatin1(hash.result().toHex());
}

bool WriteModelMark(const QString& folder, const QString& modelName, QString& cause) {
  const QString mark = ModelMark(folder, modelName);
  if (mark.isEmpty()) {
    cause = QStringLiteral("fichiers du modèle illisibles");
    return false;
  }
  return core::WriteRunFile(folder + QLatin1Char('/') + modelName + kModelMarkExtension, {mark},
                            &cause);
}

QString RunFolderModelMark(const QString& runFolder, const QString& modelName) {
  const QString path =
      core::ResolveExistingPath(runFolder + QLatin1Char('/') + modelName + kModelMarkExtension);
  if (path.isEmpty()) return {};
  QFile file(path);
  // A mark is one short line: anything longer is no mark file of ours.
  if (!file.open(QIODevice::ReadOnly) || file.size() > 256) return {};
  const QString mark = QString::fromLatin1(file.readAll()).trimmed();
  return IsMark(mark) ? mark : QString();
}

QString DrawingModelMark(canvas::Canvas& canvas, core::ProgramContext& ctx,
                         const QString& modelName) {
  const QString own = ctx.OwnWorkFolder();
  if (own.isEmpty()) return {};
  const QString folder = own + QStringLiteral("/modele-du-dessin");
  QDir(folder).removeRecursively();
  if (!QDir().mkpath(folder)) return {};
  ui::UnattendedUserInterface silent;
  struct Restore {
    core::ProgramContext& ctx;
    ui::UserInterface& ui;
    core::CalculationSettings calc;
    core::PendingError error;
    ~Restore() {
      ctx.setUi(ui);
      ctx.calc = calc;
      ctx.error = error;
    }
  } restore{ctx, ctx.ui(), ctx.calc, ctx.error};
  ctx.setUi(silent);
  QString mark;
  {
    const NodeNumbersKept kept(canvas);
    // 8: every file of the model written and put in place (GenModele.h).
    if (GenModele(canvas, ctx, silent, folder, modelName) == 8) {
      mark = RunFolderModelMark(folder, core::TrimBlanks(modelName));
    }
  }
  QDir(folder).removeRecursively();
  return mark;
}

ResultsDrawing WhoseResults(canvas::Canvas& canvas, core::ProgramContext& ctx,
                            const QString& runFolder, const QString& modelName) {
  const QString kept = RunFolderModelMark(runFolder, modelName);
  if (kept.isEmpty()) return ResultsDrawing::Unknown;
  return DrawingModelMark(canvas, ctx, modelName) == kept ? ResultsDrawing::ThisOne
                                                          : ResultsDrawing::Another;
}

QString ResultsOfAnotherDrawingMessage(const QString& scenario, const QString& runFolder) {
  return QStringLiteral("Les résultats du scénario ") + scenario +
         QStringLiteral(" ne sont pas ceux du dessin affiché : ils viennent d'un modèle généré "
                        "d'un autre dessin (une autre fenêtre, un autre poste) ou de ce dessin "
                        "avant ses dernières modifications, dans\n") +
         runFolder +
         QStringLiteral("\n\nPour les résultats de ce dessin, relancez 'Scénario/Génération du "
                        "modèle + Exécution'.");
}

QString ResultsOfAnUnknownDrawingMessage(const QString& scenario, const QString& runFolder) {
  return QStringLiteral("Les résultats du scénario ") + scenario +
         QStringLiteral(" ne disent pas de quel dessin ils viennent (calcul d'une version "
                        "antérieure du programme), dans\n") +
         runFolder +
         QStringLiteral("\n\nIls peuvent ne pas être ceux du dessin affiché : relancez "
                        "'Scénario/Génération du modèle + Exécution' pour les résultats de ce "
                        "dessin.");
}

}  // namespace ombreval::model
