// The data recap: a plain-text listing of the network as it stands on the canvas (names of the
// network and of the active scenario, the scenario's rain, then kind by kind every element with
// its parameters), written into "<working folder>/<scenario>_<network base>.Txt" for the
// engineer to check what goes into a run. It reads tags only and changes no data.
//
// The file is Windows-1252 with CR LF line ends, written whole through a temporary file or not at
// all. Element lines are a TAB, a fixed label whose blanks line up the "=" signs of a block, and
// the value; values read from tags are written back as numbers in general format (5, 0.005, -1.5).
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QString>
#include <QStringList>

namespace ombreval::model {

// The listing being written: whole lines, and a line that list items are added to.
class RecapText {
 public:
  void Line(const QString& text = QString());  // ends the open line, if any, with the text
  void Put(const QString& text);               // adds to the open line
  const QStringList& Lines() const { return lines_; }

 private:
  QStringList lines_;
  QString open_;
  bool isOpen_ = false;
};

struct RecapSession {
  canvas::Canvas& canvas;
  core::ProgramContext& ctx;
  RecapText out;
};

// The head: network and scenario names, the rain of the active scenario.
void RecapPluie(RecapSession& session);
// The design storm's action circle: its centre in real coordinates and its radius.
void RecapRayon(RecapSession& session);

// The section writers; each lists the objects whose `iName` is the kind code, and writes nothing
// when there is none.
void RecapBV(RecapSession& session, int kind);
void RecapQuav(RecapSession& session, int kind);
void RecapHyBv(RecapSession& session, int kind);
void RecapHy(RecapSession& session, int kind);
void RecapCac(RecapSession& session, int kind);
void RecapCaf(RecapSession& session, int kind);
void RecapCao(RecapSession& session, int kind);
void RecapDqq(RecapSession& session, int kind);
void RecapDqz(RecapSession& session, int kind);
void RecapRs(RecapSession& session, int kind);
void RecapRsp(RecapSession& session, int kind);
void RecapClav(RecapSession& session, int kind);
void RecapMark(RecapSession& session, int kind);
void RecapBief(RecapSession& session, int kind);

// "<working folder>/<scenario>_<network base>.Txt" from the context's current values.
QString RecapFilePath(const core::ProgramContext& ctx);

// The whole listing: the head, then the fourteen sections in their order, the gauge showing
// 100 × k / 15 before section k, 100 at the end, then hidden.
QStringList RecapLines(canvas::Canvas& canvas, core::ProgramContext& ctx);

// The recap command's work: nothing (NotRun) when the scenario and the network base names are
// both empty; otherwise writes the file of RecapFilePath whole, replacing an older one of that
// name only.
enum class RecapResult { NotRun, Written, Failed };
RecapResult WriteDataRecap(canvas::Canvas& canvas, core::ProgramContext& ctx);

}  // namespace ombreval::model
