// The status-bar progress gauge: a row of coloured blocks, or one continuous bar, drawn on an
// off-screen surface whose image becomes the picture of one panel of a status bar. It redraws,
// hands the image over and refreshes the bar only when the number of lit blocks changes, so a
// treatment may set the value at every step. Headless (Qt Gui images); no text is drawn.
//
// Colours are OLE colours: 0x00BBGGRR, or a system colour index with the top bit set
// (0x8000000D highlighted items, 0x8000000F button faces).
#pragma once

#include "platform/statusbar/StatusBarModel.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace ombreval::statusbar {

using OleColour = std::uint32_t;

// A colour a painter can use: system colours resolved to the classic Windows values.
QRgb ToRgb(OleColour colour);

// The picture box the gauge draws on: an outer size with a frame of `border` pixels in all
// (outer width - inner width), an image of the inner size that keeps what is drawn on it.
class DrawingSurface {
 public:
  DrawingSurface(int outerWidth, int outerHeight, int border = 2);

  int OuterWidth() const { return outerWidth_; }
  int OuterHeight() const { return outerHeight_; }
  int InnerWidth() const { return std::max(0, outerWidth_ - border_); }
  int InnerHeight() const { return std::max(0, outerHeight_ - border_); }
  void SetOuterWidth(int width);
  void SetOuterHeight(int height);

  OleColour ForeColour() const { return fore_; }
  OleColour BackColour() const { return back_; }
  void SetForeColour(OleColour colour) { fore_ = colour; }
  void SetBackColour(OleColour colour) { back_ = colour; }

  // Clears to the background colour.
  void Clear();
  // A filled rectangle between two corners, both included, in the drawing colour.
  void FillBox(int x1, int y1, int x2, int y2);

  const QImage& Image() const { return image_; }

 private:
  void Fit();

  int outerWidth_;
  int outerHeight_;
  int border_;
  OleColour fore_ = 0;
  OleColour back_ = 0xFFFFFF;
  QImage image_;
};

// A refused setting of the gauge: the number, source and description callers report.
class GaugeError : public std::runtime_error {
 public:
  GaugeError(std::int32_t number, QString source, QString description)
      : std::runtime_error(description.toStdString()),
        number_(number),
        source_(std::move(source)),
        description_(std::move(description)) {}
  std::int32_t Number() const { return number_; }
  const QString& Source() const { return source_; }
  const QString& Description() const { return description_; }

 private:
  std::int32_t number_;
  QString source_;
  QString description_;
};

class CProgressBarEx {
 public:
  static constexpr OleColour kHighlight = 0x8000000D;
  static constexpr OleColour kButtonFace = 0x8000000F;

  // The surface takes the gauge's colours and is fitted (ResizeEx).
  void SetClient(DrawingSurface* surface);
  DrawingSurface* Client() const { return client_; }
  // With a surface attached, the surface is fitted to the panel.
  void SetHost(StatusBarModel* host);
  StatusBarModel* Host() const { return host_; }
  void SetPanelKey(const QString& key) { panelKey_ = key; }
  const QString& PanelKey() const { return panelKey_; }

  // Held in [Min, Max]; redraws when the lit count changes.
  void SetValue(std::int32_t value);
  std::int32_t Value() const { return value_; }
  // Refused (GaugeError -2147221502 / -2147221501) unless Min < Max stays true.
  void SetMin(std::int32_t value);
  void SetMax(std::int32_t value);
  std::int32_t Min() const { return min_; }
  std::int32_t Max() const { return max_; }
  void SetForeColor(OleColour colour);
  void SetBackColor(OleColour colour);
  OleColour ForeColor() const { return fore_; }
  OleColour BackColor() const { return back_; }
  // False: separate blocks; true: one continuous bar. Shows at the next change of the lit count.
  bool InetStyle() const { return inetStyle_; }
  void SetInetStyle(bool continuous) { inetStyle_ = continuous; }

  void Refresh(bool clear = false);
  void Resize();
  // Fits the surface to the panel (its width less 4 pixels, the bar's height less 4), then to a
  // whole number of blocks, and redraws. Throws GaugeError 6 when the row passes 32767 pixels.
  void ResizeEx();

  // Geometry (pixels) and the lit count of the last drawing, for tests and the window.
  int BlockCount() const { return blockCount_; }
  int BlockWidth() const { return blockWidth_; }
  int BlockHeight() const { return blockHeight_; }
  int LitDrawn() const { return litDrawn_; }

 private:
  void ComputeBlocks();
  void DrawBlocks();

  DrawingSurface* client_ = nullptr;
  StatusBarModel* host_ = nullptr;
  QString panelKey_;
  std::int32_t value_ = 0;
  std::int32_t min_ = 0;
  std::int32_t max_ = 100;
  OleColour fore_ = kHighlight;
  OleColour back_ = kButtonFace;
  int blockWidth_ = 0;
  int blockHeight_ = 0;
  int gap_ = 0;
  int margin_ = 0;
  int blockCount_ = 0;
  int litDrawn_ = 0;
  bool inetStyle_ = false;
  bool resizing_ = false;
};

}  // namespace ombreval::statusbar
