// A three-node network for the drawing tests: nodes at (1000, 1000), (5000, 1000) and
// (5000, 3000), 200 drawing units wide, joined by two circular collectors, and a hidden data
// record far away at the data point; with the application that painting needs.
#pragma once

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "canvas/canvas.h"
#include "canvas/drawing_file.h"
#include "core/context/ProgramContext.h"
#include "platform/ui/ScriptedUserInterface.h"

namespace ombreval::drawing::testing {

// Creates one `QGuiApplication` for the process if none exists, because painting needs one; `argc`
// and `argv` are static because Qt keeps references to them for the application's lifetime.
inline void EnsureApp() {
  static int argc = 1;
  static char name[] = "ombreval_drawing_test";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

struct DrawingFixture : ::testing::Test {
  ui::ScriptedUserInterface ui;
  // `ctx` is built from `ui`, so `ui` must be declared before it.
  core::ProgramContext ctx{ui};
  canvas::Canvas network;
  canvas::Handle nodes[3] = {};
  canvas::Handle links[2] = {};

  void SetUp() override {
    EnsureApp();
    network.SetCurrentObject(canvas::kTemplate);
    network.SetPicture(canvas::LoadPictureFile(
        std::filesystem::path(OMBREVAL_SYMBOLS_DIR) / "NOD.svg"));
    const canvas::Point at[3] = {{1000, 1000}, {5000, 1000}, {5000, 3000}};
    for (int i = 0; i < 3; ++i) {
      // Each node's box is 200 units wide and centred on its point; for example, (1000, 1000)
      // gives {900, 900, 1100, 1100}.
      nodes[i] = network.AddPicture({at[i].x - 100, at[i].y - 100, at[i].x + 100, at[i].y + 100});
      const std::string id = "Nod_" + std::to_string(i + 1);
      for (const auto& [key, value] : {std::pair<std::string, std::string>{"Id", id},
                                       {"libell", id}, {"iName", "99"}, {"iGroup", "99"}}) {
        network.SetTag(key, value);
      }
    }
    for (int i = 0; i < 2; ++i) {
      // Link i joins node i to node i + 1.
      links[i] = network.AddConnector(nodes[i], nodes[i + 1]);
      network.SetCurrentObject(links[i]);
      network.SetLineColour(0xFF0000);  // blue
      network.SetLineWidth(-40);
      network.SetTag("Id", "Cac_" + std::to_string(i + 1));
      network.SetTag("iName", "5");
      network.SetTag("iGroup", "2");
    }
    // A hidden rectangle, 240 units wide and centred on (20000, 15000). The whole-network copy
    // counts it, which makes 6 objects.
    network.AddPrimitive(canvas::ObjectType::Rectangle, {19880, 14880, 20120, 15120});
    network.SetHidden(true);
    network.SetTag("iName", "101");
    network.SetTag("Id", "Ovoide");
    // Undo is cleared so that every test starts with no undo entries, which the paste tests count.
    network.ClearUndo();
  }
};

}  // namespace ombreval::drawing::testing
