/*
 * Draws a progress gauge on an off-screen image and hands the image to one status-bar panel.
 * ResizeEx sizes the surface from the panel, ComputeBlocks derives the blocks from the inner size,
 * and DrawBlocks paints lit blocks in the foreground colour and the rest in the background colour,
 * but only when the lit count changes.
 */
#include "platform/statusbar/ProgressBarEx.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ombreval::statusbar {
namespace {

// Nearest whole number, halves to the even neighbour (2.5 gives 2, 7.5 gives 8).
int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// The largest value the gauge's 16-bit geometry holds.
constexpr int kGeometryLimit = 32767;

}  // namespace

// With the top bit set, the low byte picks a system colour, and unknown indexes give grey.
// Otherwise the bytes are red, green and blue from the low end, so 0xFF0000 gives qRgb(0, 0, 255).
QRgb ToRgb(OleColour colour) {
  if (colour & 0x80000000u) {
    switch (colour & 0xFFu) {
      case 0x0D: return qRgb(0x00, 0x00, 0x80);  // highlighted items: navy
      case 0x0E: return qRgb(0xFF, 0xFF, 0xFF);  // highlighted text
      case 0x0F: return qRgb(0xC0, 0xC0, 0xC0);  // button faces
      case 0x05: return qRgb(0xFF, 0xFF, 0xFF);  // window background
      case 0x08: return qRgb(0x00, 0x00, 0x00);  // window text
      default: return qRgb(0xC0, 0xC0, 0xC0);
    }
  }
  return qRgb(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
              static_cast<int>((colour >> 16) & 0xFFu));
}

DrawingSurface::DrawingSurface(int outerWidth, int outerHeight, int border)
    : outerWidth_(std::max(0, outerWidth)),
      outerHeight_(std::max(0, outerHeight)),
      border_(std::max(0, border)) {
  Fit();
}

void DrawingSurface::SetOuterWidth(int width) {
  outerWidth_ = std::max(0, width);
  Fit();
}

void DrawingSurface::SetOuterHeight(int height) {
  outerHeight_ = std::max(0, height);
  Fit();
}

// The image is at least 1 x 1, so it is never null. The old image is copied at the origin onto a
// background-filled image, so growing adds background on the right and below, and shrinking crops
// there.
void DrawingSurface::Fit() {
  // What was drawn stays where it still fits (a persistent picture box).
  QImage fitted(std::max(1, InnerWidth()), std::max(1, InnerHeight()), QImage::Format_RGB32);
  fitted.fill(ToRgb(back_));
  if (!image_.isNull()) {
    QPainter p(&fitted);
    p.drawImage(0, 0, image_);
  }
  image_ = fitted;
}

void DrawingSurface::Clear() { image_.fill(ToRgb(back_)); }

// Corners may come in any order and are clipped to the image, with both edges included: (4, 4, 8,
// 11) fills 5 x 8 pixels. A box wholly outside the image draws nothing.
void DrawingSurface::FillBox(int x1, int y1, int x2, int y2) {
  const int left = std::max(0, std::min(x1, x2));
  const int right = std::min(image_.width() - 1, std::max(x1, x2));
  const int top = std::max(0, std::min(y1, y2));
  const int bottom = std::min(image_.height() - 1, std::max(y1, y2));
  if (left > right || top > bottom) return;
  QPainter p(&image_);
  p.fillRect(left, top, right - left + 1, bottom - top + 1, QColor(ToRgb(fore_)));
}

void CProgressBarEx::SetClient(DrawingSurface* surface) {
  client_ = surface;
  if (!client_) return;
  client_->SetForeColour(fore_);
  client_->SetBackColour(back_);
  ResizeEx();
}

void CProgressBarEx::SetHost(StatusBarModel* host) {
  host_ = host;
  if (client_) ResizeEx();
}

void CProgressBarEx::SetValue(std::int32_t value) {
  value_ = std::clamp(value, min_, max_);
  Refresh(false);
}

void CProgressBarEx::SetMin(std::int32_t value) {
  if (value >= max_) {
    throw GaugeError(-2147221502, QStringLiteral("CProgressBar.Min"),
                     QStringLiteral("Min property doit etre inferieur à Max."));
  }
  min_ = value;
  Refresh(false);
}

void CProgressBarEx::SetMax(std::int32_t value) {
  if (value <= min_) {
    throw GaugeError(-2147221501, QStringLiteral("CProgressBar.Max"),
                     QStringLiteral("Max property doit etre superieur à Min."));
  }
  max_ = value;
  Refresh(false);
}

// The new colour reaches the picture only at the next change of the lit count, because DrawBlocks
// returns early otherwise.
void CProgressBarEx::SetForeColor(OleColour colour) {
  fore_ = colour;
  if (client_) {
    client_->SetForeColour(colour);
    Refresh(false);
  }
}

void CProgressBarEx::SetBackColor(OleColour colour) {
  back_ = colour;
  if (client_) {
    client_->SetBackColour(colour);
    Refresh(false);
  }
}

void CProgressBarEx::Refresh(bool clear) {
  if (!client_) return;
  if (clear) client_->Clear();
  DrawBlocks();
}

void CProgressBarEx::Resize() {
  ComputeBlocks();
  Refresh(true);
}

// A block is the inner height less two margins of 4, and half that wide, rounded half to even,
// with gaps of 3. An inner size of 100 x 16 gives blocks of 8 x 4 and 100 / 7 + 1 = 15 blocks.
void CProgressBarEx::ComputeBlocks() {
  margin_ = 4;
  gap_ = 3;
  blockHeight_ = RoundEven(client_->InnerHeight() - 2.0 * margin_);
  if (blockHeight_ < 1) {
    // A surface under 9 pixels high has no room for a block: nothing is drawn.
    blockHeight_ = 0;
    blockWidth_ = 0;
    blockCount_ = 0;
    return;
  }
  blockWidth_ = RoundEven(blockHeight_ * 0.5);
  blockCount_ = client_->InnerWidth() / (blockWidth_ + gap_) + 1;
}

void CProgressBarEx::ResizeEx() {
  if (resizing_ || !client_) return;
  if (host_ && !panelKey_.isEmpty()) {
    if (const StatusPanel* panel = host_->Panel(panelKey_)) {
      client_->SetOuterWidth(panel->width - 4);
      client_->SetOuterHeight(host_->Height() - 4);
    }
  }
  ComputeBlocks();
  if (blockCount_ > 0) {
    const auto total = [this] {
      const long long t = static_cast<long long>(blockCount_) * (blockWidth_ + gap_) + gap_;
      if (t > kGeometryLimit) {
        throw GaugeError(6, QStringLiteral("CProgressBarEx.ResizeEx"),
                         QStringLiteral("Dépassement de capacité"));
      }
      return static_cast<int>(t);
    };
    int width = total();
    const int inner = client_->InnerWidth();
    // The last block is dropped when no more of it fits than overhangs. For an inner width of 100,
    // 15 blocks need 108 pixels: the overhang is 8 and shown is -1, so 14 blocks of 101 pixels
    // remain.
    const int overhang = width - inner;
    const int shown = inner - (width - blockWidth_ - gap_);
    if (shown <= overhang) {
      --blockCount_;
      width = total();
    }
    // The frame is kept, so the surface fits the row exactly: an inner width of 101 gives an outer
    // width of 103.
    const int border = client_->OuterWidth() - client_->InnerWidth();
    resizing_ = true;
    client_->SetOuterWidth(width + border);
    resizing_ = false;
  }
  Refresh(true);
}

void CProgressBarEx::DrawBlocks() {
  // With 15 blocks, a value of 50 in 0..100 gives 7.5, so 8 are lit; 10 gives 1.5, so 2; 3 gives
  // 0.45, so 0.
  const int lit = blockCount_ == 0
                      ? 0
                      : RoundEven(static_cast<double>(value_ - static_cast<double>(min_)) /
                                  (static_cast<double>(max_) - min_) * blockCount_);
  // An unchanged count neither draws nor hands the image to the panel.
  if (lit == litDrawn_) return;
  litDrawn_ = lit;
  DrawingSurface& s = *client_;
  s.SetForeColour(fore_);
  int x = margin_;
  const int top = margin_;
  const int bottom = margin_ + blockHeight_ - 1;
  // Each block spans width + 1 pixels from x, and x steps by width + gap: block 1 covers 4..8 and
  // block 8 starts at 53.
  for (int i = 1; i <= lit; ++i) {
    if (!inetStyle_) s.FillBox(x, top, x + blockWidth_, bottom);
    x += blockWidth_ + gap_;
  }
  // The bar covers the gaps. Where blocks stay unlit, the background fill from x paints over its
  // overshoot, so a bar of 3 lit blocks ends at 24.
  if (inetStyle_ && lit > 0) s.FillBox(margin_, top, x + blockWidth_, bottom);
  if (lit < blockCount_) {
    // Painting the unlit blocks in the background colour erases blocks that were lit before.
    s.SetForeColour(back_);
    const int start = x;
    for (int i = lit + 1; i <= blockCount_; ++i) {
      if (!inetStyle_) s.FillBox(x, top, x + blockWidth_, bottom);
      x += blockWidth_ + gap_;
    }
    if (inetStyle_) s.FillBox(start, top, x + blockWidth_, bottom);
    s.SetForeColour(fore_);
  }
  if (host_ && host_->Panel(panelKey_)) {
    host_->SetPicture(panelKey_, s.Image());
    host_->Refresh();
  }
}

}  // namespace ombreval::statusbar
