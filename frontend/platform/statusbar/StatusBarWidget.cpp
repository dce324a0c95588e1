#include "platform/statusbar/StatusBarWidget.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>

namespace ombreval::statusbar {

StatusBarWidget::StatusBarWidget(StatusBarModel& model, QWidget* parent)
    : QStatusBar(parent), model_(model) {
  setSizeGripEnabled(false);
  model_.SetListener([this] { Sync(); });
  Sync();
}

StatusBarWidget::~StatusBarWidget() { model_.SetListener({}); }

QLabel* StatusBarWidget::PanelLabel(const QString& key) const {
  const auto& panels = model_.Panels();
  for (std::size_t i = 0; i < panels.size() && i < labels_.size(); ++i) {
    if (panels[i].key == key) return labels_[i];
  }
  return nullptr;
}

void StatusBarWidget::resizeEvent(QResizeEvent* event) {
  QStatusBar::resizeEvent(event);
  if (model_.Height() != event->size().height()) model_.SetHeight(event->size().height());
}

void StatusBarWidget::Sync() {
  const auto& panels = model_.Panels();
  while (labels_.size() < panels.size()) {
    auto* label = new QLabel(this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setContentsMargins(2, 0, 2, 0);
    // The first panel, the status text, takes the width the others leave; a text longer than
    // that goes on to a second line rather than being cut.
    if (labels_.empty()) label->setWordWrap(true);
    addPermanentWidget(label, labels_.empty() ? 1 : 0);
    labels_.push_back(label);
  }
  for (std::size_t i = 0; i < panels.size(); ++i) {
    const StatusPanel& p = panels[i];
    QLabel* label = labels_[i];
    if (!p.picture.isNull()) {
      label->setPixmap(QPixmap::fromImage(p.picture));
    } else {
      label->setText(p.text);
    }
    if (i == 0) {
      label->setMinimumWidth(p.width);
    } else {
      label->setFixedWidth(p.width);
    }
    label->setVisible(p.visible);
  }
}

}  // namespace ombreval::statusbar

// The meta-object code of the header's classes, compiled with this file.
#include "moc_StatusBarWidget.cpp"
