#pragma once
// The values that windows hand to each other: the opener sets what the child reads, shows the
// child modally and reads the answer after the child has closed. One named field per use; the
// documents of the front end call the same value by several names, all mapped here:
//
//   field          names used for it
//   -------------  -----------------------------------------------------------------------
//   path           HandOverPath, HandOverInPath, DlgInPath
//   status         HandOverStatus, HandOverResultPath, DlgOutPath
//   kind           HandOverKind, DlgKind, HandOverMode (see the note below)
//   id             HandOverId, HandOverKey, DlgMode, EditDesignation
//   count          HandOverCount, HandOverNumber, DlgCount
//   text[0..3]     HandOverText1..4, HandOverTitle1..3, DlgColTitle1..4,
//                  RainHandOver (IdPluie, UsIdPluie, iPluie, iModePluie in that order)
//   answer         DialogAnswer
//   pageTitle      MstTitre, PageTitle, CurveViewTitle
//   pageFile       MstFile, PageFile, CurrentMstFile
//   lastPageFile   MstFileIni, InitialMstFile
//   newReachNumber NewReachNumber
//   scenarioHandle ScenarioHandle (the scenario record the parameter window edits)
//
// Note on HandOverMode: the rain import window reads its mode keyword ("PR", "PPHY") under this
// name while its opener writes it as DlgKind, and it reads the record kind ("127", "128") as
// EditDesignation while its opener writes DlgMode: so HandOverMode is `kind`. The selection
// list's mode ("export", "identif", or a curve mode) is written by its openers as DlgMode or
// HandOverId, that is `id`: the selection list reads its mode from `id`.

#include <QString>

#include <array>
#include <cstdint>

namespace ombreval::core {

struct HandOver {
  QString path;
  QString status;
  QString kind;
  QString id;
  std::int32_t count = 0;
  std::array<QString, 4> text;
  std::int32_t answer = 0;
  QString pageTitle;
  QString pageFile;
  QString lastPageFile;
  std::int32_t newReachNumber = 0;
  std::int32_t scenarioHandle = 0;

  // Empties the curve editor's values before a curve is edited: path, status, id and the four
  // texts become empty and count 0; kind and the page title are left as they are.
  void resetCurveEditor() {
    path.clear();
    status.clear();
    id.clear();
    for (QString& t : text) t.clear();
    count = 0;
  }
};

}  // namespace ombreval::core
