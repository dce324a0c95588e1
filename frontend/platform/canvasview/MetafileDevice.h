// A paint device that records what a QPainter draws as a Windows metafile: an enhanced metafile
// (EMF) or a Windows metafile (WMF, with its placeable header), built record by record with
// Debian's libuemf. Lines, polylines, polygons, rectangles, ellipses and paths become vector
// records with their pens and brushes; texts become text records with their font, size, weight,
// slant and angle; images become device-independent bitmaps. Anything painted through a QPainter
// (the network, the capacity map, the curve pages) can so be written as a metafile.
//
// One logical unit is one pixel of the device, a tenth of a millimetre (254 pixels to the inch):
// the picture's frame is its size in pixels at that resolution.
#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>

#include <memory>

namespace ombreval::canvasview {

enum class MetafileKind { Emf, Wmf };

class MetafileEngine;

class MetafileDevice : public QPaintDevice {
 public:
  static constexpr int kDotsPerInch = 254;

  MetafileDevice(MetafileKind kind, QSize size);
  ~MetafileDevice() override;
  MetafileDevice(const MetafileDevice&) = delete;
  MetafileDevice& operator=(const MetafileDevice&) = delete;

  QPaintEngine* paintEngine() const override;
  MetafileKind Kind() const { return kind_; }
  QSize Size() const { return size_; }
  // The whole file once the painter has ended; empty before, or when the metafile could not be
  // made (a WMF is limited to 16-bit coordinates and record sizes).
  const QByteArray& Bytes() const { return bytes_; }

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  friend class MetafileEngine;
  MetafileKind kind_;
  QSize size_;
  QByteArray bytes_;
  std::unique_ptr<MetafileEngine> engine_;
};

}  // namespace ombreval::canvasview
