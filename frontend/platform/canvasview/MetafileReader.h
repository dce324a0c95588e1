// Reading Windows metafiles as pictures: an enhanced metafile (EMF) is drawn as SVG by Debian's
// libemf2svg, a Windows metafile (WMF) by libwmf; the painter then draws the SVG as it draws our
// shipped symbols.
#pragma once

#include <QByteArray>

#include <string_view>

#include "canvasview/MetafileDevice.h"

namespace ombreval::canvasview {

// The kind of metafile a picture's format names ("emf" or "wmf", any case); false for others.
bool MetafileKindOfFormat(std::string_view format, MetafileKind& kind);

// The metafile drawn as an SVG document; empty when its bytes are not a metafile of that kind
// or cannot be drawn.
QByteArray MetafileToSvg(const QByteArray& bytes, MetafileKind kind);

// The size at which the metafile shows at its natural size, in pixels of 96 to the inch: the
// frame of an enhanced metafile, the box of a placeable Windows metafile. False for a Windows
// metafile without the placeable header (its drawing then gives its size) or bytes that are no
// metafile of the kind.
bool MetafileNaturalSize(const QByteArray& bytes, MetafileKind kind, double& width,
                         double& height);

}  // namespace ombreval::canvasview
