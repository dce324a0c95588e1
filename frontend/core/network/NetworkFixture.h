// A small network on a fresh canvas and a fresh program context, for the model's tests.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "network/TagText.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace ombreval::network::testing {

using canvas::Handle;
using TagList = std::vector<std::pair<std::string, std::string>>;

struct TestNetwork {
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
  canvas::Canvas canvas;

  // A symbol with its tags, in the given order.
  Handle AddObject(canvas::Rect bounds, const TagList& tags) {
    const Handle h = canvas.AddPicture(bounds);
    for (const auto& [key, value] : tags) canvas.SetTag(key, value);
    return h;
  }
  // A node of 100 by 100 drawing units centred on (x, y); its real position is (x, -y).
  Handle AddNode(const std::string& id, std::int32_t x, std::int32_t y) {
    return AddObject({x - 50, y - 50, x + 50, y + 50},
                     {{"Id", id},
                      {"libell", id},
                      {"iName", "99"},
                      {"iGroup", "99"},
                      {"Xlog", std::to_string(x)},
                      {"Ylog", std::to_string(y)},
                      {"Xus", std::to_string(x)},
                      {"Yus", std::to_string(-y)}});
  }
  // A link from `from` to `to` with the tags of a link of the kind.
  Handle AddLink(Handle from, Handle to, const std::string& id, const std::string& code) {
    const Handle h = canvas.AddConnector(from, to);
    const std::string up = IdOf(from);
    const std::string down = IdOf(to);
    canvas.SetCurrentObject(h);
    for (const auto& [key, value] : TagList{{"Id", id},
                                            {"libell", id},
                                            {"iName", code},
                                            {"iGroup", "2"},
                                            {"sNodAm", up},
                                            {"sNodAv", down}}) {
      canvas.SetTag(key, value);
    }
    return h;
  }
  // An element of the group standing on the node: a symbol over the node's corner.
  Handle AddOnNode(Handle node, const std::string& id, const std::string& code,
                   const std::string& group) {
    canvas.SetCurrentObject(node);
    const canvas::Rect r = canvas.Bounds();
    const std::string nodeId = canvas.Tag("Id");
    return AddObject({r.right - 20, r.top - 60, r.right + 60, r.top + 20},
                     {{"Id", id}, {"libell", id}, {"iName", code}, {"iGroup", group},
                      {"sNodAm", nodeId}});
  }

  std::string IdOf(Handle h) { return TagOf(h, "Id"); }
  std::string TagOf(Handle h, const std::string& key) {
    const canvas::CanvasObject* object = canvas.Find(h);
    if (object == nullptr) return "<no object>";
    const std::optional<std::string_view> value = object->FindTag(key);
    return std::string(value.value_or("<no tag>"));
  }
  TagList TagsOf(Handle h) {
    const canvas::CanvasObject* object = canvas.Find(h);
    return object == nullptr ? TagList{} : TagList(object->tags.begin(), object->tags.end());
  }
  static HandleArray Array(std::initializer_list<Handle> handles) {
    HandleArray array{canvas::kNoObject};
    array.insert(array.end(), handles);
    return array;
  }
};

class NetworkFixture : public ::testing::Test, public TestNetwork {};

}  // namespace ombreval::network::testing
