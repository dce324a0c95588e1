/*
 * Builds the about dialog, with a painted logo on the left and read-only text beside it in a
 * horizontal layout. The constructor installs the dialog as an event filter on both child widgets.
 * That way eventFilter sees their key presses first and closes the dialog on Return, Enter or
 * Escape.
 */
#include "mainwindow/frmApropos.h"

#include "mainwindow/PreferenceForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>

namespace ombreval::mainwindow {
namespace {

// The product's picture: a rain drop over a collector.
QPixmap Logo() {
  // The 120 by 150 pixmap starts white. The drop fills y 12 to 120, and the grey line at y 138
  // sits under it.
  QPixmap picture(120, 150);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath drop;
  drop.moveTo(60, 12);
  // The four curves run from the tip at (60, 12) out to the widest points at x 24 and 96 (y 84),
  // with a rounded bottom at y 120.
  drop.cubicTo(60, 12, 24, 62, 24, 84);
  drop.cubicTo(24, 106, 40, 120, 60, 120);
  drop.cubicTo(80, 120, 96, 106, 96, 84);
  drop.cubicTo(96, 62, 60, 12, 60, 12);
  // The gradient runs across the drop's bounding box, from light at the top-left to dark at the
  // bottom-right.
  QLinearGradient fill(24, 12, 96, 120);
  fill.setColorAt(0, QColor(120, 180, 240));
  fill.setColorAt(1, QColor(20, 80, 170));
  p.setPen(QPen(QColor(20, 60, 130), 2));
  p.setBrush(fill);
  p.drawPath(drop);
  p.setPen(QPen(QColor(90, 90, 90), 6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(10, 138, 110, 138);
  return picture;
}

}  // namespace

frmApropos::frmApropos(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmApropos"));
  setWindowTitle(QStringLiteral("A propos d'Ombreval"));
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("picApropos"));
  picture_->setPixmap(Logo());
  // Strong focus lets the label hold the keyboard focus, so a key pressed while it has focus
  // reaches the filter.
  picture_->setFocusPolicy(Qt::StrongFocus);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("TxtApropos"));
  text_->setReadOnly(true);
  text_->setPlainText(AboutText());
  text_->setFrameShape(QFrame::NoFrame);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(picture_, 0, Qt::AlignTop);
  layout->addWidget(text_, 1);
  picture_->installEventFilter(this);
  text_->installEventFilter(this);
  resize(520, 190);
}

bool frmApropos::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      close();
      // Returning true consumes the key, so the focused child never handles it.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace ombreval::mainwindow

// The meta-object code of the header's classes, compiled with this file.
#include "moc_frmApropos.cpp"
