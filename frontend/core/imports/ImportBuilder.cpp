/*
 * Builds imported network elements without any mouse gesture. clim_CreateSymbolInamed places a
 * symbol centred on a rounded drawing point, and clim_Draw_A_Link joins two node objects with a
 * connector. Each runs inside one canvas Transaction, and both then call CreateSymbolDefTags to
 * write the kind's default tags on the new object. Those tags come from the constant tables below,
 * found by kind code in kKinds; each value is taken as written, from MouseLogX/Y, or from the node
 * under the last mouse-down. Each builder copies ctx.idCounters before its edit, puts the copy
 * back when an exception escapes, and hands the failure to Report.
 */
#include "core/imports/ImportBuilder.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "canvas/drawing_file.h"
#include "canvasview/PictureExport.h"
#include "core/editing/SelectionEditing.h"
#include "core/files/ErrorReport.h"
#include "network/ElementFactory.h"
#include "network/Topology.h"
#include "network/kinds.h"
#include "network/number_text.h"

namespace ombreval::imports {

namespace {

using canvas::Canvas;
using canvas::Handle;

// Error code that Report gives to a failure that is not an OmbrevalError, so that ReportFailure
// always receives one.
constexpr std::int32_t kErrInvalidCall = 5;

// Where the value of a default tag comes from.
enum class From {
  kText,    // the text as written
  kPointX,  // MouseLogX
  kPointY,  // MouseLogY
  kNodeId,  // Id of the node under the last mouse-down, empty when none
};

// One default tag: its key, where its value comes from and, for kText, the text; a kText entry
// with no text writes the key with an empty value, as the tests expect for IdSect or K.
struct BuilderTag {
  std::string_view key;
  From from;
  std::string_view text = {};
};

// The tags that follow Id, libell, iName and iGroup, in the order written.
constexpr BuilderTag kBv[] = {
    {"sNodAm", From::kText},
    {"Xlog", From::kPointX},
    {"Ylog", From::kPointY},
    {"S", From::kText, "5"},
    {"L", From::kText, "50"},
    {"m", From::kText, "0.005"},
    {"ci", From::kText, "0.60"},
    {"Fpluie", From::kText, "1. CR constant (Coeff. de Ruissellement)"},
    {"Fpluie1", From::kText, "0.50"},
    {"Fpluie2", From::kText},
    {"Fpluie3", From::kText},
    {"Fruissel", From::kText, "1. k (Desbordes)"},
    {"K", From::kText},
};
// After the catchment's tags and the Id rewritten as "Bvs_" n.
constexpr BuilderTag kBvsMore[] = {{"sNodAm", From::kNodeId}, {"Qsec", From::kText, "0.1"}};
// The tables below have the same form as kBv; kKinds ties each table to its code, so a table's
// name does not decide which kind uses it.
constexpr BuilderTag kQuav[] = {{"S", From::kText, "1"}, {"m", From::kText, "0.005"}};
constexpr BuilderTag kHybv[] = {
    {"sNodAm", From::kNodeId}, {"Qsec", From::kText, "0.1"}, {"SR", From::kText, "0"}};
constexpr BuilderTag kHy[] = {
    {"sNodAm", From::kNodeId}, {"Qsec", From::kText, "0"}, {"SR", From::kText, "0"},
    {"NbPt", From::kText, "0"}, {"X1", From::kText, "0"},  {"Y1", From::kText, "0"},
    {"X2", From::kText, "0"},   {"Y2", From::kText, "0"},  {"X3", From::kText, "0"},
    {"Y3", From::kText, "0"}};
constexpr BuilderTag kCac[] = {{"iBief", From::kText, "0"},
                               {"Dn", From::kText, "1"},
                               {"K", From::kText, "60"},
                               {"HD", From::kText, "0"},
                               {"SR", From::kText, "0"}};
constexpr BuilderTag kCaf[] = {{"iBief", From::kText, "0"},
                               {"IdSect", From::kText},
                               {"K", From::kText, "60"},
                               {"HD", From::kText, "0"},
                               {"SR", From::kText, "0"}};
constexpr BuilderTag kCao[] = {{"iBief", From::kText, "0"},
                               {"IdSect", From::kText},
                               {"Kmin", From::kText, "50"},
                               {"Largeur", From::kText, "100"},
                               {"Kmaj", From::kText, "30"}};
constexpr BuilderTag kDqq[] = {
    {"sNodAm", From::kNodeId}, {"IdAval", From::kText},    {"NbDer", From::kText, "0"},
    {"IdDer_a", From::kText},  {"IdDer_b", From::kText},   {"IdDer_c", From::kText},
    {"NbPt", From::kText, "0"}, {"X1", From::kText, "0"},  {"Y1", From::kText, "0"},
    {"Z1", From::kText, "0"},  {"T1", From::kText, "0"}};
constexpr BuilderTag kDqz[] = {
    {"sNodAm", From::kNodeId},     {"IdAval", From::kText},        {"NbDer", From::kText, "0"},
    {"IdDer_a", From::kText},      {"IdDer_b", From::kText},       {"IdDer_c", From::kText},
    {"TypeAval", From::kText, "3"}, {"TypeDer_a", From::kText, "3"},
    {"TypeDer_b", From::kText, "3"}, {"TypeDer_c", From::kText, "3"},
    {"NbPtAv", From::kText, "0"},  {"NbPtDa", From::kText, "0"},   {"NbPtDb", From::kText, "0"},
    {"NbPtDc", From::kText, "0"},  {"Xav1", From::kText, "0"},     {"Yav1", From::kText, "0"},
    {"Xda1", From::kText, "0"},    {"Yda1", From::kText, "0"},     {"Xdb1", From::kText, "0"},
    {"Ydb1", From::kText, "0"},    {"Xdc1", From::kText, "0"},     {"Ydc1", From::kText, "0"}};
constexpr BuilderTag kRs[] = {
    {"sNodAm", From::kNodeId}, {"IdAval", From::kText},   {"IdSurv", From::kText},
    {"Qf", From::kText, "0"},  {"Z0", From::kText, "0"},  {"NbPt", From::kText, "0"},
    {"X1", From::kText, "0"},  {"Y1", From::kText, "0"},  {"X10", From::kText, "0"},
    {"Y10", From::kText, "0"}};
constexpr BuilderTag kRsp[] = {
    {"sNodAm", From::kNodeId}, {"IdAval", From::kText},   {"IdSurv", From::kText},
    {"Z0", From::kText, "0"},  {"NbPt", From::kText, "0"}, {"X1", From::kText, "0"},
    {"Y1", From::kText, "0"},  {"Z1", From::kText, "0"},  {"T1", From::kText, "0"},
    {"X10", From::kText, "0"}, {"Y10", From::kText, "0"}, {"Z10", From::kText, "0"},
    {"T10", From::kText, "0"}};
constexpr BuilderTag kPoint[] = {{"Xlog", From::kPointX}, {"Ylog", From::kPointY}};
constexpr BuilderTag kOnNode[] = {{"sNodAm", From::kNodeId}};

// One row of kKinds: the kind code, the prefix joined to the raised counter to form the Id, the
// iGroup value, and the tags written after the four fixed ones; an empty span, as for code 13,
// writes none.
struct BuilderKind {
  int code;
  std::string_view idPrefix;
  int group;  // 0: no iGroup written
  std::span<const BuilderTag> more;
};

// A code with no row writes no tags. The action radius and the nodal catchment are handled apart
// in CreateSymbolDefTags, the latter through row 1.
constexpr BuilderKind kKinds[] = {
    {1, "Bv_", 1, kBv},      {2, "Rou_", 2, kQuav},   {3, "Hbv_", 1, kHybv},
    {4, "Hy_", 1, kHy},      {5, "Cac_", 2, kCac},    {6, "Caf_", 2, kCaf},
    {7, "Cao_", 2, kCao},    {8, "Dqq_", 3, kDqq},    {9, "Dqz_", 3, kDqz},
    {10, "Rs_", 3, kRs},     {11, "Rsp_", 3, kRsp},   {12, "Plu_", 1, kPoint},
    {13, "Tr_", 2, {}},      {14, "Cla_", 1, kOnNode}, {15, "Pt_", 0, kPoint},
    {16, "Mrk_", 1, kOnNode}, {99, "Nod_", 99, kPoint},
};

// Linear search over the seventeen rows. It returns nullptr for a code with no row, which
// CreateSymbolDefTags treats as a kind without tags.
const BuilderKind* FindKind(int code) {
  for (const BuilderKind& k : kKinds) {
    if (k.code == code) return &k;
  }
  return nullptr;
}

std::string NodeIdUnderMouse(core::ProgramContext& ctx, Canvas& canvas) {
  // The importers never set the mouse-down element; one left from an earlier gesture may be gone.
  if (!canvas.Exists(ctx.mouseDownElement)) return {};
  return network::GetIdNod(canvas, ctx.mouseDownElement);
}

// Writes on the current object in table order, so the order the tests expect is the table order;
// point values are MouseLogX/Y as last set, which clim_CreateSymbolInamed sets for each symbol.
void WriteMore(core::ProgramContext& ctx, Canvas& canvas, std::span<const BuilderTag> tags) {
  for (const BuilderTag& t : tags) {
    switch (t.from) {
      case From::kText:
        canvas.SetTag(t.key, t.text);
        break;
      case From::kPointX:
        canvas.SetTag(t.key, network::IntegerToText(ctx.mouseLogX));
        break;
      case From::kPointY:
        canvas.SetTag(t.key, network::IntegerToText(ctx.mouseLogY));
        break;
      case From::kNodeId: {
        // Saving and restoring the current object keeps the SetTag below on the element being
        // built, even if the lookup changes which object is current.
        const Handle self = canvas.CurrentObject();
        const std::string node = NodeIdUnderMouse(ctx, canvas);
        canvas.SetCurrentObject(self);
        canvas.SetTag(t.key, node);
        break;
      }
    }
  }
}

// The nearest 32-bit integer, halves to the even one; a value outside the range is an error.
std::int32_t Round32(double value) {
  // Example: 1001.5 gives 1002 and 2002.5 gives 2002.
  const double r = network::RoundHalfEven(value);
  // Written as a negated range test so that NaN, for which both comparisons are false, is also
  // rejected instead of reaching the cast.
  if (!(r >= std::numeric_limits<std::int32_t>::min() &&
        r <= std::numeric_limits<std::int32_t>::max())) {
    throw std::overflow_error("Dépassement de capacité");
  }
  return static_cast<std::int32_t>(r);
}

// With handedOver, only the text goes there (an OmbrevalError's description, otherwise what()) and
// nothing is shown, so the importer can list it with its own line; without it, the failure goes
// through ReportFailure under tag.
void Report(core::ProgramContext& ctx, const std::exception& failure, const QString& tag,
            QString* handedOver) {
  if (handedOver != nullptr) {
    const auto* own = dynamic_cast<const core::OmbrevalError*>(&failure);
    *handedOver = own != nullptr ? own->description() : QString::fromUtf8(failure.what());
    return;
  }
  // A foreign exception is wrapped with kErrInvalidCall and its what() text, so that it is
  // reported like the program's own errors.
  if (const auto* own = dynamic_cast<const core::OmbrevalError*>(&failure)) {
    core::ReportFailure(ctx, *own, tag);
  } else {
    core::ReportFailure(
        ctx, core::OmbrevalError(kErrInvalidCall, QString::fromUtf8(failure.what())), tag);
  }
}

}  // namespace

void CreateSymbolDefTags(core::ProgramContext& ctx, Canvas& canvas, int kind,
                         const ElementNames* names) {
  // Set first, so that even kinds that get no tags leave their code here; the tests check this for
  // 18 and 50.
  ctx.currentKindCode = static_cast<std::int16_t>(kind);
  std::int32_t n = 0;
  // The counter is raised before the range check below, so kinds without tags still use a number.
  // A code the counters do not hold makes the call fail here (the tests use -1), and the caller's
  // rollback removes the symbol.
  if (kind < 100) n = ctx.idCounters.Raise(kind);
  if (kind < 1 || kind > 99) return;

  // The action radius takes its tags from SetRayonTags and the calibration, not from kKinds;
  // without a real current object nothing is written.
  if (kind == network::kind::kRAYON) {
    const Handle self = canvas.CurrentObject();
    if (canvas::IsRealHandle(self)) network::SetRayonTags(ctx.calibration, canvas, self);
    return;
  }
  // The nodal catchment writes the catchment's row first, then its own Id and kBvsMore.
  const bool nodalCatchment = kind == network::kind::kBVS;
  const BuilderKind* k = FindKind(nodalCatchment ? network::kind::kBV : kind);
  // A kind without a row keeps only its raised counter and its code.
  if (k == nullptr) return;
  // Only the three collector kinds get a hot spot, set on the current object before its tags; the
  // tests check it is enabled for codes 5 to 7 and for no other.
  if (kind == network::kind::kCAC || kind == network::kind::kCAF ||
      kind == network::kind::kCAO) {
    network::SetElementHotSpot(canvas, canvas.CurrentObject());
  }

  // The element's tags in one block: its own, and the few an import adds after them (a collector
  // takes five: its two nodes, its two levels and its length). Kept tight: a block that passes
  // 1 KB costs the allocator a slower path on every element of a large import.
  constexpr std::size_t kOwnTags = 4;
  constexpr std::size_t kImportedTags = 6;
  // Example: a catchment with no tags yet reserves 0 + 4 + 13 + 6 = 23 tags, and a nodal catchment
  // 25.
  canvas.ReserveTags(static_cast<std::size_t>(canvas.TagCount()) + kOwnTags + k->more.size() +
                     (nodalCatchment ? std::size(kBvsMore) : 0) + kImportedTags);
  // The Id is the prefix plus the raised counter, with no check for an existing Id: counter 7
  // raised to 8 for kind 1 gives "Bv_8" even when that Id is already drawn.
  const std::string number = network::IntegerToText(n);
  const std::string id = std::string(k->idPrefix) + number;
  // Names take the same two slots, so nothing is written twice; the counter was still raised
  // above.
  canvas.SetTag("Id", names != nullptr ? names->id : id);
  canvas.SetTag("libell", names != nullptr ? names->label : id);
  const std::string code = network::IntegerToText(kind);
  const std::string group = network::IntegerToText(k->group);
  // kPLU writes iGroup before iName. Every other kind writes iName first and skips iGroup when its
  // group is 0, as Pt_ does.
  if (kind == network::kind::kPLU) {
    canvas.SetTag("iGroup", group);
    canvas.SetTag("iName", code);
  } else {
    canvas.SetTag("iName", code);
    if (k->group != 0) canvas.SetTag("iGroup", group);
  }
  WriteMore(ctx, canvas, k->more);
  if (nodalCatchment) {
    // The label keeps the catchment's "Bv_" n: only the Id takes the kind's own prefix.
    canvas.SetTag("Id", "Bvs_" + number);
    // Its sNodAm replaces, in place, the empty one written by the catchment's row, and Qsec is
    // added last; the tests still expect the Id first, as "Bvs_1".
    WriteMore(ctx, canvas, kBvsMore);
  }
}

Handle clim_CreateSymbolInamed(core::ProgramContext& ctx, Canvas& canvas,
                               const QString& symbolFile, double x, double y, int kind,
                               const ElementNames* names, QString* handedOver) {
  // Copied so that a failure puts back the counter raised in CreateSymbolDefTags.
  const network::IdCounters counters = ctx.idCounters;
  try {
    // Everything up to Commit is one edit; when an exception skips Commit, the tests find no new
    // object and no undo step left.
    canvas::Transaction edit(canvas, "Import");
    // Example: (1000.4, 2000.5) gives MouseLogX 1000 and MouseLogY 2000, the values later written
    // to Xlog and Ylog.
    ctx.mouseLogX = Round32(x);
    ctx.mouseLogY = Round32(y);
    // Half the symbol side: with CurSymbolSize 120 and the point (1000, 2000), the first square is
    // 940, 1940, 1060, 2060, which is kept in BoundsRect. Round32 throws if an edge leaves the
    // 32-bit range.
    const double h = ctx.view.curSymbolSize / 2;
    const canvas::Rect bounds{Round32(ctx.mouseLogX - h), Round32(ctx.mouseLogY - h),
                              Round32(ctx.mouseLogX + h), Round32(ctx.mouseLogY + h)};
    ctx.view.boundsRect = {bounds.left, bounds.top, bounds.right, bounds.bottom};

    canvas.SetTool(11);
    QString path = symbolFile;
    // Backslashes become slashes, so paths written with them, as the tests build them, are read as
    // folder separators.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const canvas::PicturePtr picture = canvasview::LoadDrawablePicture(path);
    canvas.SetCurrentObject(canvas::kTemplate);
    // Symbols of one kind share one picture, however many are imported.
    const canvas::PicturePtr previous = canvas.TemplatePicture();
    // Replaced only when the template has no picture or a different one; the pictures are compared
    // by value, not by pointer.
    if (!(previous && *previous == *picture)) canvas.SetPicture(picture);
    const Handle symbol = canvas.AddPicture(bounds);

    // Tags are written before the resize, so a resize failure (zoom 0 in the tests) still rolls
    // them back together with the symbol.
    CreateSymbolDefTags(ctx, canvas, kind, names);
    // Made current again because the resize acts on the current object and callers find the new
    // symbol current.
    canvas.SetCurrentObject(symbol);
    // With symbolScaleFlag set, the resize factor is 1 / ZoomFactor, otherwise 1; a zoom of 0
    // gives an infinite factor, and the tests expect the resize to fail.
    const double z = ctx.view.symbolScaleFlag ? ctx.view.zoomFactor : 1.0;
    editing::ResizeCurrentSymbol(ctx, canvas, ctx.view.curSymbolSize, 1 / z, 1 / z);
    edit.Commit();
    return symbol;
  } catch (const std::exception& failure) {
    // The uncommitted Transaction leaves the canvas as it was; only the counters need putting back
    // by hand.
    ctx.idCounters = counters;
    Report(ctx, failure, QStringLiteral("L'élément importé n'est pas placé"), handedOver);
    return canvas::kNoObject;
  }
}

Handle clim_Draw_A_Link(core::ProgramContext& ctx, Canvas& canvas, int kind, Handle upstream,
                        Handle downstream, const ElementNames* names, QString* handedOver) {
  // Rejected before any edit or counter raise, and not reported: ends of 0 or -3, or the same
  // object twice, return 0 silently.
  if (upstream < 1 || downstream < 1 || upstream == downstream) return canvas::kNoObject;
  const network::IdCounters counters = ctx.idCounters;
  try {
    canvas::Transaction edit(canvas, "Import");
    // An end that is not an object fails here, inside the edit, so the failure is reported and
    // nothing is left drawn.
    const Handle link = canvas.AddConnector(upstream, downstream);
    canvas.SetCurrentObject(link);
    for (int end = 0; end < 2; ++end) {
      canvas::LineEnd e = canvas.GetLineEnd(end);
      e.style = 0;
      canvas.SetLineEnd(end, e);
    }
    canvas.SetLineStyle(ctx.attributes.lineStyle);
    canvas.SetLineColour(ctx.attributes.lineColour);
    // Negative: drawing units, so that the link follows the zoom.
    canvas.SetLineWidth(-ctx.attributes.lineWidth);
    // No end-node, level or length tags are added: the connector's own ends hold the link's nodes.
    CreateSymbolDefTags(ctx, canvas, kind, names);
    // Made current again so that callers find the link current whatever the tag writing left.
    canvas.SetCurrentObject(link);
    edit.Commit();
    return link;
  } catch (const std::exception& failure) {
    ctx.idCounters = counters;
    Report(ctx, failure, QStringLiteral("La liaison importée n'est pas tracée"), handedOver);
    return canvas::kNoObject;
  }
}

}  // namespace ombreval::imports
