/*
 * Stores bands and their tools in vectors and reports gestures and changes through the public
 * callbacks. Bands are found by the trimmed name, ignoring case; tools are found by position or by
 * the first case-insensitive name match. Each add calls changed, while setters call it only when a
 * value differs.
 */
#include "platform/toolbar/ToolbarModel.h"

#include <utility>

namespace ombreval::toolbar {

// Names are not checked for duplicates, and FindBand returns the first match. The returned
// reference may be invalidated by a later AddBand.
Band& ToolbarModel::AddBand(const QString& name, const QString& caption, BandKind kind,
                            int dockingArea) {
  Band band;
  band.name = name;
  band.caption = caption;
  band.kind = kind;
  band.dockingArea = dockingArea;
  bands_.push_back(std::move(band));
  Changed();
  return bands_.back();
}

Tool& ToolbarModel::AddTool(const QString& band, Tool tool) {
  Band* b = FindBand(band);
  // A missing band is created with its name as its caption, so changed fires twice in that case.
  if (!b) b = &AddBand(band, band);
  b->tools.push_back(std::move(tool));
  Changed();
  return b->tools.back();
}

Band* ToolbarModel::FindBand(const QString& name) {
  for (Band& b : bands_) {
    // Only the query is trimmed, so a stored name with surrounding spaces never matches.
    if (b.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return &b;
  }
  return nullptr;
}

const Band* ToolbarModel::FindBand(const QString& name) const {
  return const_cast<ToolbarModel*>(this)->FindBand(name);
}

Tool* ToolbarModel::ToolAt(const QString& band, int position) {
  Band* b = FindBand(band);
  if (!b || position < 0 || position >= static_cast<int>(b->tools.size())) return nullptr;
  return &b->tools[static_cast<std::size_t>(position)];
}

Tool* ToolbarModel::FindTool(const QString& band, const QString& tool) {
  Band* b = FindBand(band);
  if (!b) return nullptr;
  for (Tool& t : b->tools) {
    if (t.name.compare(tool, Qt::CaseInsensitive) == 0) return &t;
  }
  return nullptr;
}

void ToolbarModel::SetToolEnabled(const QString& band, int position, bool enabled) {
  if (Tool* t = ToolAt(band, position); t && t->enabled != enabled) {
    t->enabled = enabled;
    Changed();
  }
}

void ToolbarModel::SetToolVisible(const QString& band, int position, bool visible) {
  if (Tool* t = ToolAt(band, position); t && t->visible != visible) {
    t->visible = visible;
    Changed();
  }
}

void ToolbarModel::SetDockingArea(const QString& band, int area) {
  if (area != kDockTop && area != kDockBottom && area != kDockLeft && area != kDockRight) return;
  if (Band* b = FindBand(band); b && b->dockingArea != area) {
    b->dockingArea = area;
    Changed();
  }
}

int ToolbarModel::DockingArea(const QString& band) const {
  const Band* b = FindBand(band);
  // Returns 0 for an unknown band, a value no valid area uses.
  return b ? b->dockingArea : 0;
}

void ToolbarModel::Click(const QString& band, int position) {
  Tool* t = ToolAt(band, position);
  // Disabled or hidden tools and out-of-range positions ignore the click and leave the active band
  // unchanged.
  if (!t || !t->enabled || !t->visible) return;
  // The active band takes the stored spelling of the name, not the caller's.
  activeBand_ = FindBand(band)->name;
  const QString name = t->name;  // the receiver may change the band
  if (toolClick) toolClick(activeBand_, name);
}

void ToolbarModel::OpenBand(const QString& band) {
  const Band* b = FindBand(band);
  if (b && bandOpen) bandOpen(b->name);
}

void ToolbarModel::PopUpBand(const QString& band, int x, int y) {
  const Band* b = FindBand(band);
  if (!b) return;
  // The band is opened before the popup so the bandOpen receiver can set its tools' states first.
  OpenBand(b->name);
  if (popUp) popUp(b->name, x, y);
}

void ToolbarModel::Changed() const {
  if (changed) changed();
}

}  // namespace ombreval::toolbar
