// The import of a rain file into the rain records of one kind: the blocks of the file in the
// layout of the runoff engine's rain file (a header line "<keyword> '<name>'" then the lines of
// that rain type) each become a record named after the block. What a block gives depends on the
// keyword and the record kind:
//
//   keyword  kind  reader              tags written on the record
//   PR       127   ReadPrFileRef       FileSpec (the block itself stays in the file)
//   PR       103   ReadPrGaugeBlock    iModePluie, NbPt, Pt1..Pt<NbPt> (the rain-gauge table)
//   PPHY     any   ReadPphyBlock       NbPt, X1, Y1 .. Xn, Yn
//   CAQ      any   ReadCaqBlock        IdMonta, Design, Pret (empty), Ca, Cb
//   PPST     any   ReadPpstBlock       IdMonta, Design, Pret (empty), Ca, Cb, Duree, Timax
//   PPDT     any   ReadPpdtBlock       IdMonta, Design, Pret (empty), CaTot, CbTot, CaInt, CbInt,
//                                      DureeTot, DureeInt, Timax
//   PRAD     any   ReadPradBlock       CrbFile, PrfFile
//
// A "PR" header for any other kind is counted and makes nothing.
//
// Lines are read in order; a reader takes the lines of its block and the scan goes on with the
// next one. Fields are split at blanks; a value is a field's leading number (0 when none, or
// when the line has fewer fields); a count is that number rounded to the nearest integer, halves
// to the even one. A reader stops at the first blank line where it expects values, and at the end
// of the file; what it did not read holds 0. Numbers are written back with at most 15 significant
// digits and no trailing zeros ("5.50" gives "5.5", "abc" gives "0").
//
// A block past what the runoff engine holds (more than 10000 points, more than 20 gauges) is
// refused with a box naming it and makes no record. So is, with its line and value, a header
// without a name or with a name longer than the engines keep, and a hyetograph whose count or
// values are no numbers (the whole field: "abc", "nan", "inf", "1,5"), whose count is negative,
// whose points stop before its count (at the end of the file or at the next header), whose times
// go back or whose intensities are negative: the I(t) editor refuses them too.
//
// Headless: Qt Core only.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "core/files/TextFiles.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ombreval::rain {

// Kinds of the outside rain records: the rain-gauge records and the hyetographs whose values stay
// in an outside rain file named by their `FileSpec`.
inline constexpr int kKindOutsideGauges = 127;
inline constexpr int kKindOutsideHyetograph = 128;

// What the runoff engine holds of one rain: points of a series, rain gauges.
inline constexpr int kRainPointLimit = 10000;
inline constexpr int kRainGaugeLimit = 20;
// The characters of a rain's name that the engines keep.
inline constexpr int kRainNameLength = 16;

// Title of the boxes of the import's checks.
inline const QString kRainImportCheckTitle =
    QStringLiteral("Controle de cohérence d'import de pluie");

// The open rain file as the block readers see it, with what they share.
struct RainBlock {
  core::ProgramContext& ctx;
  canvas::Canvas& canvas;
  core::TextLineReader& file;
  int kindCode = 0;
  QString name;  // the block's name, the record's `Id`
  QString path;  // the imported file
};

// Each reader makes the block's record (Id, UsId, iName, iGroup) and writes its tags from the
// lines that follow the header. Returns the record's handle, 0 when the block was refused (a box
// then says why) and nothing was made.
canvas::Handle ReadCaqBlock(RainBlock& block);
canvas::Handle ReadPpstBlock(RainBlock& block);
canvas::Handle ReadPpdtBlock(RainBlock& block);
canvas::Handle ReadPphyBlock(RainBlock& block);
canvas::Handle ReadPradBlock(RainBlock& block);
canvas::Handle ReadPrFileRef(RainBlock& block);
canvas::Handle ReadPrGaugeBlock(RainBlock& block);

struct RainImportResult {
  int count = 0;       // headers of the keyword taken, refused ones left out
  QStringList names;   // the names of those headers, in file order
  std::vector<canvas::Handle> created;  // the records made
};

// The scan of the file from its start: for each header of the keyword (any case) makes its
// record with the reader of the keyword and kind and counts it, unless the block is refused with
// its box. One edit of the canvas. A file that cannot be read imports nothing.
RainImportResult ImportRainBlocks(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                  const QString& path, const QString& keyword, int kindCode);

// The name of a header line of the keyword (field 1 equal to it, any case): the text of field 2
// after its first apostrophe up to the next one or the field's end, trimmed; a name holding a
// blank ends at it. `named` is false when field 2 holds no apostrophe. False when the line is not
// a header of the keyword.
bool RainHeaderName(ui::UserInterface& ui, const QString& line, const QString& keyword,
                    QString& name, bool& named);

}  // namespace ombreval::rain
