/*
 * Places network symbols and links on the canvas, driven by one table of kind presentations
 * searched by key. The Set functions copy a table row into the shared context (current kind key
 * and code, line colour and style) and into the view (cursor). They make the canvas's attribute
 * template current, so the next object added takes its picture or line settings from the template.
 * Draw_A_Symbol and Draw_A_Link compute the geometry, add the object, set its attributes and then
 * have the element factory tag it. Exceptions thrown inside them are caught and reported, and the
 * caller gets kNoObject.
 */
#include "core/placing/Placing.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <exception>

#include "canvas/drawing_file.h"
#include "canvasview/PictureExport.h"
#include "core/files/PathUtilities.h"
#include "platform/ui/UserInterface.h"
#include "core/files/ErrorReport.h"
#include "core/files/FileDialogs.h"
#include "core/view/CanvasViewProcedures.h"
#include "network/ElementFactory.h"
#include "network/number_text.h"

namespace ombreval::placing {

namespace {

// The error code given to a failure that is not an OmbrevalError before it is reported.
constexpr std::int32_t kErrInvalidCall = 5;

// FindPresentation scans this table linearly and returns the first row with an equal key. Link
// rows have no symbol file and do have a colour. Every row has a nonzero cursor id, and the cursor
// id need not equal the code: X_CALAGE is code 15 with cursor 110.
const KindPresentation kTable[] = {
    {"X_BV", 1, "BV.wmf", 1, std::nullopt, 0},
    {"X_BVS", 21, "BVS.wmf", 1, std::nullopt, 0},
    {"X_QUAV", 2, "", 2, kLinkBlack, 0},
    {"X_HYBV", 3, "HYBV.wmf", 3, std::nullopt, 0},
    {"X_HY", 4, "HY.wmf", 4, std::nullopt, 0},
    {"X_CAC", 5, "", 5, kLinkBlue, 0},
    {"X_CAF", 6, "", 6, kLinkRed, 0},
    {"X_CAO", 7, "", 7, kLinkCyan, 0},
    {"X_DQQ", 8, "DQQ.wmf", 8, std::nullopt, 0},
    {"X_DQZ", 9, "DQZ.wmf", 9, std::nullopt, 0},
    {"X_RS", 10, "RS.wmf", 10, std::nullopt, 0},
    {"X_RSP", 11, "RSP.wmf", 11, std::nullopt, 0},
    {"X_PLU", 12, "PLU.wmf", 12, std::nullopt, 0},
    {"X_TR", 13, "", 13, kLinkBlack, 2},
    {"X_CLAV", 14, "FIN.wmf", 14, std::nullopt, 0},
    {"X_CALAGE", 15, "CAL.wmf", 110, std::nullopt, 0},
    {"X_MARK", 16, "MARK.wmf", 16, std::nullopt, 0},
    {"X_NOD", 99, "NOD.wmf", 111, std::nullopt, 0},
    {"X_BIEF", 100, "", 100, kLinkBlack, 0},
};

// The length is passed explicitly because a string_view need not be null-terminated.
QString Key(std::string_view key) {
  return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// Rounds half to even before the cast to 32 bits, so 1940.5 becomes 1940 and 2059.5 becomes 2060.
std::int32_t Round32(double v) {
  return static_cast<std::int32_t>(network::RoundHalfEven(v));
}

QString SymbolPath(const core::ProgramContext& ctx, std::string_view file) {
  return QDir(ctx.symbolsFolder).filePath(Key(file));
}

// Failures come back as exceptions; the caller decides whether the user is told.
canvas::PicturePtr LoadSymbol(const QString& path) {
  return canvasview::LoadDrawablePicture(path);
}

// True when the symbols folder holds the metafile, or the SVG of its name.
bool SymbolFileExists(const QString& path) {
  // Only a trailing ".emf" or ".wmf", in any letter case, becomes ".svg": "RS.WMF" is checked as
  // "RS.svg". A path without that ending is left as it is, so both checks then test the same file.
  QString svg = path;
  svg.replace(QRegularExpression(QStringLiteral("\\.[ew]mf$"),
                                 QRegularExpression::CaseInsensitiveOption),
              QStringLiteral(".svg"));
  return core::FileExists(path) || core::FileExists(svg);
}

// An OmbrevalError is reported with its own code. Any other exception is wrapped with code 5 and
// its what() text, so every failure reaches the same report.
void Report(core::ProgramContext& ctx, const std::exception& failure, const QString& tag) {
  if (const auto* own = dynamic_cast<const core::OmbrevalError*>(&failure)) {
    core::ReportFailure(ctx, *own, tag);
  } else {
    core::ReportFailure(ctx, core::OmbrevalError(kErrInvalidCall,
                                                 QString::fromUtf8(failure.what())),
                        tag);
  }
}

QString SettingsFileName(const core::ProgramContext& ctx) {
  const QString name = QFileInfo(ctx.settingsFile).fileName();
  // "/opt/ombreval/Ombreval.ini" gives "Ombreval.ini"; an empty settings path falls back to the
  // default name.
  return name.isEmpty() ? QStringLiteral("Ombreval.ini") : name;
}

}  // namespace

std::span<const KindPresentation> KindPresentations() { return kTable; }

// Matching is exact. An unknown key such as "X_PARAM" gives nullptr, which each caller checks for.
const KindPresentation* FindPresentation(std::string_view key) {
  for (const KindPresentation& p : kTable) {
    if (p.key == key) return &p;
  }
  return nullptr;
}

// The key is always stored, but the code changes only for keys found in the table. After X_CAC
// (5), the key X_PARAM still leaves the code at 5.
void SetCurrentKind(core::ProgramContext& ctx, std::string_view key) {
  ctx.currentKindKey = Key(key);
  const KindPresentation* p = FindPresentation(key);
  if (p && key != "X_RAYON") ctx.currentKindCode = static_cast<std::int16_t>(p->code);
}

void SetKindCursor(core::ProgramContext& ctx, CanvasView& view, resources::CResDll& resourceDll,
                   std::string_view key) {
  const KindPresentation* p = FindPresentation(key);
  // Unknown keys get no cursor. Every row of the table has one.
  const bool withCursor = p && p->cursorId != 0;
  canvas::PicturePtr icon;
  if (withCursor) {
    // The bundle name is taken from the context only if the library has none, so a name already
    // set stays.
    if (resourceDll.DllName().isEmpty() && !ctx.resourceBundle.isEmpty()) {
      resourceDll.SetDllName(ctx.resourceBundle);
    }
    // May return no picture, for example when the bundle lacks the cursor. The view then ends up
    // with no custom icon.
    icon = resourceDll.LoadDllCursor(p->cursorId);
  }
  // For an unknown key the icon is left as it was, but the pointer still switches to custom.
  view.Update([&](canvasview::ViewSettings& s) {
    if (withCursor) s.mouseIcon = icon;
    s.mousePointer = canvasview::kPointerCustom;
  });
  ctx.view.canvasPointer = canvasview::kPointerCustom;
}

// Order matters here: the pending link gesture is dropped first, then the kind and the cursor are
// set. The pointer is then copied back from the view, and finally the canvas is repainted.
std::int16_t SetCreationKind(core::ProgramContext& ctx, CanvasView& view,
                             resources::CResDll& resourceDll, std::string_view key) {
  ctx.pendingLink = core::PendingLink{};
  SetCurrentKind(ctx, key);
  SetKindCursor(ctx, view, resourceDll, key);
  ctx.view.canvasPointer = static_cast<std::int16_t>(view.Settings().mousePointer);
  view::RefreshCanvas(view);
  // For a key outside the table, this is the code that was already current.
  return ctx.currentKindCode;
}

void LoadKindSymbol(core::ProgramContext& ctx, CanvasView& view, std::string_view key) {
  canvas::Canvas& canvas = view.Model();
  ctx.currentKindKey = Key(key);
  // Making the template current sends the tool and picture calls below to the template, not to a
  // drawn object. The line style is reset even when the function returns early.
  canvas.SetCurrentObject(canvas::kTemplate);
  ctx.attributes.lineStyle = 0;
  const KindPresentation* p = FindPresentation(key);
  if (!p || p->symbolFile.empty()) return;  // no picture to load: the template keeps its own
  // Only kinds that have a symbol change the code here.
  ctx.currentKindCode = static_cast<std::int16_t>(p->code);
  canvas.SetTool(canvasview::kToolPicture);
  canvas::PicturePtr picture;
  // A symbol file that stands but cannot be drawn says so; a missing one is passed over.
  const auto load = [&ctx](const QString& path) -> canvas::PicturePtr {
    try {
      return LoadSymbol(path);
    } catch (const std::exception& failure) {
      // The file is checked under both names, so a missing symbol stays silent. For example, a
      // 40-byte truncated RS.wmf exists but cannot be drawn, so its error text is shown.
      if (SymbolFileExists(path)) ctx.ui().exclamation(QString::fromUtf8(failure.what()));
      return nullptr;
    }
  };
  const QString path = SymbolPath(ctx, p->symbolFile);
  // A simple nodal catchment takes the catchment's symbol when the folder has none of its own.
  if (key == "X_BVS" && !SymbolFileExists(path)) {
    picture = load(SymbolPath(ctx, "BV.wmf"));
  } else {
    picture = load(path);
  }
  // A missing symbols folder or file leaves the template's previous picture. The same symbol
  // placed again keeps the template's copy, so that the symbols of a kind share one picture.
  const canvas::PicturePtr previous = canvas.TemplatePicture();
  // The pictures are compared by value. An identical reload leaves the template's pointer in
  // place, and a failed load (null) changes nothing.
  if (picture && !(previous && *previous == *picture)) canvas.SetPicture(picture);
}

double GetSymbolSize(core::ProgramContext& ctx, CanvasView& view) {
  canvas::Canvas& canvas = view.Model();
  // Saved here and restored at the end, unless there was no current object, so the caller's
  // current object is unchanged on return.
  const canvas::Handle saved = canvas.CurrentObject();
  double size = 0.0;
  bool nodeFound = false;
  if (canvas.ObjectCount() > 0) {
    // Nodes are objects with iName "99"; only the first one found sets the size.
    const std::vector<canvas::Handle> nodes = canvas.FindAllByTag("iName", "99");
    if (!nodes.empty()) {
      nodeFound = true;
      const canvas::Rect r = canvas.Find(nodes.front())->bounds;
      // A node 120 wide gives a half-size of 60.
      size = (static_cast<double>(r.right) - r.left) / 2;
    }
  }
  // A node narrower than 2 units falls back on the context's current symbol size.
  if (size < 1) size = ctx.view.curSymbolSize;
  if (!nodeFound) {
    const view::VisibleArea a = view::GetVisibleArea(ctx, view);
    // This holds only when no node exists, and it then overrides the symbol size. A visible height
    // of 9000 units gives 60.
    size = (static_cast<double>(a.yMax) - a.yMin) / 150;
  }
  if (saved != canvas::kNoObject) canvas.SetCurrentObject(saved);
  return size;
}

canvas::Handle Draw_A_Symbol(core::ProgramContext& ctx, CanvasView& view, double x, double y,
                             std::string_view key) {
  canvas::Canvas& canvas = view.Model();
  try {
    view.Update([](canvasview::ViewSettings& s) { s.refreshOption = 0; });
    // Catchments and rain gauges are drawn at twice the normal size.
    const bool wide = key == "X_BV" || key == "X_PLU";
    double left = 0, top = 0, right = 0, bottom = 0;
    // A node was under the mouse-down. Other kinds take its bounds exactly, wherever the click
    // fell on it.
    if (ctx.mouseDownElement > 0) {
      canvas.SetCurrentObject(ctx.mouseDownElement);
      const canvas::Rect node = canvas.Bounds();
      left = node.left;
      top = node.top;
      right = node.right;
      bottom = node.bottom;
      if (wide) {
        // Wide kinds get the node's full width on each side of the click. A node 940..1060 and a
        // click at (1030, 990) give 910..1150 by 870..1110.
        const double h = static_cast<double>(node.right) - node.left;
        left = x - h;
        top = y - h;
        right = x + h;
        bottom = y + h;
      }
    } else {
      double s = GetSymbolSize(ctx, view);
      // With a half-size of 60, a catchment at (3000, 3000) spans 2880..3120 on both axes.
      if (wide) s *= 2;
      left = x - s;
      top = y - s;
      right = x + s;
      bottom = y + s;
    }
    const canvas::Rect bounds{Round32(left), Round32(top), Round32(right), Round32(bottom)};
    ctx.view.boundsRect = {bounds.left, bounds.top, bounds.right, bounds.bottom};
    // The symbol must be in the template before AddPicture, so that the new object is created with
    // it.
    LoadKindSymbol(ctx, view, key);
    const canvas::Handle h = canvas.AddPicture(bounds);
    network::CreateElement(ctx, canvas, key, false);
    // The new symbol is made current again and its bounds are set again after the factory call.
    // The handle returned is then current and has the computed rectangle.
    canvas.SetCurrentObject(h);
    canvas.SetBounds(bounds);
    return h;
  } catch (const std::exception& failure) {
    Report(ctx, failure,
           QStringLiteral("Le symbole n'est pas placé\nle répertoire des symboles peut être\n"
                          " mal défini dans le fichier ") +
               SettingsFileName(ctx));
    return canvas::kNoObject;
  }
}

void SetLinkKindStyle(core::ProgramContext& ctx, CanvasView& view, std::string_view key) {
  ctx.currentKindKey = Key(key);
  view.Model().SetCurrentObject(canvas::kTemplate);
  ctx.attributes.lineStyle = 0;
  const KindPresentation* p = FindPresentation(key);
  // Symbol kinds and unknown keys stop here with a line style of 0, keeping the previous colour
  // and code.
  if (!p || !p->linkColour) return;
  ctx.currentKindCode = static_cast<std::int16_t>(p->code);
  ctx.attributes.lineColour = *p->linkColour;
  // X_TR is the only row with style 2, drawn in black.
  ctx.attributes.lineStyle = static_cast<std::int16_t>(p->linkLineStyle);
}

canvas::Handle Draw_A_Link(core::ProgramContext& ctx, CanvasView& view, std::string_view key,
                           canvas::Handle a, canvas::Handle b, int lineEnd0, int lineEnd1) {
  canvas::Canvas& canvas = view.Model();
  try {
    view.Update([](canvasview::ViewSettings& s) { s.refreshOption = 0; });
    // Both ends must be real handles. If one is not, the function returns before any style is set
    // or any object is added, and nothing is reported.
    if (!(a >= 1 && b > 0)) return canvas::kNoObject;
    SetLinkKindStyle(ctx, view, key);
    const canvas::Handle h = canvas.AddConnector(a, b);
    // The requested end styles are applied to the new connector. Further down, both are set to 0.
    canvas::LineEnd end0 = canvas.GetLineEnd(0);
    canvas::LineEnd end1 = canvas.GetLineEnd(1);
    end0.style = lineEnd0;
    end1.style = lineEnd1;
    canvas.SetLineEnd(0, end0);
    canvas.SetLineEnd(1, end1);
    canvas.SetLineStyle(ctx.attributes.lineStyle);
    // Single precision, as the line width is kept.
    ctx.attributes.lineWidth = static_cast<double>(static_cast<float>(GetSymbolSize(ctx, view)));
    canvas.SetCurrentObject(h);
    // The width is stored negated: a half-size of 60 gives -60.
    canvas.SetLineWidth(-ctx.attributes.lineWidth);
    canvas.SetLineColour(ctx.attributes.lineColour);
    canvas.SetFinish(2);
    // The end decorations are sized for arrows drawn later; none is shown yet.
    const double endSize =
        static_cast<double>(static_cast<float>(-2 * ctx.view.curSymbolSize / ctx.view.zoomFactor));
    end1 = canvas.GetLineEnd(1);
    end1.length = endSize;
    end1.width = endSize;
    // With both styles set to 0, the lineEnd0 and lineEnd1 arguments do not remain on the finished
    // link.
    end1.style = 0;
    canvas.SetLineEnd(1, end1);
    end0 = canvas.GetLineEnd(0);
    end0.style = 0;
    canvas.SetLineEnd(0, end0);
    // The key was stored by SetLinkKindStyle above, so the factory tags the link with the kind it
    // was styled as.
    network::CreateElement(ctx, canvas, ctx.currentKindKey.toStdString(), false);
    return h;
  } catch (const std::exception& failure) {
    Report(ctx, failure, QStringLiteral("La liaison n'est pas tracée"));
    return canvas::kNoObject;
  }
}

QString LoadMdFileDlg(core::ProgramContext& ctx, CanvasView& view, const QString& title,
                      const QString& filter, const QString& defaultExtension,
                      const QString& fileName, int mode) {
  const QString path = core::ShowOpenFileDialog(ctx, title, filter, defaultExtension, fileName);
  // A cancelled dialog gives an empty path and an error report with empty text; the drawing is not
  // touched.
  if (path.isEmpty()) {
    core::ShowErrorReport(ctx, QString());
    return QString();
  }
  // Read errors from the drawing file are not caught here; they reach the caller.
  canvas::ReadDrawingFile(view.Model(), std::filesystem::path(path.toStdString()),
                          mode == 2 ? canvas::LoadMode::Replace : canvas::LoadMode::Add);
  return path;
}

}  // namespace ombreval::placing
