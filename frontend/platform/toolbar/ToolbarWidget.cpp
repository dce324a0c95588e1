/*
 * Builds Qt tool bars, menus, buttons and actions from a ToolbarModel's bands and keeps them in
 * step with it. Build creates every object once, and Sync copies the model's tool states and
 * docking areas onto them. Triggered actions and opened menus call back into the model, and the
 * model's changed and popUp callbacks call Sync and ShowPopUp. Every map is keyed by the band's
 * stored name, and the public lookups resolve a caller's name through FindBand first.
 */
#include "platform/toolbar/ToolbarWidget.h"

#include <QAction>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

namespace ombreval::toolbar {
namespace {

// Values other than bottom, left and right, including ones that name no side, place the bar at the
// top.
Qt::ToolBarArea ToArea(int dockingArea) {
  switch (dockingArea) {
    case kDockBottom:
      return Qt::BottomToolBarArea;
    case kDockLeft:
      return Qt::LeftToolBarArea;
    case kDockRight:
      return Qt::RightToolBarArea;
    default:
      return Qt::TopToolBarArea;
  }
}

// Any Qt area other than bottom, left or right, including no area at all, reads back as kDockTop.
int FromArea(Qt::ToolBarArea area) {
  switch (area) {
    case Qt::BottomToolBarArea:
      return kDockBottom;
    case Qt::LeftToolBarArea:
      return kDockLeft;
    case Qt::RightToolBarArea:
      return kDockRight;
    default:
      return kDockTop;
  }
}

// Red sits in the low byte and blue in bits 16 to 23, so 0xFF0000 gives QColor(0, 0, 255), a blue.
QColor FromBgr(std::uint32_t c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

// A link tool gets a drawn 24×24 icon: a 3-pixel line from the bottom left to the top right in the
// tool's colour, dotted when lineStyle is 2, with a small white circle at each end.
QIcon ToolIcon(const Tool& tool) {
  if (tool.lineIcon) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(FromBgr(tool.lineColour), 3, tool.lineStyle == 2 ? Qt::DotLine : Qt::SolidLine);
    painter.setPen(pen);
    painter.drawLine(3, 20, 21, 4);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(3.5, 20.5), 2.5, 2.5);
    painter.drawEllipse(QPointF(20.5, 3.5), 2.5, 2.5);
    return QIcon(pixmap);
  }
  // An empty path or a file that does not exist gives a null icon rather than an error.
  if (!tool.icon.isEmpty() && QFileInfo::exists(tool.icon)) return QIcon(tool.icon);
  return {};
}

}  // namespace

ToolbarWidget::ToolbarWidget(ToolbarModel& model, QMainWindow* window)
    : QObject(window), model_(model), window_(window) {
  Build();
  // Both lambdas capture this, which is why the destructor clears them again.
  model_.changed = [this] { Sync(); };
  model_.popUp = [this](const QString& band, int x, int y) { ShowPopUp(band, x, y); };
}

ToolbarWidget::~ToolbarWidget() {
  model_.changed = nullptr;
  model_.popUp = nullptr;
}

// The action keeps the band name and position, not the tool, so a trigger goes through the model's
// Click like any other click; position must index band.tools.
QAction* ToolbarWidget::MakeAction(const Band& band, int position, QObject* parent) {
  const Tool& tool = band.tools[static_cast<std::size_t>(position)];
  auto* action = new QAction(tool.caption, parent);
  action->setObjectName(tool.name);
  const QString bandName = band.name;
  connect(action, &QAction::triggered, this,
          [this, bandName, position] { model_.Click(bandName, position); });
  return action;
}

void ToolbarWidget::Build() {
  // The menus of the drop-down bands first, so that tools can open them.
  for (const Band& band : model_.Bands()) {
    if (band.kind != BandKind::DropDown) continue;
    // Every menu exists before the second loop, so a tool can be given the menu of a drop-down
    // band that comes later in the model.
    auto* menu = new QMenu(band.caption, window_);
    menu->setObjectName(band.name);
    menus_[band.name] = menu;
    const QString name = band.name;
    // The model hears of the opening before the menu is shown, so a bandOpen handler that changes
    // tools is reflected through Sync.
    connect(menu, &QMenu::aboutToShow, this, [this, name] { model_.OpenBand(name); });
  }
  for (const Band& band : model_.Bands()) {
    std::vector<QAction*>& actions = actions_[band.name];
    QWidget* holder = nullptr;
    if (band.kind == BandKind::Docked) {
      auto* bar = new QToolBar(band.caption, window_);
      bar->setObjectName(band.name);
      bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      window_->addToolBar(ToArea(band.dockingArea), bar);
      bars_[band.name] = bar;
      holder = bar;
    } else {
      holder = menus_.at(band.name);
    }
    for (int i = 0; i < static_cast<int>(band.tools.size()); ++i) {
      const Tool& tool = band.tools[static_cast<std::size_t>(i)];
      QAction* action = MakeAction(band, i, holder);
      // A tool that names a drop-down band as its sub-band opens that band's menu; FindBand turns
      // the name into the stored spelling used as the key.
      if (!tool.subBand.isEmpty() && menus_.count(model_.FindBand(tool.subBand)->name)) {
        action->setMenu(menus_.at(model_.FindBand(tool.subBand)->name));
      }
      holder->addAction(action);
      actions.push_back(action);
    }
  }
  // Each drop-down band not opened from a tool gets a button at the end of the first docked band.
  QToolBar* first = nullptr;
  for (const Band& band : model_.Bands()) {
    // The first visible docked band in model order takes the buttons; with none, no band gets a
    // button.
    if (band.kind == BandKind::Docked && band.visible) {
      first = bars_.at(band.name);
      break;
    }
  }
  for (const Band& band : model_.Bands()) {
    if (band.kind != BandKind::DropDown || !first || !band.visible) continue;
    bool opened = false;
    for (const Band& other : model_.Bands()) {
      // A band that some tool names exactly as its subBand is already reached through that tool,
      // so it gets no button.
      for (const Tool& t : other.tools) opened = opened || t.subBand == band.name;
    }
    if (opened) continue;
    first->addSeparator();
    auto* button = new QToolButton(first);
    button->setObjectName(band.name + QStringLiteral("_button"));
    button->setText(band.caption);
    button->setToolTip(band.caption);
    button->setMenu(menus_.at(band.name));
    // InstantPopup opens the menu as soon as the button is pressed.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The way to the band's tools stands out among the plain tools.
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    first->addWidget(button);
    dropButtons_[band.name] = button;
  }
  // The first Sync gives every action its caption, tooltip, states and icon.
  Sync();
}

void ToolbarWidget::Sync() {
  // A change the model reports while Sync runs does not start a second, nested Sync.
  if (syncing_) return;
  syncing_ = true;
  for (const Band& band : model_.Bands()) {
    if (const auto bar = bars_.find(band.name); bar != bars_.end()) {
      bar->second->setVisible(band.visible);
      const Qt::ToolBarArea area = ToArea(band.dockingArea);
      // addToolBar moves an existing bar; a bar the user dragged elsewhere goes back to the
      // model's area at the next Sync unless ReadDockingAreas stored the new area first.
      if (window_->toolBarArea(bar->second) != area) window_->addToolBar(area, bar->second);
    }
    const std::vector<QAction*>& actions = actions_[band.name];
    // Bounded by both sizes, so tools added to the model after Build have no action and are
    // skipped.
    for (std::size_t i = 0; i < actions.size() && i < band.tools.size(); ++i) {
      const Tool& tool = band.tools[i];
      QAction* action = actions[i];
      action->setText(tool.caption);
      action->setToolTip(tool.toolTip.isEmpty() ? tool.caption : tool.toolTip);
      action->setEnabled(tool.enabled);
      action->setVisible(tool.visible);
      // The icon is rebuilt on each Sync, so a changed colour, line style or file shows at once.
      action->setIcon(ToolIcon(tool));
    }
  }
  syncing_ = false;
}

void ToolbarWidget::ReadDockingAreas() {
  for (const auto& [name, bar] : bars_) {
    model_.SetDockingArea(name, FromArea(window_->toolBarArea(bar)));
  }
}

// This lookup and the three that follow resolve the name through FindBand, then look up its stored
// name, giving null when either step fails.
QToolBar* ToolbarWidget::BandBar(const QString& band) const {
  const Band* b = model_.FindBand(band);
  if (!b) return nullptr;
  const auto it = bars_.find(b->name);
  return it == bars_.end() ? nullptr : it->second;
}

QMenu* ToolbarWidget::BandMenu(const QString& band) const {
  const Band* b = model_.FindBand(band);
  if (!b) return nullptr;
  const auto it = menus_.find(b->name);
  return it == menus_.end() ? nullptr : it->second;
}

QAction* ToolbarWidget::ToolAction(const QString& band, int position) const {
  const Band* b = model_.FindBand(band);
  if (!b) return nullptr;
  const auto it = actions_.find(b->name);
  // A negative position or one at or past the band's action count gives null.
  if (it == actions_.end() || position < 0 || position >= static_cast<int>(it->second.size()))
    return nullptr;
  return it->second[static_cast<std::size_t>(position)];
}

QToolButton* ToolbarWidget::DropDownButton(const QString& band) const {
  const Band* b = model_.FindBand(band);
  if (!b) return nullptr;
  const auto it = dropButtons_.find(b->name);
  return it == dropButtons_.end() ? nullptr : it->second;
}

void ToolbarWidget::ShowPopUp(const QString& band, int x, int y) {
  QMenu* menu = BandMenu(band);
  if (!menu) return;
  // The band has opened already (the model told its receiver): the menu shows its tools as they
  // are now, without telling it again.
  Sync();
  menu->blockSignals(true);
  menu->popup(QPoint(x, y));
  // Signals come back on at once, so the next time the user opens this menu the model is told as
  // usual.
  menu->blockSignals(false);
}

}  // namespace ombreval::toolbar

// The meta-object code of the header's classes, compiled with this file.
#include "moc_ToolbarWidget.cpp"
