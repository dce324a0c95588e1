// A canvas with a scripted user interface, and records made in one line, for the tests of the
// scenario forms.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "core/parameters/NetworkParameters.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace ombreval::rain {

using Tags = std::vector<std::pair<std::string, std::string>>;

// ui is declared before ctx because ctx is built from it and members are built in declaration
// order.
struct RainFixture {
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
  canvas::Canvas canvas;

  // The tags are set on the object NewLibraryObject has just made, and the extra pairs are written
  // last so they can replace any default above.
  canvas::Handle Record(int kind, const std::string& id, const Tags& more = {}) {
    canvas::Transaction edit(canvas, "test");
    const canvas::Handle h = core::NewLibraryObject(ctx, canvas);
    canvas.SetTag("Id", id);
    canvas.SetTag("UsId", id);
    canvas.SetTag("iName", std::to_string(kind));
    canvas.SetTag("iGroup", "-1");
    for (const auto& [key, value] : more) canvas.SetTag(key, value);
    edit.Commit();
    return h;
  }
  QString Tag(canvas::Handle h, const char* key) {
    canvas.SetCurrentObject(h);
    return QString::fromStdString(canvas.Tag(key));
  }
  bool HasTag(canvas::Handle h, const char* key) {
    canvas.SetCurrentObject(h);
    return canvas.HasTag(key);
  }
  // Gives the titles in the order the boxes were shown, for comparing a whole sequence at once.
  QStringList Titles() const {
    QStringList titles;
    for (const auto& box : ui.recorded) titles << box.title;
    return titles;
  }
};

}  // namespace ombreval::rain
