#pragma once
// The capacity map of collectors, headless: the colour scale of fill rates ([Co Echelle] of the
// settings file), the routing engine's result table (".sor") read row by row onto a map canvas
// that holds a copy of the network, the legend, and the texts of the tip box.
//
// The map canvas is a result view: its tags and colours are never copied back to the network.
// Colours are 0x00BBGGRR.

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace ombreval::curves {

inline constexpr std::int32_t kSizingRed = 255;          // RGB 255, 0, 0: to be enlarged
inline constexpr std::int32_t kButtonFace = 0xDADADA;    // RGB 218, 218, 218: large enough
inline const QString kMapTitle = QStringLiteral("Cartographie de la capacité de remplissage");

// Classes 1..n (entry 0 unused): lower bounds in percent, colours.
struct ColourScale {
  std::vector<std::int32_t> colours{0};
  std::vector<std::int16_t> bounds{0};
  QString held;  // the first entry of the file held when read, with the value taken; or empty
  int count() const { return static_cast<int>(colours.size()) - 1; }
};

// Class i covers [bounds(i), bounds(i + 1)); the last class everything from its bound up; a
// rate below the first bound takes class 1's colour. With bounds out of order the last class
// matched wins. No class: 0 (black).
std::int32_t CoDeSaturation(double rate, const std::vector<std::int32_t>& colours,
                            const std::vector<std::int16_t>& bounds);

// Reads the scale as the map and the dialog use it: the classes read (entries 1..m). Returns
// the count the section announces ("Nombre de Co"); a section whose entries stop before it
// leaves m below that count. A number beyond its type, or no number, is held (see `held`).
int ReadScale(const QString& settingsFile, ColourScale& scale);
// The box naming an entry of the section held when read.
QString HeldScaleMessage(const QString& settingsFile, const QString& held);

// A bound typed in the dialog: the number before the first "%" (or of the whole text), its
// decimal comma read as the point, rounded halves to even; a text without a number gives 0. Nothing when it lies outside -32768..32767.
std::optional<std::int16_t> ParseBoundText(const QString& text);
// Why the scale's cell refuses a bound typed or pasted; empty when it takes it: a number, with a
// "%" after it or not ("90", "90%", "12.5%"), whose bound lies in the 16-bit range. The cell
// then keeps the bound ParseBoundText gives.
QString BoundRefusal(const QString& text);

// One row of the colour-scale dialog, top (highest class) first.
struct ScaleRow {
  std::int32_t colour = 0;
  QString bound;  // as shown and typed: "50%"
};
// The dialog's rows for the classes read, highest class on top.
std::vector<ScaleRow> ScaleRows(const ColourScale& scale);

// Reads the rows back (row r is class n + 1 - r) into the scale and writes the whole section:
// "Nombre de Co" = n and "Co<i>" = "colour,bound". A bound outside the 16-bit range refuses
// the whole write: its row number (1 at the top) is returned and the file keeps its bytes.
// Returns 0 when written, -1 when the file could not be written.
int SetCoEch2FicIni(const std::vector<ScaleRow>& rows, const QString& settingsFile,
                    ColourScale& scale);

// 0 diagnosis, 1 design: the text after ":" on the first line holding "MODE DE CALCUL" (upper
// case); "DIAGNOSTIC" gives 0, any other text 1; no such line, or no ":", gives 0.
int getModeCalcFromSor(const QString& path);

// Copies every line starting with a double quote, without it and trimmed, into the target
// (written whole); the count, -1 when the source cannot be read or the target written.
int pExtractSorLines(const QString& source, const QString& target);

// The map: a copy of the network on its own canvas, its legend and its results.
class CapacityMap {
 public:
  CapacityMap(core::ProgramContext& ctx, canvas::Canvas& map) : ctx_(ctx), map_(map) {}

  // 0 diagnosis, other values design (the program's current calculation mode).
  bool design() const { return ctx_.calc.mode != 0; }
  // "<ActiveScenarioId>_<NetworkBaseName>", fixed when the map opens.
  QString prefix;
  ColourScale scale;
  // Handles of the legend boxes and labels, 1..n (entry 0 unused).
  std::vector<canvas::Handle> legendBoxes{0}, legendLabels{0};

  // Clears the map, copies the whole source drawing into it, removes the data records (kinds
  // 100 to 1000 and the parameter object), draws the legend and loads the results. The source
  // canvas is only read.
  void DessMapSource(const canvas::Canvas& source);
  // Reads the scale and draws the canvas legend (diagnosis only). Shows the inconsistency box
  // and draws nothing when the section's entries stop before its count.
  void DrawCoEch(const QString& settingsFile);
  // Reads the result table of the run onto the collectors of the map.
  void pLoadSorToTags();
  // The tip box's text for the object (one line per item, each ended by CR LF); empty for an
  // object outside the network's elements, nullopt for one that is not a collector (the tip
  // box then keeps what it shows).
  std::optional<QString> TipText(canvas::Handle object);

 private:
  core::ProgramContext& ctx_;
  canvas::Canvas& map_;
};

}  // namespace ombreval::curves
