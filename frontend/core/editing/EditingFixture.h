// A small network on a fresh canvas, its view and a fresh program context, for the editing
// procedures' tests.
#pragma once

#include "canvas/drawing_file.h"
#include "canvasview/CanvasView.h"
#include "network/NetworkFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace ombreval::editing::testing {

using canvas::Handle;
using network::testing::TagList;

struct EditingNetwork : network::testing::TestNetwork {
  canvasview::CanvasView view{canvas};

  EditingNetwork() {
    view.SetControlGeometry(0, 0, 800, 600);
    ctx.view.drawExtentX = 20000;
    ctx.view.drawExtentY = 15000;
  }

  // A link of the kind with tags written after the link tags of the fixture.
  Handle AddLinkWith(Handle from, Handle to, const std::string& id, const std::string& code,
                     const TagList& more) {
    const Handle h = AddLink(from, to, id, code);
    for (const auto& [key, value] : more) canvas.SetTag(key, value);
    return h;
  }
  // A reach record (kind 100) listing the collectors.
  Handle AddReach(const std::string& number, const TagList& collectors) {
    TagList tags{{"Id", number}, {"iName", "100"}, {"libell", "Bief" + number},
                 {"NbColl", std::to_string(collectors.size())}};
    int i = 0;
    for (const auto& [id, code] : collectors) {
      ++i;
      tags.emplace_back("IdColl" + std::to_string(i), id);
      tags.emplace_back("InameColl" + std::to_string(i), code);
    }
    const Handle h = AddObject({19900, 14900, 20100, 15100}, tags);
    canvas.SetHidden(true);
    return h;
  }
  std::string Drawing() { return canvas::SerializeDrawing(canvas); }
  canvas::Colour ColourOf(Handle h) { return canvas.Find(h)->attributes.lineColour; }
};

class EditingFixture : public ::testing::Test, public EditingNetwork {};

}  // namespace ombreval::editing::testing
