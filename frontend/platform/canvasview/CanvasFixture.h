// A small network for the tests of the canvas view: three nodes joined by a circular collector
// (blue) and a closed collector (red), an outlet symbol, and a hidden data record lying over an
// empty part of the page. Drawing units; the page is 10000 by 7500.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas.h"

namespace ombreval::canvasview::fixture {

// A node symbol: a dark green disc filling its square.
inline const std::string kNodeSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
    R"(<circle cx="50" cy="50" r="50" fill="#008000"/></svg>)";

inline canvas::PicturePtr SvgPicture(const std::string& svg) {
  auto picture = std::make_shared<canvas::Picture>();
  picture->format = "svg";
  picture->bytes.assign(svg.begin(), svg.end());
  return picture;
}

struct Network {
  canvas::Handle n1 = 0, n2 = 0, n3 = 0;
  canvas::Handle circular = 0, closed = 0;  // n1 -> n2 blue, n2 -> n3 red
  canvas::Handle record = 0;                // hidden, over (7000, 6000)-(9000, 7400)
};

inline canvas::Handle AddNode(canvas::Canvas& c, std::int32_t x, std::int32_t y,
                              const std::string& id) {
  const canvas::Handle h = c.AddPicture({x - 150, y - 150, x + 150, y + 150});
  c.SetTag("Id", id);
  c.SetTag("iName", "99");
  return h;
}

inline canvas::Handle AddLink(canvas::Canvas& c, canvas::Handle from, canvas::Handle to,
                              canvas::Colour colour, const std::string& code) {
  const canvas::Handle h = c.AddConnector(from, to);
  c.SetLineColour(colour);
  c.SetLineWidth(-40);
  c.SetTag("iName", code);
  canvas::LineEnd arrow;
  arrow.style = 5;
  arrow.length = -250;
  arrow.width = -200;
  arrow.colour = colour;
  c.SetLineEnd(4, arrow);
  return h;
}

inline Network Build(canvas::Canvas& c) {
  canvas::PageSettings page = c.Page();
  page.area = {0, 0, 10000, 7500};
  c.SetPage(page);
  c.SetCurrentObject(canvas::kTemplate);
  c.SetPicture(SvgPicture(kNodeSvg));
  Network n;
  n.n1 = AddNode(c, 1000, 1000, "Nod_1");
  n.n2 = AddNode(c, 5000, 1000, "Nod_2");
  n.n3 = AddNode(c, 5000, 5000, "Nod_3");
  n.circular = AddLink(c, n.n1, n.n2, 0xFF0000, "5");
  canvas::HotSpot hot{true, 2, 3};
  c.SetHotSpot(hot);
  n.closed = AddLink(c, n.n2, n.n3, 0x0000FF, "6");
  n.record = c.AddPrimitive(canvas::ObjectType::Rectangle, {7000, 6000, 9000, 7400});
  c.SetFillStyle(0);
  c.SetFillColour(0xFF00FF);
  c.SetTag("iName", "101");
  c.SetHidden(true);
  c.SetCurrentObject(canvas::kNoObject);
  return n;
}

// A grid network of about `elements` objects: nodes in rows, each joined to its right and lower
// neighbours by collectors.
inline void BuildLarge(canvas::Canvas& c, int elements) {
  c.SetCurrentObject(canvas::kTemplate);
  c.SetPicture(SvgPicture(kNodeSvg));
  const int side = 1 + static_cast<int>(std::sqrt(elements / 3.0));
  std::vector<canvas::Handle> nodes;
  for (int row = 0; row < side; ++row) {
    for (int col = 0; col < side; ++col) {
      nodes.push_back(AddNode(c, 500 + col * 1000, 500 + row * 1000, "N"));
    }
  }
  for (int row = 0; row < side; ++row) {
    for (int col = 0; col < side; ++col) {
      const canvas::Handle h = nodes[static_cast<std::size_t>(row * side + col)];
      if (col + 1 < side) AddLink(c, h, nodes[static_cast<std::size_t>(row * side + col + 1)],
                                  0xFF0000, "5");
      if (row + 1 < side) AddLink(c, h, nodes[static_cast<std::size_t>((row + 1) * side + col)],
                                  0x0000FF, "6");
    }
  }
  canvas::PageSettings page = c.Page();
  page.area = {0, 0, side * 1000, side * 1000};
  c.SetPage(page);
  c.SetCurrentObject(canvas::kNoObject);
}

}  // namespace ombreval::canvasview::fixture
