/*
 * Keeps the status bar's panels in insertion order and finds them by a linear search on the exact
 * key. Each setter that changes what is shown ends in Refresh, which counts the call and calls the
 * listener. SetPicture does not refresh, so the gauge refreshes the bar itself.
 */
#include "platform/statusbar/StatusBarModel.h"

#include <algorithm>

namespace ombreval::statusbar {

StatusPanel& StatusBarModel::AddPanel(const QString& key, int width, const QString& text) {
  // A duplicate key returns the existing panel with its width and text unchanged, and without a
  // refresh.
  if (StatusPanel* existing = Panel(key)) return *existing;
  panels_.push_back({key, text, QImage(), true, std::max(0, width)});
  Refresh();
  // The reference may dangle after a later AddPanel reallocates the vector.
  return panels_.back();
}

StatusPanel* StatusBarModel::Panel(const QString& key) {
  for (StatusPanel& p : panels_) {
    if (p.key == key) return &p;
  }
  return nullptr;
}

const StatusPanel* StatusBarModel::Panel(const QString& key) const {
  return const_cast<StatusBarModel*>(this)->Panel(key);
}

void StatusBarModel::SetText(const QString& key, const QString& text) {
  if (StatusPanel* p = Panel(key)) {
    p->text = text;
    Refresh();
  }
}

void StatusBarModel::SetPicture(const QString& key, const QImage& picture) {
  if (StatusPanel* p = Panel(key)) p->picture = picture;
}

void StatusBarModel::SetVisible(const QString& key, bool visible) {
  if (StatusPanel* p = Panel(key)) {
    p->visible = visible;
    Refresh();
  }
}

void StatusBarModel::SetWidth(const QString& key, int width) {
  if (StatusPanel* p = Panel(key)) {
    p->width = std::max(0, width);
    Refresh();
  }
}

void StatusBarModel::SetHeight(int height) {
  height_ = std::max(0, height);
  Refresh();
}

void StatusBarModel::Refresh() {
  ++refreshCount_;
  if (listener_) listener_();
}

}  // namespace ombreval::statusbar
