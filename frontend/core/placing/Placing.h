// Placing symbols and links on the network canvas: the kind to create with its cursor, a symbol
// loaded from the kind's picture and sized from the symbols already drawn, a link between two
// objects coloured by its kind, each new object then given its tags by the element factory; and
// the loading of a drawing file chosen by the user.
//
// The kind presentation (symbol file, cursor, link colour and style) is one table. Symbols are
// SVG files of the symbols folder (context symbolsFolder) named as the kinds' metafiles were: a
// request for "NOD.wmf" reads "NOD.svg", found without regard to letter case.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "canvas/canvas.h"
#include "canvasview/CanvasView.h"
#include "core/context/ProgramContext.h"
#include "core/resources/ResourceLibrary.h"

namespace ombreval::placing {

using canvasview::CanvasView;

// Colours 0x00BBGGRR.
inline constexpr std::uint32_t kLinkBlack = 0;
inline constexpr std::uint32_t kLinkBlue = 16711680;  // circular collector
inline constexpr std::uint32_t kLinkRed = 255;        // closed collector
inline constexpr std::uint32_t kLinkCyan = 16776960;  // open channel

struct KindPresentation {
  std::string_view key;
  int code;                       // the kind code (`iName`)
  std::string_view symbolFile;    // "BV.wmf"; empty for links
  int cursorId;                   // 0: no cursor
  std::optional<std::uint32_t> linkColour;  // link kinds only
  int linkLineStyle;              // 2 (dots) for translations, 0 otherwise
};

std::span<const KindPresentation> KindPresentations();
const KindPresentation* FindPresentation(std::string_view key);

// Prepares the creation of a kind: pending gesture cleared, current kind and cursor set, the
// selection cleared and the canvas repainted. Returns the current kind code.
std::int16_t SetCreationKind(core::ProgramContext& ctx, CanvasView& view,
                             resources::CResDll& resourceDll, std::string_view key);
// Current kind key and code for the keys of the table but X_RAYON; other keys keep the code.
void SetCurrentKind(core::ProgramContext& ctx, std::string_view key);
// The kind's cursor from the resource bundle (loaded on first use from the context's
// resourceBundle); the canvas then shows its custom cursor.
void SetKindCursor(core::ProgramContext& ctx, CanvasView& view, resources::CResDll& resourceDll,
                   std::string_view key);
// Makes the kind's symbol the picture of the attribute template (a failed load is ignored).
void LoadKindSymbol(core::ProgramContext& ctx, CanvasView& view, std::string_view key);
// The half-size of a new symbol in drawing units: half the width of the first node, the current
// symbol size when that is below 1, the visible height / 150 in a drawing without nodes.
double GetSymbolSize(core::ProgramContext& ctx, CanvasView& view);
// Places a symbol of the kind centred on (x, y) (on the node under the last mouse-down when there
// is one) and gives it its tags; its handle, 0 on failure (reported).
canvas::Handle Draw_A_Symbol(core::ProgramContext& ctx, CanvasView& view, double x, double y,
                             std::string_view key);
// Current kind and the line colour and style of a link kind.
void SetLinkKindStyle(core::ProgramContext& ctx, CanvasView& view, std::string_view key);
// Draws a link from object a to object b with its tags; its handle, 0 when nothing was drawn
// (an end below 1, or a failure, reported).
canvas::Handle Draw_A_Link(core::ProgramContext& ctx, CanvasView& view, std::string_view key,
                           canvas::Handle a, canvas::Handle b, int lineEnd0, int lineEnd1);
// Asks for a drawing file and loads it: mode 2 replaces the drawing, any other mode adds the
// file's objects. Returns the chosen path, empty when none. A file the canvas cannot read raises
// canvas::CanvasError and leaves the drawing as it was.
QString LoadMdFileDlg(core::ProgramContext& ctx, CanvasView& view, const QString& title,
                      const QString& filter, const QString& defaultExtension,
                      const QString& fileName, int mode = 0);

}  // namespace ombreval::placing
