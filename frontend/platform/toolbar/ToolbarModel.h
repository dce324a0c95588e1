// The toolbar of the main window as a headless model: named bands holding named tools. A tool
// has a caption, a tooltip, an enabled and a visible state, an icon (a picture file) and may open
// a sub-band. A band is docked on one side of its window (1 top, 2 bottom, 4 left, 8 right) or is
// a drop-down band that shows its tools as a menu, opened from a tool of another band, from the
// band's own button or popped up at a point of the screen. A click is handed on with the band's
// name and the tool's name as stored; the receiver compares them upper-cased. Opening a
// drop-down band first tells the band-open receiver, which may enable or disable its tools.
//
// Tool names need not be unique within a band (the creation band holds its injection tool twice):
// tools are addressed by their position from 0, or by name for the first of that name.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace ombreval::toolbar {

inline constexpr int kDockTop = 1;
inline constexpr int kDockBottom = 2;
inline constexpr int kDockLeft = 4;
inline constexpr int kDockRight = 8;

struct Tool {
  QString name;
  QString caption;
  QString toolTip;
  bool enabled = true;
  bool visible = true;
  QString icon;     // picture file shown on the tool; empty: the caption alone
  // A link kind has no picture: its tool shows a line of this colour (0x00BBGGRR) and style
  // (0 solid, 2 dots).
  bool lineIcon = false;
  std::uint32_t lineColour = 0;
  int lineStyle = 0;
  QString subBand;  // a drop-down band this tool opens; empty for a plain tool
};

enum class BandKind { Docked, DropDown };

struct Band {
  QString name;
  QString caption;
  BandKind kind = BandKind::Docked;
  int dockingArea = kDockTop;  // docked bands only
  bool visible = true;
  std::vector<Tool> tools;
};

class ToolbarModel {
 public:
  Band& AddBand(const QString& name, const QString& caption, BandKind kind = BandKind::Docked,
                int dockingArea = kDockTop);
  // Appends a tool to the band; returns it.
  Tool& AddTool(const QString& band, Tool tool);

  const std::vector<Band>& Bands() const { return bands_; }
  // Found without regard to case; null when none.
  Band* FindBand(const QString& name);
  const Band* FindBand(const QString& name) const;
  // The tool at a position of the band; null when none.
  Tool* ToolAt(const QString& band, int position);
  // The first tool of that name (without regard to case); null when none.
  Tool* FindTool(const QString& band, const QString& tool);

  void SetToolEnabled(const QString& band, int position, bool enabled);
  void SetToolVisible(const QString& band, int position, bool visible);
  // Docking area 1, 2, 4 or 8; any other value leaves the band where it is.
  void SetDockingArea(const QString& band, int area);
  int DockingArea(const QString& band) const;

  // The band of the last click.
  const QString& ActiveBand() const { return activeBand_; }

  // The user's gestures, as the widget reports them.
  void Click(const QString& band, int position);
  void OpenBand(const QString& band);
  // Pops the drop-down band up as a menu at a screen point: the band opens first.
  void PopUpBand(const QString& band, int x, int y);

  // Receivers. toolClick gets the band and the tool name as stored.
  std::function<void(const QString& band, const QString& tool)> toolClick;
  std::function<void(const QString& band)> bandOpen;
  // The widget shows the band's menu at the screen point.
  std::function<void(const QString& band, int x, int y)> popUp;
  // Told after any change of a band or a tool (the widget brings itself up to date).
  std::function<void()> changed;

 private:
  void Changed() const;

  std::vector<Band> bands_;
  QString activeBand_;
};

}  // namespace ombreval::toolbar
