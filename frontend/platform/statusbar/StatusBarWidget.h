// The status bar on screen: one label per panel of a StatusBarModel, showing its text or its
// picture, its width and whether it is shown; repainted when the model refreshes.
#pragma once

#include "platform/statusbar/StatusBarModel.h"

#include <QStatusBar>

#include <vector>

class QLabel;

namespace ombreval::statusbar {

class StatusBarWidget : public QStatusBar {
  Q_OBJECT
 public:
  // The model must outlive the widget.
  explicit StatusBarWidget(StatusBarModel& model, QWidget* parent = nullptr);
  ~StatusBarWidget() override;

  StatusBarModel& Model() const { return model_; }
  // The label of a panel, nullptr for an unknown key (for tests and screenshots).
  QLabel* PanelLabel(const QString& key) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Sync();

  StatusBarModel& model_;
  std::vector<QLabel*> labels_;
};

}  // namespace ombreval::statusbar
