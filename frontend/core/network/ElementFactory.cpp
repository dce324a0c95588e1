#include "network/ElementFactory.h"

#include "network/CoordinateTransform.h"
#include "network/DefaultTags.h"
#include "network/field_decimals.h"
#include "network/TagQueries.h"
#include "network/Topology.h"
#include "network/kinds.h"
#include "network/number_text.h"

#include <cmath>
#include <string>

namespace ombreval::network {
namespace {

using canvas::Canvas;
using canvas::Handle;

// Calibration offsets this small mean that no calibration was made yet.
constexpr double kUncalibratedOffset = 0.00001;

std::int32_t Rounded(double value) { return static_cast<std::int32_t>(RoundHalfEven(value)); }

struct CircleValues {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  double realX = 0.0;
  double realY = 0.0;
  double radius = 0.0;
};

CircleValues MeasureCircle(const core::CalibrationTerms& terms, const canvas::Rect& r) {
  CircleValues v;
  v.cx = Rounded((static_cast<double>(r.left) + r.right) / 2.0);
  v.cy = Rounded((static_cast<double>(r.top) + r.bottom) / 2.0);
  if (std::fabs(terms.xori) < kUncalibratedOffset && std::fabs(terms.yori) < kUncalibratedOffset) {
    return v;
  }
  const std::int32_t hx = Rounded((static_cast<double>(r.right) - r.left) / 2.0);
  const std::int32_t hy = Rounded((static_cast<double>(r.bottom) - r.top) / 2.0);
  v.realX = XlogToXus(terms, v.cx, v.cy);
  v.realY = YlogToYus(terms, v.cx, v.cy);
  const double x1 = XlogToXus(terms, v.cx + hx, v.cy + hy);
  const double y1 = YlogToYus(terms, v.cx + hx, v.cy + hy);
  v.radius = std::sqrt((y1 - v.realY) * (y1 - v.realY) + (x1 - v.realX) * (x1 - v.realX));
  return v;
}

// The values of one creation, computed once from the context and the new object.
class Values {
 public:
  Values(core::ProgramContext& ctx, Canvas& canvas, std::int32_t n)
      : ctx_(ctx), canvas_(canvas), n_(n), self_(canvas.CurrentObject()) {}

  std::string Of(const DefaultTag& tag) {
    const core::CalibrationTerms& terms = ctx_.calibration;
    switch (tag.source) {
      case TagSource::kText:
        return std::string(tag.text);
      case TagSource::kId:
        id_ = std::string(tag.text) + IntegerToText(n_);
        return id_;
      case TagSource::kIdLabel:
        return id_;
      case TagSource::kNumberedText:
        return std::string(tag.text) + IntegerToText(n_);
      case TagSource::kPointX:
        return IntegerToText(ctx_.mouseLogX);
      case TagSource::kPointY:
        return IntegerToText(ctx_.mouseLogY);
      case TagSource::kPointRealX:
        return DoubleToText(XlogToXus(terms, ctx_.mouseLogX, ctx_.mouseLogY));
      case TagSource::kPointRealY:
        return DoubleToText(YlogToYus(terms, ctx_.mouseLogX, ctx_.mouseLogY));
      case TagSource::kNodeUnderPoint:
        // The object hit by the mouse may have been deleted since: then no node is under it.
        if (canvas::IsRealHandle(ctx_.mouseDownElement) && !canvas_.Exists(ctx_.mouseDownElement)) {
          return {};
        }
        return GetIdNod(canvas_, ctx_.mouseDownElement);
      case TagSource::kLinkUpstream:
        return GetIdNodAm(canvas_, self_);
      case TagSource::kLinkDownstream:
        return GetIdNodAv(canvas_, self_);
      case TagSource::kLinkLength: {
        // Stored at the decimals the link's window shows: the engines are given that length.
        const double length = GetLinkLength(terms, canvas_, self_);
        return ComputedFieldText(ctx_.currentKindCode, tag.key, length);
      }
      case TagSource::kCircleCentreX:
        return IntegerToText(Circle().cx);
      case TagSource::kCircleCentreY:
        return IntegerToText(Circle().cy);
      case TagSource::kCircleRealX:
        return DoubleToText(Circle().realX);
      case TagSource::kCircleRealY:
        return DoubleToText(Circle().realY);
      case TagSource::kCircleRadius:
        return DoubleToText(Circle().radius);
      case TagSource::kReachNumber:
        return IntegerToText(ctx_.handOver.newReachNumber);
      case TagSource::kReachLabel:
        return "Bief" + IntegerToText(ctx_.handOver.newReachNumber);
    }
    return {};
  }

 private:
  const CircleValues& Circle() {
    if (!circleMeasured_) {
      canvas_.SetCurrentObject(self_);
      circle_ = MeasureCircle(ctx_.calibration, canvas_.Bounds());
      circleMeasured_ = true;
    }
    return circle_;
  }

  core::ProgramContext& ctx_;
  Canvas& canvas_;
  std::int32_t n_;
  Handle self_;
  std::string id_;
  CircleValues circle_;
  bool circleMeasured_ = false;
};

// Writes the tags of the set on the current object, in order.
void WriteTags(core::ProgramContext& ctx, Canvas& canvas, const DefaultTagSet& set,
               std::int32_t n) {
  Values values(ctx, canvas, n);
  const Handle self = canvas.CurrentObject();
  for (const DefaultTag& tag : set.tags) {
    std::string value = values.Of(tag);
    canvas.SetCurrentObject(self);  // the computed values may have walked the canvas
    canvas.SetTag(tag.key, value);
  }
}

}  // namespace

void SetRayonTags(const core::CalibrationTerms& terms, Canvas& canvas, Handle circle) {
  if (circle == canvas::kNoObject) return;
  canvas.SetCurrentObject(circle);
  const CircleValues v = MeasureCircle(terms, canvas.Bounds());
  canvas.SetTag("Id", "Rayon");
  canvas.SetTag("iName", "17");
  canvas.SetTag("Xlog", IntegerToText(v.cx));
  canvas.SetTag("Ylog", IntegerToText(v.cy));
  canvas.SetTag("Xus", DoubleToText(v.realX));
  canvas.SetTag("Yus", DoubleToText(v.realY));
  canvas.SetTag("Rayon", DoubleToText(v.radius));
}

void SetElementHotSpot(Canvas& canvas, Handle handle) {
  if (handle <= 10) return;
  try {
    canvas.SetCurrentObject(handle);
    canvas.SetHotSpot(canvas::HotSpot{true, 2, 3});
    canvas.SetCurrentObject(handle);
  } catch (const canvas::CanvasError&) {
    // A collector that cannot take the pick attributes is still a collector.
  }
}

void CreateElement(core::ProgramContext& ctx, Canvas& canvas, std::string_view kindKey,
                   bool noCount) {
  const int code = GetInameFromKindKey(kindKey);
  ctx.currentKindCode = static_cast<std::int16_t>(code);
  std::int32_t n = 0;
  if (!noCount && code < IdCounters::kSize) n = ctx.idCounters.Raise(code);
  canvas.SetTool(11);
  const Handle self = canvas.CurrentObject();
  if (code == kind::kCAC || code == kind::kCAF || code == kind::kCAO) {
    SetElementHotSpot(canvas, self);
  }

  const DefaultTagSet* set = FindDefaultTagSet(kindKey);
  if (set == nullptr) {
    // A key outside the table writes nothing; the caller writes the tags it needs.
  } else if (code == kind::kRAYON) {
    if (!canvas::IsRealHandle(self)) return;
    SetRayonTags(ctx.calibration, canvas, self);
  } else if (code == kind::kBIEF) {
    // A reach's Id is its number, chosen among the free ones: it is never renumbered.
    if (ctx.handOver.newReachNumber > 0) WriteTags(ctx, canvas, *set, n);
    return;
  } else {
    WriteTags(ctx, canvas, *set, n);
  }

  // The Id must be carried by this object alone.
  if (!canvas::IsRealHandle(self)) return;
  canvas.SetCurrentObject(self);
  std::string id = canvas.Tag("Id");
  while (CountByTag(canvas, "Id", id) >= 2) {
    id = GetNewIdForKind(ctx.idCounters, ctx.currentKindCode, id);
    canvas.SetTag("Id", id);
  }
}

}  // namespace ombreval::network
