#include "canvasview/MetafileReader.h"

#include <QRegularExpression>
#include <QString>
#include <QSvgRenderer>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
}

namespace ombreval::canvasview {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7U;
constexpr std::uint32_t kEmfHeaderType = 1;
constexpr std::uint32_t kEmfSignature = 0x464D4520U;  // " EMF"

// The first record of an enhanced metafile is its header, with the " EMF" signature.
bool LooksLikeEmf(const QByteArray& bytes) {
  if (bytes.size() < 88) return false;
  std::uint32_t type = 0;
  std::uint32_t signature = 0;
  std::memcpy(&type, bytes.constData(), 4);
  std::memcpy(&signature, bytes.constData() + 40, 4);
  return type == kEmfHeaderType && signature == kEmfSignature;
}

// A Windows metafile starts with the placeable header's key, or with its own header: a type of
// 1 (memory) or 2 (disk) and a header of 9 words.
bool LooksLikeWmf(const QByteArray& bytes) {
  if (bytes.size() < 18) return false;
  std::uint32_t key = 0;
  std::memcpy(&key, bytes.constData(), 4);
  if (key == kPlaceableKey) return bytes.size() >= 22 + 18;
  std::uint16_t type = 0;
  std::uint16_t words = 0;
  std::memcpy(&type, bytes.constData(), 2);
  std::memcpy(&words, bytes.constData() + 2, 2);
  return (type == 1 || type == 2) && words == 9;
}

QByteArray EmfToSvg(const QByteArray& bytes) {
  if (!LooksLikeEmf(bytes)) return {};
  std::vector<char> contents(bytes.begin(), bytes.end());
  generatorOptions options{};
  options.nameSpace = nullptr;
  options.verbose = false;
  options.emfplus = true;
  options.svgDelimiter = true;
  options.imgWidth = 0;
  options.imgHeight = 0;
  char* out = nullptr;
  std::size_t length = 0;
  const int ok = emf2svg(contents.data(), contents.size(), &out, &length, &options);
  QByteArray svg;
  if (ok && out) svg = QByteArray(out, static_cast<qsizetype>(length));
  std::free(out);
  return svg;
}

// The box of a placeable metafile in points (libwmf's device units), so that the picture keeps
// its margins; false for a metafile without the placeable header.
bool PlaceableBox(const QByteArray& bytes, wmfD_Rect& box) {
  std::uint32_t key = 0;
  std::memcpy(&key, bytes.constData(), 4);
  if (key != kPlaceableKey) return false;
  std::int16_t dst[4];
  std::uint16_t inch = 0;
  std::memcpy(dst, bytes.constData() + 6, sizeof dst);
  std::memcpy(&inch, bytes.constData() + 14, 2);
  if (inch == 0 || dst[2] <= dst[0] || dst[3] <= dst[1]) return false;
  const float toPoints = 72.0F / inch;
  box.TL.x = dst[0] * toPoints;
  box.TL.y = dst[1] * toPoints;
  box.BR.x = dst[2] * toPoints;
  box.BR.y = dst[3] * toPoints;
  return true;
}

QByteArray WmfToSvg(const QByteArray& bytes) {
  if (!LooksLikeWmf(bytes)) return {};
  wmfAPI_Options options{};
  options.function = wmf_svg_function;
  // The player's complaints are not printed: an unreadable file is reported by the caller.
  const unsigned long flags =
      WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  wmfAPI* api = nullptr;
  QByteArray svg;
  if (wmf_api_create(&api, flags, &options) == wmf_E_None) {
    std::vector<unsigned char> contents(bytes.begin(), bytes.end());
    wmfD_Rect box{};
    if (wmf_mem_open(api, contents.data(), static_cast<long>(contents.size())) == wmf_E_None &&
        wmf_scan(api, 0, &box) == wmf_E_None) {
      wmf_svg_t* data = WMF_SVG_GetData(api);
      data->out = wmf_stream_create(api, nullptr);
      unsigned int width = 0;
      unsigned int height = 0;
      if (PlaceableBox(bytes, box)) {
        width = static_cast<unsigned int>(std::ceil(box.BR.x - box.TL.x));
        height = static_cast<unsigned int>(std::ceil(box.BR.y - box.TL.y));
      } else {
        wmf_display_size(api, &width, &height, 72, 72);
      }
      data->bbox = box;
      data->width = width;
      data->height = height;
      data->flags |= WMF_SVG_INLINE_IMAGES;
      const bool played = data->out && wmf_play(api, 0, &box) == wmf_E_None;
      char* out = nullptr;
      unsigned long length = 0;
      if (data->out) wmf_stream_destroy(api, data->out, &out, &length);
      data->out = nullptr;
      // The buffer belongs to the library, which frees it with the rest.
      if (played && out) svg = QByteArray(out, static_cast<qsizetype>(length));
      // libwmf names neither the SVG nor the XLink name space that its pictures use.
      const qsizetype root = svg.indexOf("<svg");
      if (root >= 0 && !svg.contains("xmlns=\"http://www.w3.org/2000/svg\"")) {
        svg.insert(root + 4,
                   " xmlns=\"http://www.w3.org/2000/svg\""
                   " xmlns:xlink=\"http://www.w3.org/1999/xlink\"");
      }
      // Its pictures carry their box twice, as their place and again as a transform: the
      // place alone holds.
      static const QRegularExpression imageTransform(
          QStringLiteral("(<image[^>]*?)\\s*transform=\"[^\"]*\""));
      // Its open lines leave their filling unsaid, which SVG takes for black.
      static const QRegularExpression openLine(QStringLiteral("(<polyline[^>]*?style=\")"));
      // Its texts are in the metafile's code page, the rest plain ASCII.
      svg = QString::fromLatin1(svg)
                .replace(imageTransform, QStringLiteral("\\1"))
                .replace(openLine, QStringLiteral("\\1fill:none; "))
                .toUtf8();
      wmf_mem_close(api);
    }
    wmf_api_destroy(api);
  }
  return svg;
}

}  // namespace

bool MetafileKindOfFormat(std::string_view format, MetafileKind& kind) {
  std::string lower(format);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "emf") {
    kind = MetafileKind::Emf;
  } else if (lower == "wmf") {
    kind = MetafileKind::Wmf;
  } else {
    return false;
  }
  return true;
}

bool MetafileNaturalSize(const QByteArray& bytes, MetafileKind kind, double& width,
                         double& height) {
  constexpr double kPixelsPerInch = 96.0;
  if (kind == MetafileKind::Emf) {
    if (!LooksLikeEmf(bytes)) return false;
    std::int32_t frame[4];  // left, top, right, bottom in hundredths of a millimetre
    std::memcpy(frame, bytes.constData() + 24, sizeof frame);
    width = (static_cast<double>(frame[2]) - frame[0] + 1) / 2540.0 * kPixelsPerInch;
    height = (static_cast<double>(frame[3]) - frame[1] + 1) / 2540.0 * kPixelsPerInch;
    return width > 0 && height > 0;
  }
  wmfD_Rect box{};
  if (!LooksLikeWmf(bytes) || !PlaceableBox(bytes, box)) return false;
  width = static_cast<double>(box.BR.x - box.TL.x) / 72.0 * kPixelsPerInch;
  height = static_cast<double>(box.BR.y - box.TL.y) / 72.0 * kPixelsPerInch;
  return true;
}

QByteArray MetafileToSvg(const QByteArray& bytes, MetafileKind kind) {
  QByteArray svg = kind == MetafileKind::Emf ? EmfToSvg(bytes) : WmfToSvg(bytes);
  if (svg.isEmpty()) return {};
  // What the renderer cannot read counts as no picture.
  QSvgRenderer check(svg);
  if (!check.isValid()) return {};
  return svg;
}

}  // namespace ombreval::canvasview
