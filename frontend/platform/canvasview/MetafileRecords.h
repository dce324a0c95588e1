// For the tests: a metafile read back record by record with libuemf, as another program reads
// it: the record types in order, the frame, the texts and the fonts.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstring>
#include <vector>

extern "C" {
#include <uemf.h>
#include <uwmf.h>
}

namespace ombreval::canvasview::testing {

// One font record of either kind, with the LOGFONT fields the first test compares.
struct MetafileFont {
  QString face;
  int height = 0;
  int escapement = 0;  // tenths of a degree, counter-clockwise
  int weight = 0;
  bool italic = false;
};

// What ReadEmf or ReadWmf found. valid is false when the walk stopped early; the fields read up to
// that point remain filled.
struct MetafileRecords {
  bool valid = false;
  std::vector<int> types;   // record types, the end record included (WMF: -1 for the header)
  int declaredCount = 0;    // EMF: the header's count of records
  QRect frame;              // EMF: the frame in hundredths of a millimetre; WMF: the placeable box
  int unitsPerInch = 0;     // WMF: the placeable header's units to the inch
  QStringList texts;
  std::vector<MetafileFont> fonts;

  // Counts by a linear scan of types; the WMF header's -1 never matches a record type.
  int Count(int type) const {
    int n = 0;
    for (const int t : types) n += t == type ? 1 : 0;
    return n;
  }
};

// Copies the header, then walks every record from the file's start, stepping by each record's
// nSize. It collects texts and fonts along the way and stops at the end-of-file record.
inline MetafileRecords ReadEmf(const QByteArray& bytes) {
  MetafileRecords r;
  const char* begin = bytes.constData();
  const char* limit = begin + bytes.size();
  // A buffer shorter than the header reads as invalid and empty.
  if (bytes.size() < static_cast<qsizetype>(sizeof(U_EMRHEADER))) return r;
  U_EMRHEADER header;
  std::memcpy(&header, begin, sizeof header);
  if (header.emr.iType != U_EMR_HEADER || header.dSignature != U_ENHMETA_SIGNATURE) return r;
  r.declaredCount = static_cast<int>(header.nRecords);
  // The frame corners are inclusive, so the rectangle's width is right - left + 1.
  r.frame = QRect(QPoint(header.rclFrame.left, header.rclFrame.top),
                  QPoint(header.rclFrame.right, header.rclFrame.bottom));
  const char* p = begin;
  while (p + 8 <= limit) {
    U_EMR emr;
    std::memcpy(&emr, p, sizeof emr);
    // A size below 8 could never advance the walk, and a record running past the buffer cannot be
    // read; either ends the walk with valid false.
    if (emr.nSize < 8 || p + emr.nSize > limit) return r;
    r.types.push_back(static_cast<int>(emr.iType));
    if (emr.iType == U_EMR_EXTTEXTOUTW) {
      const auto* text = reinterpret_cast<const U_EMREXTTEXTOUTW*>(p);
      std::vector<char16_t> units(text->emrtext.nChars);
      // offString counts from the start of the record, and nChars gives UTF-16 code units, 2 bytes
      // each.
      std::memcpy(units.data(), p + text->emrtext.offString, units.size() * 2);
      r.texts << QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
    } else if (emr.iType == U_EMR_EXTCREATEFONTINDIRECTW) {
      const auto* font = reinterpret_cast<const U_EMREXTCREATEFONTINDIRECTW*>(p);
      const U_LOGFONT& lf = font->elfw.elfLogFont;
      MetafileFont f;
      // The face name is read up to its terminating zero.
      f.face = QString::fromUtf16(reinterpret_cast<const char16_t*>(lf.lfFaceName));
      f.height = lf.lfHeight;
      f.escapement = lf.lfEscapement;
      f.weight = lf.lfWeight;
      f.italic = lf.lfItalic != 0;
      r.fonts.push_back(f);
    }
    p += emr.nSize;
    // Any bytes after the end-of-file record are ignored.
    if (emr.iType == U_EMR_EOF) break;
  }
  // The walk is valid only when it met exactly as many records as the header declares and the last
  // one is the end-of-file record.
  r.valid = r.types.size() == static_cast<std::size_t>(r.declaredCount) &&
            !r.types.empty() && r.types.back() == U_EMR_EOF;
  return r;
}

// wmfheader_get gives the size of the headers (the placeable header included) or 0 or less when
// there are none. Records then follow until the end-of-file record.
inline MetafileRecords ReadWmf(const QByteArray& bytes) {
  MetafileRecords r;
  const char* begin = bytes.constData();
  const char* limit = begin + bytes.size();
  U_WMRPLACEABLE placeable{};
  U_WMRHEADER header{};
  const int size = wmfheader_get(begin, limit, &placeable, &header);
  if (size <= 0) return r;
  r.frame = QRect(QPoint(placeable.Dst.left, placeable.Dst.top),
                  QPoint(placeable.Dst.right, placeable.Dst.bottom));
  r.unitsPerInch = placeable.Inch;
  r.types.push_back(-1);  // the header
  const char* p = begin + size;
  while (p < limit) {
    // The length in bytes of the record at p, or 0 when it does not fit before limit; 0 ends the
    // walk with valid false.
    const std::size_t length = U_WMRRECSAFE_get(p, limit);
    if (length == 0) return r;
    // The byte after the record's 4-byte size field, the form in which the U_WMR_ constants are
    // compared.
    const int type = static_cast<unsigned char>(p[4]);
    r.types.push_back(type);
    if (type == U_WMR_EXTTEXTOUT) {
      U_POINT16 dst;
      int16_t count = 0;
      uint16_t options = 0;
      const char* string = nullptr;
      const int16_t* dx = nullptr;
      U_RECT16 rect;
      if (U_WMREXTTEXTOUT_get(p, &dst, &count, &options, &string, &dx, &rect) > 0) {
        // One byte per character, count bytes long.
        r.texts << QString::fromLatin1(string, count);
      }
    } else if (type == U_WMR_CREATEFONTINDIRECT) {
      const char* font = nullptr;
      if (U_WMRCREATEFONTINDIRECT_get(p, &font) > 0) {
        U_FONT f{};
        // Only the fixed fields before FaceName are copied. The face name follows them as a
        // zero-terminated string.
        std::memcpy(&f, font, offsetof(U_FONT, FaceName));
        MetafileFont mf;
        mf.face = QString::fromLatin1(font + offsetof(U_FONT, FaceName));
        mf.height = f.Height;
        mf.escapement = f.Escapement;
        mf.weight = f.Weight;
        mf.italic = f.Italic != 0;
        r.fonts.push_back(mf);
      }
    }
    p += length;
    // Only reaching the end-of-file record makes the read valid; bytes that run out before it
    // leave valid false.
    if (type == U_WMR_EOF) {
      r.valid = true;
      break;
    }
  }
  return r;
}

}  // namespace ombreval::canvasview::testing
