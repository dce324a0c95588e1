// Start-up of the front end: the settings file beside the program, the drawing settings read from
// it with their defaults and limits, and the network named on the command line.
//
// The settings file "<program folder>/<program name>.ini" ([Paramètres], [Autres], [Co Echelle],
// [Fichiers recents]):
//   [Paramètres] "Fichier Ressource"        the cursor bundle; a bare name lies in the program folder
//                "Répertoire des symboles"  the symbols folder; blank: "Symboles" of the program
//                                           folder; a bare name lies in the program folder
//                "Résolution Maxi"          drawing extent (both ways), rounded, raised to 1000,
//                                           at most 2147483647
//                "Position de la BO"        docking area of the main toolbar band (1, 2, 4, 8);
//                                           0 or missing: 4
//                "Epaisseur de trait"       link thickness, 0 and up; 0 or missing: 50
//                "Taille des symboles"      symbol size, 0 and up; 0 or missing: 120
//                "Facteur d'affichage"      display factor of the background picture
//   [Autres]     "CoBack Ecran"             canvas colour 0x00BBGGRR; blank: 16777215 (white)
//                "FlashScreen"              show the about box at start-up
//                "Zoom Ini", "Zoom Dx", "Zoom Dy"  the view written by "S&auvegarder sous..."
//                "Place Nette"              delete the generated files after a run
//   [Co Echelle] "Nombre de Co", "Co1"...   the colour scale of the capacity map
//   [Fichiers recents] "nbMaxFichiers", "nbFichiers", "1"...  the recent files
#pragma once

#include "core/context/ProgramContext.h"
#include "core/resources/ResourceLibrary.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <vector>

namespace ombreval::mainwindow {

// "<folder>/<program base name>.ini".
QString SettingsFilePath(const QString& programFolder, const QString& programName);

// The box shown, and the program ended, when the settings file is missing.
QString MissingSettingsMessage(const QString& settingsFile);

// A numeric setting of the settings file and the values the program can work with. The ranges
// the preference window shows are guidance for the user, not limits: a value is held only when
// the program cannot work with it (no number, a size below 0, a drawing space beyond the canvas's
// 32-bit coordinates, a colour beyond 24 bits, a docking area that does not exist).
struct StartUpNumber {
  QString section;
  QString key;
  std::int32_t bufferSize;
  double minimum;       // below it the value cannot work
  double maximum;       // above it the value cannot work
  double fallback;      // a missing or blank key; a value that cannot work, unless held at maximum
  bool zeroIsFallback;  // "0" asks for the fallback at start-up
  bool whole;           // rounded to a whole number, halves to even
  std::vector<double> allowed = {};  // when not empty, the only values taken; else the fallback
  // At start-up a smaller value is raised to it, as the program always did.
  double raisedTo = -std::numeric_limits<double>::infinity();
  bool heldAtMaximum = false;  // a value above the maximum is taken at it, not at the fallback
};

// What the program makes of a setting's text. At start-up "0" asks for the fallback where the
// setting says so and a small value is raised (`raisedTo`); the preference window takes the value
// as typed. `held` is true when the text gives no value the program can work with: `value` then
// stands in for it.
struct SettingReading {
  double value = 0.0;
  bool held = false;
};
SettingReading ReadSettingNumber(const StartUpNumber& setting, const QString& text, bool atStartUp);

// The setting read at start-up. A value held appends "<key>=<text> : <value> retenu" to
// `corrections`; a missing or blank key, "0" where it asks for the fallback and a value raised as
// the program always raised it do not.
double ReadStartUpNumber(const StartUpNumber& setting, const QString& settingsFile,
                         QStringList& corrections);

// The numeric settings of start-up: "Résolution Maxi" (1000 when missing, raised to 1000, at most
// 2147483647), "Position de la BO" 1, 2, 4 or 8 (0 or missing: 4), "Epaisseur de trait" and
// "Taille des symboles" 0 and up (0 or missing: 50 and 120), "CoBack Ecran" 0 to 16777215 (white).
extern const StartUpNumber kDrawExtent;
extern const StartUpNumber kToolbarPlace;
extern const StartUpNumber kLinkThickness;
extern const StartUpNumber kSymbolSize;
extern const StartUpNumber kBackColour;

// The head of the one box that lists the values held at start-up, and its lines for a settings
// file that is empty, holds no section or cannot be read (every value then takes its default).
QString SettingsBoxHead(const QString& programName);
QString EmptySettingsLine();
QString NoSectionSettingsLine();
QString UnreadableSettingsLine();

struct StartUpSettings {
  std::int32_t toolbarDockArea = 4;  // "Position de la BO"
};

// Reads the settings file into the context (symbols folder, resource bundle, drawing extent,
// symbol size, link thickness, canvas colour and the start-up values of the calculation, zoom and
// calibration) and loads the cursor bundle. False, after the box naming the settings file, when
// the symbols folder does not exist: nothing else is read then. Numbers out of their range are
// taken at its nearest bound and listed in one box "Valeurs hors limites dans le fichier
// <program>.ini :"; the file is left as it is.
bool ParametrageApplicatif(core::ProgramContext& ctx, resources::CResDll& resourceDll,
                           StartUpSettings& settings, const QString& programName);

// The extension of the existing file the path names (found without regard to case): the text
// after the last dot of its name, as the file dialogs read it, so that a network named
// "Tilleuls.v1.mtf" is a network file; empty when no file matches.
QString NetworkFileExtension(const QString& path);
bool IsNetworkFile(const QString& path);

// The network named on the command line. The arguments are its fields (the shell has split them,
// a quoted field keeping its blanks): 1 the network file (a bare name is taken in the current
// folder), 2 a window state, 3 a number. No argument, or only blank ones, is a blank line.
struct CommandLineNetwork {
  bool blank = true;
  QString path;      // field 1, completed with the current folder when it names no folder
  bool isNetwork = false;  // an existing file whose extension reads "MTF"
  int result = 0;    // field 3 as an integer (0 when missing or not a number)
};
CommandLineNetwork ReadCommandLine(const QStringList& commandLine, const QString& currentFolder);

}  // namespace ombreval::mainwindow
