#include "mainwindow/StartUp.h"

#include "core/files/PathUtilities.h"
#include "core/settings/GeneralProcedures.h"
#include "network/number_text.h"
#include "platform/grid/TypedNumber.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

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

// The leading number of a settings text ("." its point); nullopt when the text holds none. A
// number too large for a double is the largest double of its sign, so that it is held at the top
// of its range like any other huge value.
std::optional<double> LeadingNumber(const QString& text) {
  const std::optional<double> value = grid::LeadingNumber(text);
  if (!value || std::isfinite(*value)) return value;
  return std::copysign(std::numeric_limits<double>::max(), *value);
}

QString SettingsBaseName(const QString& programName) {
  QString base = programName;
  const qsizetype dot = base.lastIndexOf(u'.');
  if (dot > 0) base = base.left(dot);
  return base;
}

QString Shown(double value) { return QString::fromStdString(network::DoubleToText(value)); }

}  // namespace

SettingReading ReadSettingNumber(const StartUpNumber& setting, const QString& text,
                                 bool atStartUp) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {setting.fallback, false};
  const std::optional<double> number = LeadingNumber(trimmed);
  if (!number) return {setting.fallback, true};
  double value = setting.whole ? network::RoundHalfEven(*number) : *number;
  if (atStartUp) {
    if (value == 0.0 && setting.zeroIsFallback) return {setting.fallback, false};
    value = std::max(value, setting.raisedTo);
  }
  if (value > setting.maximum) {
    return {setting.heldAtMaximum ? setting.maximum : setting.fallback, true};
  }
  if (value < setting.minimum) return {setting.fallback, true};
  if (!setting.allowed.empty() &&
      std::find(setting.allowed.begin(), setting.allowed.end(), value) == setting.allowed.end()) {
    return {setting.fallback, true};  // a code has no nearest neighbour
  }
  return {value, false};
}

double ReadStartUpNumber(const StartUpNumber& setting, const QString& settingsFile,
                         QStringList& corrections) {
  const QString text =
      core::IniRead(setting.section, setting.key, setting.bufferSize, settingsFile).trimmed();
  const SettingReading reading = ReadSettingNumber(setting, text, true);
  if (reading.held) {
    corrections.append(setting.key + QStringLiteral("=") + text + QStringLiteral(" : ") +
                       Shown(reading.value) + QStringLiteral(" retenu"));
  }
  return reading.value;
}

namespace {
// The drawing's coordinates are 32-bit integers: no extent or size beyond them can be drawn.
constexpr double kLargestCoordinate = std::numeric_limits<std::int32_t>::max();
}  // namespace

const StartUpNumber kDrawExtent{kParametres, QStringLiteral("Résolution Maxi"), 80, 1,
                                kLargestCoordinate, 1000, false, true, {}, 1000, true};
const StartUpNumber kToolbarPlace{kParametres, QStringLiteral("Position de la BO"), 10, 1, 8, 4,
                                  true, true, {1, 2, 4, 8}};
const StartUpNumber kLinkThickness{kParametres, QStringLiteral("Epaisseur de trait"), 80, 0,
                                   kLargestCoordinate, 50, true, false};
const StartUpNumber kSymbolSize{kParametres, QStringLiteral("Taille des symboles"), 80, 0,
                                kLargestCoordinate, 120, true, false};
const StartUpNumber kBackColour{kAutres, QStringLiteral("CoBack Ecran"), 20, 0, 16777215,
                                16777215, false, true};

QString SettingsBoxHead(const QString& programName) {
  return QStringLiteral("Valeurs inutilisables dans le fichier ") + SettingsBaseName(programName) +
         QStringLiteral(".ini :");
}

QString EmptySettingsLine() {
  return QStringLiteral("le fichier est vide : valeurs par défaut retenues");
}

QString NoSectionSettingsLine() {
  return QStringLiteral("le fichier ne contient aucune section : valeurs par défaut retenues");
}

QString UnreadableSettingsLine() {
  return QStringLiteral("le fichier ne peut pas être lu : valeurs par défaut retenues");
}

QString SettingsFilePath(const QString& programFolder, const QString& programName) {
  QString base = programName;
  const qsizetype dot = base.lastIndexOf(u'.');
  if (dot > 0) base = base.left(dot);
  return programFolder + QStringLiteral("/") + base + QStringLiteral(".ini");
}

QString MissingSettingsMessage(const QString& settingsFile) {
  return settingsFile + QStringLiteral("\r\n\r\nCe fichier de paramétrage est requis !");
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
    ctx.ui().messageBox(
        QStringLiteral("Attention!\nLe nom du répertoire des symboles est mal défini dans le "
                       "fichier ") +
            SettingsBaseName(programName) + QStringLiteral(".ini"),
        ui::kProgramTitle, ui::MessageIcon::None, ui::MessageButtons::Ok);
    return false;
  }

  // Only values the program cannot work with are held; one box says which and what is taken,
  // and the file is left as the user wrote it. A file that says nothing says so too: every value
  // is then a default, which the user would otherwise not know.
  QStringList corrections;
  {
    QFile file(core::ResolveExistingPath(ini));
    if (!file.open(QIODevice::ReadOnly)) {
      corrections.append(UnreadableSettingsLine());
    } else {
      const QByteArray bytes = file.readAll();
      if (file.error() == QFileDevice::NoError) {
        const platform::IniFile read = platform::IniFile::FromBytes(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (read.blank()) {
          corrections.append(EmptySettingsLine());
        } else if (!read.holdsSection()) {
          corrections.append(NoSectionSettingsLine());
        }
      }
    }
  }
  const auto extent = static_cast<std::int32_t>(ReadStartUpNumber(kDrawExtent, ini, corrections));
  ctx.view.drawExtentX = extent;
  ctx.view.drawExtentY = extent;

  settings.toolbarDockArea =
      static_cast<std::int32_t>(ReadStartUpNumber(kToolbarPlace, ini, corrections));
  ctx.view.curLinkThick = ReadStartUpNumber(kLinkThickness, ini, corrections);
  ctx.view.curSymbolSize = ReadStartUpNumber(kSymbolSize, ini, corrections);
  ctx.view.backgroundColour =
      static_cast<std::uint32_t>(ReadStartUpNumber(kBackColour, ini, corrections));

  if (!corrections.isEmpty()) {
    ctx.ui().messageBox(SettingsBoxHead(programName) + QStringLiteral("\r\n") +
                            corrections.join(QStringLiteral("\r\n")),
                        ui::kProgramTitle, ui::MessageIcon::Exclamation, ui::MessageButtons::Ok);
  }

  ctx.view.pointBufferSize = 10000;
  ctx.calc = core::CalculationSettings{};
  ctx.view.zoomFactor = 1.0;
  ctx.view.symbolScaleFlag = true;
  ctx.view.editModeOption = 6;
  ctx.calibration.xlamu = 1.0;
  return true;
}

QString NetworkFileExtension(const QString& path) {
  const QString file = core::FirstMatchingFile(path);
  if (file.isEmpty()) return QString();
  return QFileInfo(file).suffix();
}

bool IsNetworkFile(const QString& path) {
  return NetworkFileExtension(path).compare(QStringLiteral("MTF"), Qt::CaseInsensitive) == 0;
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
  c.isNetwork = IsNetworkFile(c.path);
  if (fields.size() >= 3) {
    const double v = network::TextToNumber(fields[2].toStdString());
    c.result = RoundedLong(v);
  }
  return c;
}

}  // namespace ombreval::mainwindow
