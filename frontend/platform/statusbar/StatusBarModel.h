// The status bar of a window as a headless model: panels found by key, each showing a text or a
// picture, shown or hidden, with its width in pixels; the bar's height; a refresh count. The
// main window's panels are "pnlStatus", "pnlProgress", "sbrXY" and "sbrSCN". StatusBarWidget
// shows it; the progress gauge hands it its picture. Qt Gui (images) only, no widgets.
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace ombreval::statusbar {

struct StatusPanel {
  QString key;
  QString text;
  QImage picture;  // shown instead of the text when not null
  bool visible = true;
  int width = 100;  // outer width, pixels
};

class StatusBarModel {
 public:
  using Listener = std::function<void()>;

  // Adds a panel at the end; a key already present gives that panel back unchanged.
  StatusPanel& AddPanel(const QString& key, int width, const QString& text = QString());
  // nullptr when no panel has the key (keys compared exactly).
  StatusPanel* Panel(const QString& key);
  const StatusPanel* Panel(const QString& key) const;
  const std::vector<StatusPanel>& Panels() const { return panels_; }

  void SetText(const QString& key, const QString& text);
  void SetPicture(const QString& key, const QImage& picture);
  void SetVisible(const QString& key, bool visible);
  void SetWidth(const QString& key, int width);

  int Height() const { return height_; }  // outer height, pixels
  void SetHeight(int height);

  // Repaints the bar (the views listen); counted for tests.
  void Refresh();
  int RefreshCount() const { return refreshCount_; }

  void SetListener(Listener listener) { listener_ = std::move(listener); }

 private:
  std::vector<StatusPanel> panels_;
  int height_ = 22;
  int refreshCount_ = 0;
  Listener listener_;
};

}  // namespace ombreval::statusbar
