#include "mainwindow/StartUp.h"

#include "core/files/PathUtilities.h"
#include "core/settings/GeneralProcedures.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <QDir>

#include <cmath>
#include <limits>

namespace ombreval::mainwindow {
namespace {

const QString kParametres = QStringLiteral("Paramètres");
const QString kAutres = QStringLiteral("Autres");

bool HoldsSeparator(const QString& path) {
  return path.contains(u'\\') || path.contains(u'/');
}

// A value rounded to a whole number (halves to even) and held within the 32-bit range.
std::int32_t RoundedLong(double value) {
  const double r = network::RoundHalfEven(value);
  if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

}  // namespace

QString SettingsFilePath(const QString& programFolder, const QString& programName) {
  QString base = programName;
  const qsizetype dot = base.lastIndexOf(u'.');
  if (dot > 0) base = base.left(dot);
  return programFolder + QStringLiteral("/") + base + QStringLiteral(".ini");
}

QString MissingSettingsMessage(const QString& settingsFile) {
  return settingsFile + QStringLiteral("\r\n\r\nCe fichier de paramétrage est requis !");
}

double SettingNumber(const QString& section, const QString& key, std::int32_t bufferSize,
                     const QString& settingsFile) {
  return network::TextToNumber(
      core::IniRead(section, key, bufferSize, settingsFile).toStdString());
}

bool ParametrageApplicatif(core::ProgramContext& ctx, resources::CResDll& resourceDll,
                           StartUpSettings& settings, const QString& programName) {
  const QString& ini = ctx.settingsFile;

  // No Windows folder here; numbers are converted in the C locale, so the user's decimal
  // separator is neither read nor changed.
  ctx.windowsDir.clear();

  QString resource = core::IniRead(kParametres, QStringLiteral("Fichier Ressource"), 80, ini);
  if (!resource.isEmpty() && !HoldsSeparator(resource))
    resource = ctx.programFolder + QStringLiteral("/") + resource;
  ctx.resourceBundle = core::NormalizeSeparators(resource);
  if (!ctx.resourceBundle.isEmpty()) resourceDll.SetDllName(ctx.resourceBundle);

  ctx.symbolsFolder = core::SymbolsFolderSetting(ini, ctx.programFolder);
  if (!core::FolderExists(ctx.symbolsFolder)) {
    QString base = programName;
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot > 0) base = base.left(dot);
    ctx.ui().messageBox(
        QStringLiteral("Attention!\nLe nom du répertoire des symboles est mal défini dans le "
                       "fichier ") +
            base + QStringLiteral(".ini"),
        ui::kProgramTitle, ui::MessageIcon::None, ui::MessageButtons::Ok);
    return false;
  }

  std::int32_t extent =
      RoundedLong(SettingNumber(kParametres, QStringLiteral("Résolution Maxi"), 80, ini));
  if (extent < 1000) extent = 1000;
  ctx.view.drawExtentX = extent;
  ctx.view.drawExtentY = extent;

  settings.toolbarDockArea =
      RoundedLong(SettingNumber(kParametres, QStringLiteral("Position de la BO"), 10, ini));
  if (settings.toolbarDockArea == 0) settings.toolbarDockArea = 4;

  ctx.view.curLinkThick = SettingNumber(kParametres, QStringLiteral("Epaisseur de trait"), 80, ini);
  if (ctx.view.curLinkThick == 0.0) ctx.view.curLinkThick = 50.0;
  ctx.view.curSymbolSize =
      SettingNumber(kParametres, QStringLiteral("Taille des symboles"), 80, ini);
  if (ctx.view.curSymbolSize == 0.0) ctx.view.curSymbolSize = 120.0;

  const QString back = core::IniRead(kAutres, QStringLiteral("CoBack Ecran"), 20, ini).trimmed();
  ctx.view.backgroundColour =
      back.isEmpty() ? 16777215u
                     : static_cast<std::uint32_t>(RoundedLong(network::TextToNumber(
                           back.toStdString())));

  ctx.view.pointBufferSize = 10000;
  ctx.calc = core::CalculationSettings{};
  ctx.view.zoomFactor = 1.0;
  ctx.view.symbolScaleFlag = true;
  ctx.view.editModeOption = 6;
  ctx.calibration.xlamu = 1.0;
  return true;
}

CommandLineNetwork ReadCommandLine(const QStringList& commandLine, const QString& currentFolder) {
  CommandLineNetwork c;
  QStringList fields;
  for (const QString& a : commandLine) fields.append(a.trimmed());
  while (!fields.isEmpty() && fields.last().isEmpty()) fields.removeLast();
  if (fields.isEmpty() || fields.join(QString()).isEmpty()) return c;
  c.blank = false;

  c.path = core::NormalizeSeparators(fields[0]);
  // A name without a folder, or with a folder relative to the current one, is taken in the
  // current folder; the network keeps a full path, so that its working folder does not depend
  // on where the program was started from.
  if (!QDir::isAbsolutePath(c.path)) c.path = currentFolder + QStringLiteral("/") + c.path;
  c.isNetwork = core::GetExtension(c.path).toUpper() == QStringLiteral("MTF");
  if (fields.size() >= 3) {
    const double v = network::TextToNumber(fields[2].toStdString());
    c.result = RoundedLong(v);
  }
  return c;
}

}  // namespace ombreval::mainwindow
