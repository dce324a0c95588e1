// The dialogs of the drawing editor on screen, each a thin window over its headless form: the
// reach number ("Création d'un bief", modal), the calibration points ("Définition des points de
// calage", kept open above the main window while the user places the points on the canvas) and
// the real coordinates of one point ("Nouveau point de calage", modal, at the pointer).
#include "mainwindow/frmMain.h"

#include "mainwindow/DrawingForms.h"
#include "elements/AllElementsWindow.h"
#include "rain/RainWindows.h"
#include "core/view/CanvasViewProcedures.h"
#include "platform/grid/GridWidget.h"
#include "platform/ui/WindowPlacement.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombreval::mainwindow {
namespace {

QPushButton* Button(const QString& caption, const QString& name, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

// Hands the drawing editor its window hooks and sets ctx_.windows.reachNumberWindow; each hook
// builds its dialog only when called, and the modeless ones keep it in a member of frmMain so that
// later calls find it.
void frmMain::SetUpDrawingDialogs() {
  // The all-elements editor: modeless, above the main window; a canvas press while it is open
  // brings it to the pressed element's row.
  editor_->Hooks().allElementsEditor = [this] {
    // While the editor window exists, a second request only brings it to the front instead of
    // building another.
    if (allElementsWindow_) {
      allElementsWindow_->raise();
      allElementsWindow_->activateWindow();
      return;
    }
    auto* window = new elements::AllElementsWindow(
        ctx_, model_, {}, [this] { view::RefreshCanvas(canvas_->View()); }, this);
    // A window whose Start fails is neither kept nor shown, so the next request tries to build it
    // again.
    if (!window->Start()) return;
    allElementsWindow_ = window;
    window->resize(900, 420);
    window->show();
    window->activateWindow();
  };
  editor_->Hooks().focusAllElementsEditor = [this] {
    // The canvas moves the editor to the pressed element only when the window's "Tag" property
    // reads "Ok".
    if (allElementsWindow_ && allElementsWindow_->property("Tag").toString() == "Ok") {
      allElementsWindow_->CanvasFocus();
    }
  };

  ctx_.windows.reachNumberWindow = [this] {
    // Form_Load runs before any widget is built, so the title, label and grid the dialog shows
    // come from the loaded form.
    ReachNumberForm form(ctx_, model_);
    form.Form_Load();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("frmBiefUserCreate"));
    dialog.setWindowTitle(form.Caption());
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(form.Label(), &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* grid = new grid::GridWidget(form.Grid(), &ui_, &dialog);
    grid->setObjectName(QStringLiteral("Spread1"));
    // Sizes in the grid's own units (twips), so that they hold when the grid lays itself out.
    form.Grid().SetColWidth(1, 110 * 15);
    form.Grid().SetRowHeight(-1, 22 * 15);
    layout->addWidget(grid);
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = Button(QStringLiteral("&Ok"), QStringLiteral("Command1"), &dialog);
    QPushButton* cancel = Button(QStringLiteral("&Annuler"), QStringLiteral("Command2"), &dialog);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(grid, &grid::GridWidget::cellClicked, &dialog,
            [&form](int col, int row) { form.Grid_Click(col, row); });
    // OK closes the dialog only when Command1_Click returns true; otherwise it stays open with the
    // user's entry.
    connect(ok, &QPushButton::clicked, &dialog, [&] {
      if (form.Command1_Click()) dialog.accept();
    });
    connect(cancel, &QPushButton::clicked, &dialog, [&] {
      form.Command2_Click();
      dialog.reject();
    });
    dialog.resize(300, 480);
    // Ended without OK, whether by title bar, Escape or Cancel, the form runs Command2_Click here
    // only if its Tag is still empty.
    if (dialog.exec() != QDialog::Accepted && form.Tag().isEmpty()) form.Command2_Click();
  };

  editor_->Hooks().calibrationWindow = [this] {
    // Only one calibration dialog exists at a time: a second call raises the open one.
    if (calibrationDialog_) {
      calibrationDialog_->raise();
      return;
    }
    // The dialog is modeless and outlives this call, so the form is owned by calibrationForm_ and
    // every handler reaches it through that member.
    calibrationForm_ = std::make_unique<CalibrationForm>(ctx_, canvas_->View(), resourceDll_);
    auto* dialog = new QDialog(this);
    calibrationDialog_ = dialog;
    dialog->setObjectName(QStringLiteral("frmCalage"));
    // Closing deletes the dialog, so its finished handler must clear calibrationDialog_ and the
    // form.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(calibrationForm_->Caption());
    auto* layout = new QVBoxLayout(dialog);
    auto* grid = new grid::GridWidget(calibrationForm_->Grid(), &ui_, dialog);
    grid->setObjectName(QStringLiteral("Spread1"));
    calibrationForm_->Grid().SetColWidth(1, 110 * 15);
    calibrationForm_->Grid().SetColWidth(2, 110 * 15);
    layout->addWidget(grid);
    auto* buttons = new QHBoxLayout;
    QPushButton* add = Button(QStringLiteral("&Nouveau"), QStringLiteral("cmdNew"), dialog);
    QPushButton* del = Button(QStringLiteral("&Enlever"), QStringLiteral("cmdDel"), dialog);
    QPushButton* ok = Button(QStringLiteral("&Ok"), QStringLiteral("cmdOk"), dialog);
    QPushButton* cancel = Button(QStringLiteral("&Annuler"), QStringLiteral("cmdAnnul"), dialog);
    for (QPushButton* b : {add, del, ok, cancel}) buttons->addWidget(b);
    layout->addLayout(buttons);
    // Nouveau follows the form's NewEnabled; it is synced once after loading and again after each
    // deletion.
    const auto sync = [this, add] {
      if (calibrationForm_) add->setEnabled(calibrationForm_->NewEnabled());
    };
    connect(grid, &grid::GridWidget::cellClicked, dialog, [this](int col, int row) {
      calibrationForm_->Grid_Click(col, row);
    });
    connect(add, &QPushButton::clicked, dialog, [this] { calibrationForm_->cmdNew_Click(); });
    connect(del, &QPushButton::clicked, dialog, [this, sync] {
      calibrationForm_->cmdDel_Click();
      sync();
    });
    connect(ok, &QPushButton::clicked, dialog, [this, dialog] {
      if (calibrationForm_->cmdOk_Click()) dialog->close();
    });
    connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->close(); });
    // On finish the form unloads, the dialog's position is saved into propertyWindowTop and
    // propertyWindowLeft, then both members are reset; the null check makes a repeated signal do
    // nothing.
    connect(dialog, &QDialog::finished, this, [this] {
      if (!calibrationForm_) return;
      calibrationForm_->Form_Unload();
      ctx_.propertyWindowTop = calibrationDialog_->y();
      ctx_.propertyWindowLeft = calibrationDialog_->x();
      calibrationForm_.reset();
      calibrationDialog_ = nullptr;
    });
    // The form loads only after all signals are wired, and sync follows so the Nouveau button
    // reflects the loaded points.
    calibrationForm_->Form_Load();
    sync();
    dialog->resize(380, 190);
    ui::SetFormTopmost(dialog, true);
    dialog->show();
  };

  editor_->Hooks().actionRadiusWindow = [this] {
    rain::ActionRadiusDialog dialog(ctx_, model_, this);
    ui::PlaceFormAtCursor(&dialog, this);
    dialog.exec();
    // The document is applied after the dialog closes, whatever result exec returns.
    ApplyDocument();
  };

  editor_->Hooks().calibrationPointWindow = [this] {
    CalibrationPointForm form(ctx_, model_);
    form.Form_Load();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("frmInfoCalage"));
    dialog.setWindowTitle(form.Caption());
    auto* layout = new QVBoxLayout(&dialog);
    auto* frame = new QGroupBox(QStringLiteral(" Coordonnées du point de calage "), &dialog);
    auto* inner = new QVBoxLayout(frame);
    auto* grid = new grid::GridWidget(form.Grid(), &ui_, frame);
    grid->setObjectName(QStringLiteral("Spread1"));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // These widths are pixels set on the widget itself, unlike the twips given to the grid model
    // in the other dialogs.
    grid->setColumnWidth(0, 120);
    grid->setColumnWidth(1, 130);
    inner->addWidget(grid);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = Button(QStringLiteral("&Ok"), QStringLiteral("cmdOk"), &dialog);
    QPushButton* cancel = Button(QStringLiteral("&Annuler"), QStringLiteral("cmdAnnuler"), &dialog);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, &dialog, [&] {
      if (form.cmdOk_Click()) dialog.accept();
    });
    connect(cancel, &QPushButton::clicked, &dialog, [&] {
      form.cmdAnnuler_Click();
      dialog.reject();
    });
    dialog.resize(300, 170);
    ui::PlaceFormAtCursor(&dialog, this);
    grid->setFocus();
    // Closed without OK (Cancel or the title bar): the symbol just placed goes.
    if (dialog.exec() != QDialog::Accepted) form.cmdAnnuler_Click();
    // The form unloads whether or not OK was pressed; it is handed the calibration form, which is
    // null when no calibration dialog is open.
    form.Form_Unload(calibrationForm_.get());
  };
}

}  // namespace ombreval::mainwindow
