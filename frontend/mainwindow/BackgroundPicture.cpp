#include "mainwindow/BackgroundPicture.h"

#include "canvas/drawing_file.h"
#include "canvasview/PictureExport.h"
#include "core/settings/GeneralProcedures.h"
#include "core/view/CanvasViewProcedures.h"
#include "network/number_text.h"
#include "platform/grid/TypedNumber.h"
#include "platform/ui/UserInterface.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <exception>
#include <filesystem>

namespace ombreval::mainwindow {
namespace {

const QString kSection = QStringLiteral("Paramètres");
const QString kFactorKey = QStringLiteral("Facteur d'affichage");
const QString kDefaultFilter = QStringLiteral("*.emf");
const QString kAllFiles = QStringLiteral("*.*");

// One pixel of the picture covers one twip, the window unit, at zoom 1.
constexpr double kUnitsPerPixel = canvasview::kTwipsPerPixel;

double Number(const QString& text) { return network::TextToNumber(text.toStdString()); }

QString AddBackslash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

const QStringList& BackgroundExtensions() {
  // The raster formats Qt reads (TIFF through Debian's image-format plugins), the Windows
  // metafiles (read through libwmf and libemf2svg), PNG and SVG.
  static const QStringList extensions{QStringLiteral("bmp"), QStringLiteral("jpg"),
                                      QStringLiteral("tif"), QStringLiteral("gif"),
                                      QStringLiteral("wmf"), QStringLiteral("emf"),
                                      QStringLiteral("png"), QStringLiteral("svg")};
  return extensions;
}

void ImpfileForm::Load() {
  folder_ = ctx_.workingFolder.trimmed().isEmpty() ? QDir::currentPath() : ctx_.workingFolder;
  fileName_.clear();
  const QString last = ctx_.handOver.path.trimmed();
  const QFileInfo lastFile(last);
  if (!last.isEmpty() && lastFile.isFile()) {
    folder_ = lastFile.absolutePath();
    fileName_ = lastFile.fileName();
  }
  folder_ = QDir::cleanPath(folder_);

  placements_ = {QStringLiteral("1. Coin supérieur gauche"), QStringLiteral("2. Centrage au milieu")};
  const int mode = ctx_.view.backgroundMode;
  placement_ = placements_.at(mode == 1 ? 0 : 1);

  filters_.clear();
  for (const QString& extension : BackgroundExtensions()) {
    filters_ << QStringLiteral("*.") + extension;
  }
  filters_ << kAllFiles;
  // The filter chosen last comes back through the hand-over value that other windows use for
  // their own results (a selection file, for instance): only a filter of the list is taken.
  const QString lastFilter = ctx_.handOver.status.trimmed();
  filter_ = filters_.contains(lastFilter, Qt::CaseInsensitive) ? lastFilter : kDefaultFilter;

  RefreshFileList();
  factorBox_ = QString::fromStdString(network::DoubleToText(ctx_.view.displayFactor));
}

std::vector<ImpfileForm::FolderEntry> ImpfileForm::FolderEntries() const {
  std::vector<FolderEntry> entries;
  const QString absolute = QDir(folder_).absolutePath();
  const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  entries.push_back({QStringLiteral("/"), QStringLiteral("/"), 0});
  QString path;
  for (const QString& part : parts) {
    path += QLatin1Char('/') + part;
    entries.push_back({part, path, static_cast<int>(entries.size())});
  }
  const int depth = static_cast<int>(entries.size());
  const QStringList subfolders = QDir(absolute).entryList(
      QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& sub : subfolders) {
    entries.push_back({sub, AddBackslash(absolute) + sub, depth});
  }
  return entries;
}

void ImpfileForm::SetFolder(const QString& folder) {
  const QDir dir(folder);
  // A folder that cannot be read leaves the list where it was, without a message.
  if (folder.trimmed().isEmpty() || !dir.exists() || !dir.isReadable()) return;
  folder_ = QDir::cleanPath(dir.absolutePath());
  RefreshFileList();
}

void ImpfileForm::SetFilter(const QString& filter) {
  filter_ = filter.trimmed();
  RefreshFileList();
}

void ImpfileForm::RefreshFileList() {
  QDir dir(folder_);
  // File patterns match without regard to letter case, as on the platform the plans come from.
  dir.setNameFilters({filter_ == kAllFiles ? QStringLiteral("*") : filter_});
  dir.setFilter(QDir::Files);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  files_ = dir.entryList();
  fileIndex_ = -1;
  if (files_.isEmpty()) {
    pathBox_.clear();
    return;
  }
  ClickFile(p_getFile1LstIdx(fileName_));
}

void ImpfileForm::ClickFile(int index) {
  if (index < 0 || index >= files_.size()) return;
  fileIndex_ = index;
  pathBox_ = AddBackslash(folder_) + files_.at(index);
}

std::int16_t ImpfileForm::p_getFile1LstIdx(const QString& name) const {
  const QString wanted = name.trimmed();
  if (wanted.isEmpty()) return 0;
  for (int i = 0; i < files_.size() && i < 32767; ++i) {
    if (files_.at(i).compare(wanted, Qt::CaseInsensitive) == 0) return static_cast<std::int16_t>(i);
  }
  return 0;
}

bool ImpfileForm::Open() {
  const QFileInfo chosen(pathBox_.trimmed());
  // The format is named by the last extension: "Ville.2020.jpg" is a JPEG picture.
  const QString extension = chosen.suffix().toLower();
  if (!BackgroundExtensions().contains(extension)) {
    ctx_.ui().information(QStringLiteral("Format non supporté comme fond de plan !"),
                          QStringLiteral("fichier image : ") + chosen.fileName());
    return false;
  }
  ctx_.handOver.status = filter_;
  const int mode = static_cast<int>(Number(placement_.left(1)));
  ctx_.view.backgroundMode = static_cast<std::int16_t>(mode == 1 ? 1 : 2);
  ctx_.view.displayFactor = grid::TypedNumber(factorBox_);  // typed by the user: "1,5" is 1.5
  ctx_.handOver.path = pathBox_.trimmed();
  return true;
}

void ImpfileForm::Cancel() { ctx_.handOver.path.clear(); }

QString pFileImportExt(core::ProgramContext& ctx, canvasview::CanvasView& view,
                       const ImpfileDialog& dialog) {
  // The factor of the plan shown now: a cancel or a failure leaves it, so that the zoom on the
  // network still knows whether a plan lies behind it.
  const double shownFactor = ctx.view.displayFactor;
  QString path;
  try {
    ctx.view.displayFactor = Number(core::IniRead(kSection, kFactorKey, 10, ctx.settingsFile));
    {
      ImpfileForm form(ctx);
      form.Load();
      if (dialog) dialog(form);
    }
    path = ctx.handOver.path;
    if (path.isEmpty()) {
      ctx.view.displayFactor = shownFactor;
      return QString();
    }
    double factor = ctx.view.displayFactor;
    if (std::fabs(factor) < 1e-6) factor = 1.0;

    canvas::PicturePtr picture;
    QSizeF size;
    try {
      picture = canvas::LoadPictureFile(std::filesystem::path(path.toStdString()));
    } catch (const std::exception&) {
      picture.reset();
    }
    if (!picture || !canvasview::PictureNaturalSize(*picture, size)) {
      ctx.view.displayFactor = shownFactor;
      ctx.ui().exclamation(QStringLiteral("Impossible de charger l'image ") + path);
      return kBackgroundError;
    }
    ctx.view.displayFactor = factor;

    // The plan is laid on the drawing's own frame (its origin and its area's extent), not on the
    // canvas's place in the window, which moves with the toolbar: a plan chosen again in another
    // session lies under the network where it lay before.
    const double width = size.width() * kUnitsPerPixel;
    const double height = size.height() * kUnitsPerPixel;
    double left = 0.0;
    double top = 0.0;
    if (ctx.view.backgroundMode != 1) {
      left = (ctx.view.drawExtentX - width) / 2;
      top = (ctx.view.drawExtentY - height) / 2;
    }
    const canvas::Rect rect{static_cast<std::int32_t>(std::lround(left)),
                            static_cast<std::int32_t>(std::lround(top)),
                            static_cast<std::int32_t>(std::lround(left + width)),
                            static_cast<std::int32_t>(std::lround(top + height))};
    view.Update([&](canvasview::ViewSettings& s) {
      s.background = picture;
      s.backgroundRect = rect;
    });
    // A negative factor places the view as its magnitude does. The view is placed on the drawing
    // area as it lies in the window; the plan lies on the drawing's frame: the view follows it.
    view::DisplayZoomToutBkGround(ctx, view, std::fabs(factor));
    view.Update([](canvasview::ViewSettings& s) {
      if (s.clientSize.x <= 0 || s.clientSize.y <= 0) return;
      s.viewOrigin.x -= s.clientOrigin.x * s.viewSize.x / s.clientSize.x;
      s.viewOrigin.y -= s.clientOrigin.y * s.viewSize.y / s.clientSize.y;
    });
    core::IniWrite(kSection, kFactorKey, factor, ctx.settingsFile);
    return path;
  } catch (const std::exception&) {
    ctx.view.displayFactor = shownFactor;
    return kBackgroundError;
  }
}

void RegisterBackgroundCommand(NetworkDocument& document, ImpfileDialog dialog) {
  document.AddCommand("MnuFi_Import_Fond", [&document, dialog = std::move(dialog)] {
    const QString path = pFileImportExt(document.Context(), document.View(), dialog);
    if (path.trimmed().isEmpty() || path == kBackgroundError) return;
    document.Status(QStringLiteral("Image de fond d'ecran : ") + path);
  });
}

}  // namespace ombreval::mainwindow
