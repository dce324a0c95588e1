// The writers of the engines' input files. Each one takes the session of the generation and the
// full path of its file, writes the file whole (through a temporary file) or not at all, and
// returns a count; a failure rises as an exception that the driver reports (GenModele.h).
//
// Text files are Windows-1252 with CR LF line ends; fields follow each other without separators,
// written by the fixed-width formatters of core/text.
#pragma once

#include "model/ModelSession.h"

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ombreval::model {

// A model file that could not be written (a full disk, a folder under its name): the generation
// stops, and its box names the file and why.
class ModelWriteFailure : public std::runtime_error {
 public:
  ModelWriteFailure(const QString& path, QString cause)
      : std::runtime_error(Text(path, cause).toStdString()), cause_(std::move(cause)) {}
  // "écriture impossible du fichier <path> (<cause>)".
  static QString Text(const QString& path, const QString& cause) {
    return QStringLiteral("écriture impossible du fichier ") + path + QStringLiteral(" (") + cause +
           QLatin1Char(')');
  }
  const QString& cause() const { return cause_; }

 private:
  QString cause_;
};

// Data the engines cannot be given: the generation stops, its box and the run log name the
// element at fault (one line each).
class ModelRefusal : public std::runtime_error {
 public:
  explicit ModelRefusal(QStringList lines)
      : std::runtime_error(lines.join(QLatin1Char('\n')).toStdString()), lines_(std::move(lines)) {}
  const QStringList& lines() const { return lines_; }

 private:
  QStringList lines_;
};

// Every refusal the generation gives for a value it writes from the object's tags into the
// engines' files (the element list and element file of a model element, the points of a
// hydrograph, a section's points, a design storm's values), each worded as the generation's box
// words it, "<label, else Id> : <key> = <value> <why>"; empty when it writes them all. The
// generation stops at the first; the data check lists them all. A value the program computes
// and writes from elsewhere (a node's or a catchment's coordinates) is no value of its tags.
QStringList WrittenValueFaults(const canvas::CanvasObject& object);

// Each reference of an overflow or a basin (`IdAval`, the branches it counts, `IdSurv`) that names
// no element of the model as the element list reads it (ModelNumbering::ElementIndex): "<label,
// else Id> : IdAval = C3 ne désigne aucun élément du modèle". The runoff engine stops on such a
// network after the generation; the generation refuses it (CheckModelData) and the data check
// lists it. Empty for an object of another kind and for a reference left blank.
class ModelNumbering;
QStringList ReferenceFaults(const ModelNumbering& numbering, const canvas::CanvasObject& object);

// The faults of the drawing that would put a wrong model before the engines, one line each,
// naming the object: a kind code (`iName`) that is no whole number within -32768..32767 (the
// object would vanish from the model), and a name written into a model file (an element's
// `libell`, an open channel's, a rain gauge's, a reach's or a section's `Id`) that holds a
// control character, which would split or end the engines' records; two elements of the model
// holding one name; then, when the names hold, a reference to no element (ReferenceFaults).
// Empty when none.
QStringList CheckModelData(const canvas::Canvas& canvas);
// The active scenario's rain, when the scenario (kind 111, `Id` scenarioId) exists: one line
// naming the scenario when it names no rain (`IdPluie` empty or the picker's "Parcourir..."), or
// a rain that no record of its kind (`iPluie`) bears: the engines would be given an empty rain
// file. Empty when the rain exists or the scenario does not (GenFicPlu says so).
QStringList ScenarioRainFaults(canvas::Canvas& canvas, const QString& scenarioId);
// The simple catchments standing on their node ("Apport de débit au noeud"), one line each naming
// it and its node: no engine computes them (the runoff engine stops on their class code), so a
// run is refused before the model is written. Empty when none.
QStringList SimpleCatchmentFaults(const canvas::Canvas& canvas);

// The model files in the order of the generation, ".Scn" last (it is written beside ".PLU").
inline constexpr const char* kModelExtensions[] = {".NOD", ".GEN", ".LI1", ".LI2", ".BRN",
                                                   ".SEC", ".APP", ".PLU", ".Scn"};

// An element or node name as the engines' free-format reader takes it back: cut to the 16
// characters the engines keep, and between apostrophes (an apostrophe inside doubled) when it is
// empty or holds a blank, a tab, a comma, a slash, an asterisk or a quote, which would otherwise
// end or split the value.
QString EngineName(const QString& name);
// EngineName right-aligned in the width, with at least one blank in front so that it never
// touches the field before it.
QString EngineNameField(const QString& name, int width);

// ".NOD": the nodes, then the catchments of kind 1 with their real coordinates; gives the j-th
// catchment the node number N + j in its `sNodAm`. Returns N.
std::int32_t GenFicNod(ModelSession& session, const QString& path);
// ".GEN": the model name, mode, duration and time step of the active scenario; sets the context's
// calculation settings. Returns false, after its box, when the scenario is missing or badly set
// (no file is written then).
bool GenFicGen(ModelSession& session, const QString& path);
// ".LI1": the element list. Returns the element count.
std::int32_t GenFicLi1(ModelSession& session, const QString& path);
// ".LI2": one 812-byte record of little-endian reals per element. Returns the record count.
std::int32_t GenFicLi2(ModelSession& session, const QString& path);
// The counts that drive the lines of a file or the points of a record (a reach's `NbColl`, the
// `NbPt` of a section, an injection, a basin's or an overflow's law, a rain record) are whole
// numbers from 0 to the limit of their table and to the number of the record's tags
// (network::ReadCountTag): any other is refused (ModelRefusal naming the record); an empty count
// is 0. Every number written from a tag is a whole and finite number, or empty for 0 (a value
// picked from a list, "1. CR constant ...", gives its leading code): a text that is no number is
// refused naming the record, the tag and the text, and no file of the model is put in place.
// ".BRN": the reaches of collectors. Returns their number.
std::int32_t GenFicBrn(ModelSession& session, const QString& path);
// ".SEC": the collector sections. Returns their number.
std::int32_t GenFicSec(ModelSession& session, const QString& path);
// ".APP": the hydrographs of the injections. Returns their number.
std::int32_t GenFicApp(ModelSession& session, const QString& path);
// ".PLU" and ".Scn": the rain of the active scenario and the note of the scenario. Returns 1 when
// the active scenario's record exists, 0 (after its box, nothing written) otherwise.
int GenFicPlu(ModelSession& session, const QString& path);
// The averaging mode of a rain-gauge event record (kind 103) on the library's scale, 1 Thiessen
// and 2 weighted distance: its `iModePluie` as the event library keeps it, else its `iMode` as
// the rain import keeps it, on the rain file's scale (0 Thiessen, 1 weighted distance), so one
// plus that; 0 when neither holds a value. The recap and the rain file read it alike.
double GaugeEventMode(const canvas::CanvasObject& record);

// Copies the block "<keyword> '<rain Id>'" of an outside rain file into the ".PLU" file (which it
// replaces): the header trimmed, then every line up to the next line starting with "PR" or "PP".
// True when a block was copied. An outside file that cannot be read rises as an error.
bool XtPluieFromFile(ui::UserInterface& ui, const QString& keyword, const QString& outsideFile,
                     const QString& pluPath, const QString& rainId);

// The centre (real coordinates, m) and radius (m) of the design storm's zone of action: the first
// object of kind 17, else the middle of the drawing area with the radius 9999999.
struct ActionZone {
  double x = 0.0;
  double y = 0.0;
  double radius = 0.0;
};
ActionZone GetRayonXYus(const canvas::Canvas& canvas, const core::ProgramContext& ctx);

// What the writers, the data recap and the text exports write alike.
// A drawing coordinate read from a tag, rounded (half to even) and held in the 32-bit range.
std::int32_t DrawingUnit(double value);
// A value in a fixed field of `width` characters with `decimals` decimals (core::FormatFixed),
// rounded as a cell shows it (network::FixedText: 0.0625 at 3 decimals is 0.062).
QString Fixed(double value, int width, int decimals);
// A numbered tag's name: the stem and the number ("X" and 3: "X3").
std::string Numbered(std::string_view stem, int k);

}  // namespace ombreval::model
