/*
 * Breaks a link in two at the clicked point and merges the two links of a node into one, with the
 * reach-list upkeep both need. LinkBreakMode and MergeLinks each open one canvas transaction,
 * check, draw the new node or link, copy tags across through SetNewLinkTags or directly, and
 * commit; any std::exception thrown inside rolls the transaction back as it unwinds and is then
 * turned by Report into an error report followed by the refused message. Many canvas calls act on
 * the current object, so the code makes an object current again before each group of reads or
 * writes, and the context's line attributes are loaded from the old link before the new links are
 * styled from them.
 */
#include "core/editing/LinkEditing.h"

#include "core/editing/Reaches.h"
#include "core/files/ErrorReport.h"
#include "core/placing/Placing.h"
#include "core/settings/GeneralProcedures.h"
#include "network/CoordinateTransform.h"
#include "network/CountTags.h"
#include "network/ElementFactory.h"
#include "network/ElementLookups.h"
#include "network/field_decimals.h"
#include "network/TagQueries.h"
#include "network/TagText.h"
#include "network/Topology.h"
#include "network/TrappedError.h"
#include "network/kinds.h"
#include "network/number_text.h"

#include <array>
#include <cmath>
#include <exception>

namespace ombreval::editing {
namespace {

using canvas::Canvas;
using canvas::Handle;
using network::DoubleToText;
using network::IntegerToText;
using network::TextToLong;
using network::TextToNumber;

using network::IsNode;
using network::kErrInvalidCall;
using network::NumberedKey;

// A break or merge that the checks refuse: reported like any failure, after the rollback.
core::OmbrevalError Refused(const char* why) {
  // Every refusal carries kErrInvalidCall with the French cause text.
  return core::OmbrevalError(kErrInvalidCall, QString::fromUtf8(why));
}

// Errors of the program's own type are reported as they are; any other exception is wrapped with
// its what() text under kErrInvalidCall, so every failure reaches ReportFailure with the refused
// gesture as its tag.
void Report(core::ProgramContext& ctx, const std::exception& failure, std::string_view refused) {
  const QString tag = QString::fromUtf8(refused.data(), static_cast<qsizetype>(refused.size()));
  if (const auto* own = dynamic_cast<const core::OmbrevalError*>(&failure)) {
    core::ReportFailure(ctx, *own, tag);
  } else {
    core::ReportFailure(ctx, core::OmbrevalError(kErrInvalidCall, QString::fromUtf8(failure.what())),
                        tag);
  }
}

std::string_view LinkKindKey(int code) {
  // Maps the link kind codes to the element factory's keys; any other code gives an empty key.
  switch (code) {
    case 2:
      return "X_QUAV";
    case 5:
      return "X_CAC";
    case 6:
      return "X_CAF";
    case 7:
      return "X_CAO";
    case 13:
      return "X_TR";
    default:
      return {};
  }
}

// The real position of an object from its drawing position tags.
std::pair<double, double> RealPosition(const core::ProgramContext& ctx, Canvas& canvas,
                                       Handle h) {
  // Each real coordinate depends on both drawing coordinates, so x and y are both read before
  // either is converted.
  const std::int32_t x = TextToLong(canvas.TagOf(h, "Xlog"));
  const std::int32_t y = TextToLong(canvas.TagOf(h, "Ylog"));
  return {network::XlogToXus(ctx.calibration, x, y), network::YlogToYus(ctx.calibration, x, y)};
}

SavedTags TagsOf(Canvas& canvas, Handle h) {
  const canvas::CanvasObject* object = canvas.Find(h);
  // All tags in the canvas's order; a missing object gives an empty list.
  return object == nullptr ? SavedTags{} : SavedTags(object->tags.begin(), object->tags.end());
}

// Puts the second part of a broken collector just after the broken one in its reach's list
// (appended when the broken one is not listed).
void InsertIntoReach(Canvas& canvas, Handle reach, std::string_view brokenId,
                     std::string_view newId, int code) {
  canvas.SetCurrentObject(reach);
  // A count its tags cannot fill (a damaged reach, named at the opening) is not edited further.
  const network::CountTag count = network::ReadCountTag(*canvas.Find(reach), "NbColl");
  if (count.refused) return;
  const std::int32_t n = count.count;
  // Defaults to n + 1, which appends after the last entry when brokenId is not listed.
  std::int32_t at = n + 1;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (canvas.Tag(NumberedKey("IdColl", i)) == brokenId) {
      at = i + 1;
      break;
    }
  }
  // Entries from at to n move up one place, starting from the top so none is overwritten before it
  // is copied. Example: A, B, C with B broken gives at 3, C moves to 4, the new Id goes in 3 and
  // NbColl becomes 4.
  for (std::int32_t i = n; i >= at; --i) {
    canvas.SetTag(NumberedKey("IdColl", i + 1), canvas.Tag(NumberedKey("IdColl", i)));
    canvas.SetTag(NumberedKey("InameColl", i + 1), canvas.Tag(NumberedKey("InameColl", i)));
  }
  canvas.SetTag(NumberedKey("IdColl", at), newId);
  canvas.SetTag(NumberedKey("InameColl", at), IntegerToText(code));
  canvas.SetTag("NbColl", IntegerToText(n + 1));
}

}  // namespace

double RatioDistPct(double x0, double y0, double x1, double y1, double x2, double y2) {
  const double whole = std::hypot(x1 - x0, y1 - y0);
  // The negated test also returns 0 for a NaN length.
  if (!(whole > 0.00001)) return 0.0;
  // Only distances are compared, not a projection onto the link: P0 (0,0), P1 (100,0), P2 (30,40)
  // gives 100 × 50 / 100 = 50.
  return 100.0 * std::hypot(x2 - x0, y2 - y0) / whole;
}

void SetNewLinkTags(core::ProgramContext& ctx, Canvas& canvas, Handle link,
                    const SavedTags& saved, std::string_view kindKey, bool firstPart,
                    std::string_view reach) {
  // The kind code matching the key is stored in the context before the factory runs.
  ctx.currentKindCode = static_cast<std::int16_t>(network::GetInameFromKindKey(kindKey));
  canvas.SetCurrentObject(link);
  // The decoration style is cleared at both line ends, 0 and 1.
  for (int end : {0, 1}) {
    canvas::LineEnd decoration = canvas.GetLineEnd(end);
    decoration.style = 0;
    canvas.SetLineEnd(end, decoration);
  }
  canvas.SetLineStyle(ctx.attributes.lineStyle);
  canvas.SetLineColour(ctx.attributes.lineColour);
  // The width is written negated from the context's lineWidth, which both callers set from
  // curLinkThick.
  canvas.SetLineWidth(-ctx.attributes.lineWidth);
  canvas.SetFinish(2);
  // CreateElement writes the kind's default tags; the link is made current again before the saved
  // values go over them.
  network::CreateElement(ctx, canvas, kindKey, true);
  canvas.SetCurrentObject(link);
  // By key, not by position: a link drawn by the import path carries fewer tags than the
  // factory's set, in another order.
  std::string savedId;
  // The Id is held back so each branch below decides it; every other saved key overwrites its
  // default or is added.
  for (const auto& [key, value] : saved) {
    if (key == "Id") {
      savedId = value;
    } else {
      canvas.SetTag(key, value);
    }
  }
  // The first part takes the saved Id; its label comes from the saved libell already copied.
  if (firstPart) {
    canvas.SetTag("Id", savedId);
  } else {
    const int code = TextToLong(canvas.Tag("iName"));
    // Each try asks for the next Id after the last one tried, until no object in the drawing
    // carries it, so the second part never shares an Id with another object.
    std::string id = network::GetNewIdForKind(ctx.idCounters, code, savedId);
    while (!canvas.FindAllByTag("Id", id).empty()) {
      id = network::GetNewIdForKind(ctx.idCounters, code, id);
    }
    canvas.SetTag("Id", id);
    canvas.SetTag("libell", id);
    canvas.SetTag("iBief", reach);
  }
  canvas.SetCurrentObject(link);
}

void LinkBreakMode(core::ProgramContext& ctx, canvasview::CanvasView& view, Handle link,
                   Handle& first, Handle& second) {
  // Cleared first so any early return or failure leaves both at kNoObject.
  first = canvas::kNoObject;
  second = canvas::kNoObject;
  Canvas& canvas = view.Model();
  try {
    canvas.SetCurrentObject(link);
    // A non-connector returns before the transaction is opened and is not reported.
    if (canvas.Type() != canvas::ObjectType::Connector) return;
    // Opened before the checks so that a throw from any of them unwinds through it.
    canvas::Transaction edit(canvas, "Coupure de liaison");

    // Everything is checked before anything is drawn.
    const int code = TextToLong(canvas.Tag("iName"));
    const std::string_view key = LinkKindKey(code);
    const Handle a = canvas.ConnectorEnd(0);
    const Handle b = canvas.ConnectorEnd(1);
    if (!IsNode(canvas, a) || !IsNode(canvas, b)) {
      throw Refused("Une extrémité de la liaison n'est pas un noeud");
    }
    const double length = TextToNumber(canvas.Tag("L"));
    // A missing L tag is refused as well as a length not above 0, NaN included.
    if (!canvas.HasTag("L") || !(length > 0)) {
      throw Refused("Longueur de liaison nulle ou négative");
    }
    const double zUp = TextToNumber(canvas.Tag("ZRam"));
    const double zDown = TextToNumber(canvas.Tag("ZRav"));
    const double diameter = TextToNumber(canvas.Tag("Dn"));
    // Reach, Id and tags are copied now because the link is deleted at the end and the new links
    // are built from these copies.
    const std::string reach = canvas.Tag("iBief");
    const std::string brokenId = canvas.Tag("Id");
    const SavedTags saved = TagsOf(canvas, link);
    const auto [x0, y0] = RealPosition(ctx, canvas, a);
    const auto [x1, y1] = RealPosition(ctx, canvas, b);
    // The new node stands where the mouse was: its real position is that point's.
    const double x2 = network::XlogToXus(ctx.calibration, ctx.mouseLogX, ctx.mouseLogY);
    const double y2 = network::YlogToYus(ctx.calibration, ctx.mouseLogX, ctx.mouseLogY);
    const double pct = RatioDistPct(x0, y0, x1, y1, x2, y2);
    // Strictly inside: a cut at either node, or beyond one, is refused.
    if (!(pct > 0 && pct < 100)) {
      throw Refused("Le point de coupure n'est pas entre les deux noeuds de la liaison");
    }

    canvas.SetCurrentObject(link);
    // The context's line colour, style and width are loaded here because SetNewLinkTags and the
    // part lambda style the new links from them; an unknown kind keeps the current colour.
    if (const std::optional<canvas::Colour> colour = LinkKindColour(code)) {
      ctx.attributes.lineColour = *colour;
    }
    ctx.attributes.lineStyle = static_cast<std::int16_t>(canvas.GetAttributes().lineStyle);
    ctx.attributes.lineWidth = ctx.view.curLinkThick;
    // The two parts' lengths and the cut level are kept at the decimals the collector's window
    // shows them with, the two lengths adding up to the length the window showed.
    const auto shown = [&](std::string_view field, double value) {
      return network::ComputedFieldText(code, field, value);
    };
    // Level drop per unit of length along the broken link.
    const double slope = (zUp - zDown) / length;
    const double l1 = TextToNumber(shown("L", pct / 100 * length));
    // l2 is the shown whole length minus l1, rounded again, so the two shown lengths add up to the
    // shown whole. Example: length 50 and pct 30 give l1 15 and l2 35; with ZRam 100 and ZRav 99.5
    // the slope is 0.01 and the cut level 99.85.
    const double l2 = TextToNumber(shown("L", TextToNumber(shown("L", length)) - l1));
    // A part shorter than the window shows a length (half a hundredth of a metre) would hold
    // L = 0, which the routing engine refuses.
    if (!(l1 > 0 && l2 > 0)) {
      throw Refused("Le point de coupure est trop près d'une extrémité de la liaison : une partie "
                    "aurait une longueur de 0.00 m");
    }
    // Taken from the rounded l1 so the cut level matches the first part's shown length.
    const double zCut = zUp - slope * l1;

    // The new node is drawn only after every check has passed, at the mouse point.
    const Handle c = placing::Draw_A_Symbol(ctx, view, ctx.mouseLogX, ctx.mouseLogY, "X_NOD");
    if (c == canvas::kNoObject) throw Refused("Le noeud de coupure n'a pu être dessiné");

    // Draws one part from `from` to `to`; both end Ids are read before SetNewLinkTags moves the
    // current object.
    auto part = [&](Handle from, Handle to, bool isFirst, double l, double zFrom, double zTo) {
      const Handle h = canvas.AddConnector(from, to);
      canvas.SetLineWidth(-ctx.attributes.lineWidth);
      const std::string upId = canvas.TagOf(from, "Id");
      const std::string downId = canvas.TagOf(to, "Id");
      SetNewLinkTags(ctx, canvas, h, saved, key, isFirst, reach);
      canvas.SetCurrentObject(h);
      canvas.SetTag("L", shown("L", l));
      canvas.SetTag("ZRam", shown("ZRam", zFrom));
      canvas.SetTag("ZRav", shown("ZRav", zTo));
      canvas.SetTag("sNodAm", upId);
      canvas.SetTag("sNodAv", downId);
      canvas.SetTag("iBief", reach);
      // Dn is written with DoubleToText, not at the window's decimals.
      canvas.SetTag("Dn", DoubleToText(diameter));
      canvas.SetCurrentObject(c);
      // Each part adds one to the cut node's iLink count, two in all once both parts exist.
      canvas.SetTag("iLink", IntegerToText(TextToLong(canvas.Tag("iLink")) + 1));
      return h;
    };
    const Handle h1 = part(a, c, true, l1, zUp, zCut);
    // The old link still exists while the second part's Id is chosen, so its Id counts as taken.
    const Handle h2 = part(c, b, false, l2, zCut, zDown);

    // The reach is found by kind 100 with its Id equal to the broken link's iBief text; with no
    // such reach no list is touched.
    const Handle r = network::FindElementByKind(canvas, "100", "Id", reach);
    if (r > 0) InsertIntoReach(canvas, r, brokenId, canvas.TagOf(h2, "Id"), code);

    // The old link goes last, after the new parts and the reach list are in place.
    canvas.DeleteObject(link);
    edit.Commit();
    // The out-arguments are set only after the commit.
    first = h1;
    second = h2;
  } catch (const std::exception& failure) {
    // The edit has rolled back: the drawing is as it was.
    Report(ctx, failure, kBreakRefused);
  }
}

void RemoveCollFromBief(Canvas& canvas, std::int32_t reachNumber, std::string_view collectorId) {
  // The reach is looked up by its Id, the number written as an integer.
  const Handle reach =
      network::FindElementById(canvas, network::kind::kBIEF, IntegerToText(reachNumber));
  if (reach <= 0) return;
  canvas::Transaction edit(canvas, "Retrait d'un collecteur du bief");
  canvas.SetCurrentObject(reach);
  const std::int32_t n = network::ReadCountTag(*canvas.Find(reach), "NbColl").count;
  // Only the first entry equal to collectorId is removed. Example: A, B, C without A gives B at 1,
  // C at 2, the third pair of tags removed and NbColl 2.
  for (std::int32_t i = 1; i <= n; ++i) {
    if (canvas.Tag(NumberedKey("IdColl", i)) != collectorId) continue;
    for (std::int32_t j = i; j < n; ++j) {
      canvas.SetTag(NumberedKey("IdColl", j), canvas.Tag(NumberedKey("IdColl", j + 1)));
      canvas.SetTag(NumberedKey("InameColl", j), canvas.Tag(NumberedKey("InameColl", j + 1)));
    }
    canvas.RemoveTag(NumberedKey("IdColl", n));
    canvas.RemoveTag(NumberedKey("InameColl", n));
    canvas.SetTag("NbColl", IntegerToText(n - 1));
    break;
  }
  edit.Commit();
}

void MergeLinks(core::ProgramContext& ctx, Canvas& canvas, Handle node) {
  try {
    canvas.SetCurrentObject(node);
    // Trimmed on both sides of the comparison, which also ignores case, so padding or letter case
    // does not stop a match.
    const std::string nodeId = network::TrimBlanks(canvas.Tag("Id"));
    // The elements the node carries: those whose sNodAm names it, not whatever lies near it.
    std::vector<Handle> carried;
    for (const char* group : {"1", "3"}) {
      for (Handle h : canvas.FindAllByTag("iGroup", group)) {
        if (network::SameTextIgnoringCase(network::TrimBlanks(canvas.TagOf(h, "sNodAm")),
                                          nodeId)) {
          carried.push_back(h);
        }
      }
    }
    // The question is asked only when something stands on the node; answering no returns before
    // the transaction, so nothing changes.
    if (!carried.empty() &&
        !core::AskConfirmation(ctx,
                               QStringLiteral("La singularité portée par le noeud sera "
                                              "également supprimée.Voulez-vous poursuivre ?"),
                               QStringLiteral("Fusion de collecteurs"))) {
      return;
    }
    // Opened before the topology queries, which change the selection: a merge left or undone
    // gives the selection back as the user had it.
    canvas::Transaction edit(canvas, "Fusion de collecteurs");
    canvas.SetCurrentObject(node);
    network::HandleArray arriving;
    network::HandleArray leaving;
    // The arrays are read from index 1; only the first arriving and the first leaving link are
    // used.
    network::GetTabLinkAmont(canvas, node, arriving);
    canvas.SetCurrentObject(node);
    network::GetTabLinkAval(canvas, node, leaving);
    const Handle u = arriving.size() > 1 ? arriving[1] : canvas::kNoObject;
    const Handle d = leaving.size() > 1 ? leaving[1] : canvas::kNoObject;
    if (u == canvas::kNoObject || d == canvas::kNoObject) return;

    // Everything the merged link needs from u is read here: style, width, all four line-end slots,
    // tags, identity, kind, reach, ZRam, L, section and its upstream end a.
    canvas.SetCurrentObject(u);
    ctx.attributes.lineStyle = static_cast<std::int16_t>(canvas.GetAttributes().lineStyle);
    ctx.attributes.lineWidth = ctx.view.curLinkThick;
    std::array<canvas::LineEnd, 4> ends;
    for (int slot = 0; slot < 4; ++slot) ends[static_cast<std::size_t>(slot)] = canvas.GetLineEnd(slot);
    const SavedTags upTags = TagsOf(canvas, u);
    const std::string upId = canvas.Tag("Id");
    const std::string upLabel = canvas.Tag("libell");
    const int code = TextToLong(canvas.Tag("iName"));
    const std::int32_t reach = TextToLong(canvas.Tag("iBief"));
    const std::string_view key = LinkKindKey(code);
    if (const std::optional<canvas::Colour> colour = LinkKindColour(code)) {
      ctx.attributes.lineColour = *colour;
    }
    const double zUp = TextToNumber(canvas.Tag("ZRam"));
    const double upLength = TextToNumber(canvas.Tag("L"));
    const std::string section = network::TrimBlanks(canvas.Tag("Dn"));
    const Handle a = canvas.ConnectorEnd(0);

    // From d only its downstream end b, ZRav, length, reach and Id are needed.
    canvas.SetCurrentObject(d);
    const Handle b = canvas.ConnectorEnd(1);
    const double zDown = TextToNumber(canvas.Tag("ZRav"));
    const double downLength = TextToNumber(canvas.Tag("L"));
    const std::int32_t downReach = TextToLong(canvas.Tag("iBief"));
    const std::string downId = network::TrimBlanks(canvas.Tag("Id"));
    // d leaves its reach's list before the merged link is drawn; u's entry can stay because the
    // merged link keeps u's Id.
    RemoveCollFromBief(canvas, downReach, downId);

    const Handle m = canvas.AddConnector(a, b);
    // The factory's defaults come first, then u's line ends, attributes and tags go over them.
    network::CreateElement(ctx, canvas, key, true);
    canvas.SetCurrentObject(m);
    for (int slot = 0; slot < 4; ++slot) canvas.SetLineEnd(slot, ends[static_cast<std::size_t>(slot)]);
    canvas.SetLineStyle(ctx.attributes.lineStyle);
    canvas.SetLineColour(ctx.attributes.lineColour);
    canvas.SetLineWidth(-ctx.attributes.lineWidth);
    canvas.SetFinish(2);
    // The merged link is the upstream one carried on: its tags, section and friction included.
    for (const auto& [tagKey, value] : upTags) canvas.SetTag(tagKey, value);
    canvas.SetTag("Id", upId);
    canvas.SetTag("libell", upLabel);
    canvas.SetTag("iName", IntegerToText(code));
    // Group 2 and the kind code are written again after u's tags.
    canvas.SetTag("iGroup", "2");
    // Example: u of length 40 and d of 25 give L 65, written at the decimals the kind's window
    // shows.
    canvas.SetTag("L", network::ComputedFieldText(code, "L", downLength + upLength));
    canvas.SetTag("ZRam", network::ComputedFieldText(code, "ZRam", zUp));
    canvas.SetTag("ZRav", network::ComputedFieldText(code, "ZRav", zDown));
    canvas.SetTag("sNodAm", canvas.TagOf(a, "Id"));
    canvas.SetTag("sNodAv", canvas.TagOf(b, "Id"));
    canvas.SetTag("iBief", IntegerToText(reach));
    // Only kind kCAC gets Dn rewritten, from u's trimmed section text read as a number.
    if (code == network::kind::kCAC) canvas.SetTag("Dn", DoubleToText(TextToNumber(section)));

    // The carried elements go before the node; the Exists check skips any already gone.
    for (Handle h : carried) {
      if (canvas.Exists(h)) canvas.DeleteObject(h);
    }
    canvas.DeleteObject(node);  // u and d go with it
    edit.Commit();
  } catch (const std::exception& failure) {
    // Reported after the transaction has unwound, with the merge's refused message.
    Report(ctx, failure, kMergeRefused);
  }
}

}  // namespace ombreval::editing
