#include "core/drawing/DrawingFiles.h"

#include <QByteArray>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>
#include <string>

#include "canvas/drawing_file.h"
#include "canvasview/PictureExport.h"
#include "core/drawing/DrawingExport.h"
#include "core/files/FileDialogs.h"
#include "core/files/PathUtilities.h"
#include "core/text/TextLine.h"
#include "network/number_text.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UserInterface.h"

namespace ombreval::drawing {

namespace {

QString DrawingMimeType() {
  return QString::fromUtf8(canvas::kDrawingMimeType.data(),
                           static_cast<qsizetype>(canvas::kDrawingMimeType.size()));
}

// Every shown object of the content, framed on their bounds.
QImage PictureOf(const canvas::Canvas& objects) {
  return canvasview::RenderImage(objects, canvasview::DrawingBounds(objects, 0), {});
}

// The nearest integer of the type, held at the end of its range when beyond it; `held` is set
// then, and for a text that holds no number (which reads as 0). A blank text is 0 unsaid.
template <typename T>
T HeldNearest(const QString& text, bool& held) {
  static const QRegularExpression kLeadingNumber(QStringLiteral("^\\s*[+-]?\\.?\\d"));
  if (!core::TrimBlanks(text).isEmpty() && !kLeadingNumber.match(text).hasMatch()) held = true;
  const double r = network::RoundHalfEven(network::TextToNumber(text.toStdString()));
  if (r < std::numeric_limits<T>::min()) {
    held = true;
    return std::numeric_limits<T>::min();
  }
  if (r > std::numeric_limits<T>::max()) {
    held = true;
    return std::numeric_limits<T>::max();
  }
  return static_cast<T>(r);
}

}  // namespace

bool SaveDrawing(core::ProgramContext& ctx, const canvas::Canvas& canvas, QString& fileName,
                 const std::function<bool(const QString&)>& mayOverwrite) {
  if (canvas.ObjectCount() == 0) return false;
  if (fileName.trimmed().isEmpty()) fileName = ctx.networkFile;
  fileName = core::ShowSaveFileDialog(ctx, QStringLiteral("Sauvegarder le dessin en fichier"),
                                      QStringLiteral("Fichier Mtf|*.mtf|Autre fichier|*.*"),
                                      QStringLiteral("Mtf"), fileName);
  if (fileName.trimmed().isEmpty()) return false;
  // A picture's name (plan.bmp) asks for a picture, which the export draws: the network written
  // under it would be a file holding another format than its extension says.
  canvasview::PictureFormat picture{};
  if (canvasview::PictureFormatOfPath(fileName.trimmed(), picture) ||
      QFileInfo(fileName.trimmed()).suffix().compare(QLatin1String("ico"), Qt::CaseInsensitive) == 0) {
    ctx.ui().information(QStringLiteral("Erreur de sauvegarde : ") + fileName.trimmed() +
                         QStringLiteral(" est un nom d'image : le réseau n'y est pas écrit.\r"
                                        "Un réseau se sauvegarde en fichier .mtf ; le dessin "
                                        "s'exporte en image par \"Exporter\" du menu "
                                        "\"Fichier\"."));
    return false;
  }
  ctx.workingFolder = core::GetDirPart(fileName);
  if (mayOverwrite && !mayOverwrite(fileName)) return false;
  if (!MayReplace(ctx, fileName)) return false;
  try {
    canvas::WriteDrawingFile(canvas, std::filesystem::path(fileName.toStdString()));
    return true;
  } catch (const std::exception& failure) {
    // The writer's message says it is a save that failed and names the file; the box gives the
    // file and the cause after its own head.
    QString why = QString::fromUtf8(failure.what());
    const QString writers = QStringLiteral("Erreur de sauvegarde de ");
    if (why.startsWith(writers)) why = why.mid(writers.size());
    ctx.ui().information(QStringLiteral("Erreur de sauvegarde : ") + why);
    return false;
  }
}

bool MayReplace(core::ProgramContext& ctx, const QString& fileName) {
  if (!canvas::IsWriteProtected(std::filesystem::path(fileName.trimmed().toStdString()))) {
    return true;
  }
  return ctx.ui().askYesNoDefaultNo(QStringLiteral("Le fichier ") + fileName.trimmed() +
                                        QStringLiteral(" est protégé en écriture.\r"
                                                       "Voulez-vous le remplacer ?"),
                                    QStringLiteral("Confirmation"), ui::MessageIcon::Question) ==
         ui::MessageAnswer::Yes;
}

QString ExportDrawing(core::ProgramContext& ctx, const canvas::Canvas& canvas) {
  if (canvas.ObjectCount() == 0) return QString();
  const QString name = ShowPictureSaveDialog(ctx);
  if (name.isEmpty()) return QString();
  canvasview::PictureFormat format{};
  QString error;
  if (!PictureFormatOfName(name, SaveFormat::EnhancedMetafile, format, error)) {
    throw core::OmbrevalError(core::kErrPathFileAccess, error);
  }
  const canvas::Rect& a = canvas.Page().area;
  const canvasview::RectF page{static_cast<double>(a.left), static_cast<double>(a.top),
                               static_cast<double>(a.right), static_cast<double>(a.bottom)};
  if (!canvasview::ExportPicture(canvas, page, name, format, {}, error)) {
    throw core::OmbrevalError(core::kErrPathFileAccess, error);
  }
  return name;
}

void CopyElements(core::ProgramContext& ctx, canvas::Canvas& canvas) {
  std::int32_t copied = 0;
  try {
    if (canvas.SelectedCount() > 0) {
      canvas.SetCurrentObject(canvas::kSelection);
      const std::string payload = canvas::SerializeDrawing(canvas, canvas::DrawingScope::Selection);
      canvas::Canvas objects;
      objects.ReplaceWith(canvas::ParseDrawing(payload));
      copied = static_cast<std::int32_t>(objects.ObjectCount());
      ctx.ui().setClipboardData(DrawingMimeType(), QByteArray::fromStdString(payload),
                                PictureOf(objects));
    } else {
      copied = CopyResoToClipboard(ctx, canvas);
    }
  } catch (const std::exception&) {
    // The copy is the user's convenience: a failure leaves the count as it stands.
  }
  if (copied == 0) ctx.ui().plain(QStringLiteral("Aucun Obj n'est copié !"));
  ctx.ui().showStatus(QStringLiteral(" ok %1 elm ont été copiés et prêts à être collés...")
                          .arg(copied));
}

void PasteElements(core::ProgramContext& ctx, canvas::Canvas& canvas) {
  ui::UserInterface& port = ctx.ui();
  if (port.clipboardEmpty()) {
    port.plain(QStringLiteral("Le presse-papier est vide !"));
    return;
  }
  const QByteArray payload = port.clipboardData(DrawingMimeType());
  bool pasted = false;
  if (!payload.isEmpty()) {
    try {
      canvas::Transaction edit(canvas, "Coller");
      canvas::PasteDrawing(canvas, std::string_view(payload.constData(),
                                                    static_cast<std::size_t>(payload.size())));
      edit.Commit();
      pasted = true;
    } catch (const canvas::CanvasError&) {
      // Ours in name only: the reader refused it, and the edit put the drawing back.
    }
  }
  if (!pasted) {
    port.plain(QStringLiteral("Le contenu du presse-papier n'est pas au format xpr!"));
  }
  // The pasted objects are the selection; the selection tool keeps them so.
  canvas.SetTool(11);
}

std::int32_t ChooseColour(core::ProgramContext& ctx) {
  try {
    const std::optional<std::uint32_t> chosen = ctx.ui().chooseColour(ctx.attributes.colour);
    if (chosen) ctx.attributes.colour = *chosen;
    return static_cast<std::int32_t>(ctx.attributes.colour);
  } catch (const std::exception&) {
    return -1;
  }
}

std::int32_t ReadColourScale(const QString& settingsFile, std::vector<std::int32_t>& colours,
                             std::vector<std::int16_t>& levels, QString* held) {
  colours.assign(1, 0);
  levels.assign(1, 0);
  if (held) held->clear();
  const QString path = core::ResolveExistingPath(settingsFile);
  const platform::IniFile settings =
      platform::IniFile::Load(path.isEmpty() ? settingsFile.toStdString() : path.toStdString());
  // Values are read with room for 30 characters, as the settings always were.
  const auto read = [&settings](const std::string& key) {
    const std::optional<std::string> value = settings.value("Co Echelle", key);
    return value ? QString::fromUtf8(value->data(), static_cast<qsizetype>(value->size())).left(29)
                 : QString();
  };
  // The first entry held is named with what was taken in its place.
  const auto note = [held](const std::string& key, const QString& value, const QString& taken) {
    if (held && held->isEmpty())
      *held = QString::fromStdString(key) + QStringLiteral("=") + value + QStringLiteral(" : ") +
              taken + QStringLiteral(" retenu");
  };
  const QString count = core::TrimBlanks(read("Nombre de Co"));
  bool countHeld = false;
  const std::int32_t n = HeldNearest<std::int32_t>(count, countHeld);
  if (countHeld) note("Nombre de Co", count, QString::number(n));
  // Levels are 16-bit: a scale never holds more colours than that.
  const std::int32_t last = std::min<std::int32_t>(n, std::numeric_limits<std::int16_t>::max());
  for (std::int32_t i = 1; i <= last; ++i) {
    const std::string key = "Co" + std::to_string(i);
    const QString value = core::TrimBlanks(read(key));
    if (value.isEmpty()) continue;
    const QStringList fields = value.split(QLatin1Char(','));
    const auto size = static_cast<std::size_t>(i) + 1;
    colours.resize(size, 0);
    levels.resize(size, 0);
    bool entryHeld = false;
    colours.back() = HeldNearest<std::int32_t>(fields.value(0), entryHeld);
    levels.back() =
        fields.size() > 1 ? HeldNearest<std::int16_t>(fields.value(1), entryHeld) : std::int16_t{0};
    if (entryHeld)
      note(key, value, QString::number(colours.back()) + QStringLiteral(",") +
                           QString::number(levels.back()));
  }
  return n;
}

void DrawShapeFromPoints(core::ProgramContext& ctx, canvas::Canvas& canvas,
                         std::span<const canvas::Point> points, std::int16_t kind, bool finish) {
  const core::DrawingAttributes& a = ctx.attributes;
  try {
    canvas.SetCurrentObject(canvas::kTemplate);
    canvas.SetFillStyle(a.fillStyle);
    canvas.SetLineStyle(a.lineStyle);
    canvas.SetFillColour(a.colour);
    canvas.SetLineWidth(-a.lineWidth);  // negative: drawing units
    canvas.SetLineColour(a.lineColour);
  } catch (const std::exception&) {
    // The shape is drawn with the template as it stands.
  }
  const std::size_t n = points.size();
  canvas::ObjectType type = canvas::ObjectType::Line;
  switch (kind) {
    case 1:
      type = canvas::ObjectType::Line;
      break;
    case 2:
      type = canvas::ObjectType::Rectangle;
      break;
    case 3:
      type = canvas::ObjectType::Ellipse;
      break;
    case 4:
      type = canvas::ObjectType::Polygon;
      break;
    case 5:
      type = canvas::ObjectType::Polyline;
      break;
    case 6:
    case 7:
      type = canvas::ObjectType::Arc;
      break;
    default:
      return;
  }
  const bool enough = kind <= 4 ? n >= 1 : kind == 5 ? n >= 2 : n == 4;
  if (!enough) return;
  try {
    canvas::Transaction edit(canvas, "Dessin");
    canvas::Rect box{std::numeric_limits<std::int32_t>::max(),
                     std::numeric_limits<std::int32_t>::max(),
                     std::numeric_limits<std::int32_t>::min(),
                     std::numeric_limits<std::int32_t>::min()};
    for (const canvas::Point& p : points) {
      box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
             std::max(box.bottom, p.y)};
    }
    canvas.AddPrimitive(type, box);
    // An arc spans the box of its four points and runs between the directions of the first two,
    // which it reads from its first two points: the four are kept so that the box stays theirs.
    canvas.SetPoints(std::vector<canvas::Point>(points.begin(), points.end()));
    if (finish) canvas.SetFinish(2);
    edit.Commit();
  } catch (const std::exception&) {
    // Drawing a shape never stops its caller.
  }
}

}  // namespace ombreval::drawing
