// Start-up of the front end: the settings file beside the program, the drawing settings read from
// it with their defaults and limits, and the network named on the command line.
//
// The settings file "<program folder>/<program name>.ini" ([Paramètres], [Autres], [Co Echelle],
// [Fichiers recents]):
//   [Paramètres] "Fichier Ressource"        the cursor bundle; a bare name lies in the program folder
//                "Répertoire des symboles"  the symbols folder; blank: "Symboles" of the program
//                                           folder; a bare name lies in the program folder
//                "Résolution Maxi"          drawing extent (both ways), rounded, 1000 to 10^8
//                "Position de la BO"        docking area of the main toolbar band (1, 2, 4, 8);
//                                           0 or missing: 4
//                "Epaisseur de trait"       link thickness, 20 to 150; 0 or missing: 50
//                "Taille des symboles"      symbol size, 20 to 400; 0 or missing: 120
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
#include <vector>

namespace ombreval::mainwindow {

// "<folder>/<program base name>.ini".
QString SettingsFilePath(const QString& programFolder, const QString& programName);

// The box shown, and the program ended, when the settings file is missing.
QString MissingSettingsMessage(const QString& settingsFile);

// A numeric setting read at start-up and the range within which the program can use it.
struct StartUpNumber {
  QString section;
  QString key;
  std::int32_t bufferSize;
  double minimum;
  double maximum;
  double fallback;      // a missing or blank key, or a text that holds no number
  bool zeroIsFallback;  // "0" asks for the fallback
  bool whole;           // rounded to a whole number, halves to even
  std::vector<double> allowed = {};  // when not empty, the only values taken; else the fallback
};

// The leading number of the setting's text held within its range. A value taken other than the
// file gives it (out of range, not a number, not an allowed one) appends "<key>=<text> : <value>
// retenu" to `corrections`; a missing or blank key, and "0" where it asks for the fallback, do not.
double ReadStartUpNumber(const StartUpNumber& setting, const QString& settingsFile,
                         QStringList& corrections);

// The numeric settings of start-up: "Résolution Maxi" 1000 to 100 000 000 (1000 when missing),
// "Position de la BO" 1, 2, 4 or 8 (4), "Epaisseur de trait" 20 to 150 (50), "Taille des
// symboles" 20 to 400 (120), "CoBack Ecran" 0 to 16777215 (white).
extern const StartUpNumber kDrawExtent;
extern const StartUpNumber kToolbarPlace;
extern const StartUpNumber kLinkThickness;
extern const StartUpNumber kSymbolSize;
extern const StartUpNumber kBackColour;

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
