// Small networks on a canvas for the model's tests and benchmark: nodes, elements on a node,
// links and data records with the tags the writers read.
#pragma once

#include "canvas/canvas.h"

#include <string>
#include <utility>
#include <vector>

namespace ombreval::model::testing {

using canvas::Handle;
using TagList = std::vector<std::pair<std::string, std::string>>;

class NetworkBuilder {
 public:
  explicit NetworkBuilder(canvas::Canvas& canvas) : canvas_(canvas) {}

  // A symbol with its tags, in the given order.
  Handle Add(canvas::Rect bounds, const TagList& tags) {
    const Handle h = canvas_.AddPicture(bounds);
    Tag(h, tags);
    return h;
  }
  // A node of 100 by 100 drawing units centred on (x, y).
  Handle Node(const std::string& id, std::int32_t x, std::int32_t y, const std::string& link = "2") {
    return Add({x - 50, y - 50, x + 50, y + 50}, {{"Id", id},
                                                  {"libell", id},
                                                  {"iName", "99"},
                                                  {"iGroup", "99"},
                                                  {"iLink", link},
                                                  {"Xlog", std::to_string(x)},
                                                  {"Ylog", std::to_string(y)}});
  }
  // A symbol of the kind centred on (x, y), not tied to a node (catchments, gauges, markers).
  Handle Symbol(const std::string& kind, const std::string& group, const std::string& id,
                const std::string& label, std::int32_t x, std::int32_t y, const TagList& more = {}) {
    const Handle h = Add({x - 40, y - 40, x + 40, y + 40},
                         {{"Id", id}, {"libell", label}, {"iName", kind}, {"iGroup", group}});
    Tag(h, more);
    return h;
  }
  // An element of the kind standing on the node (its `sNodAm` holds the node's Id).
  Handle OnNode(Handle node, const std::string& kind, const std::string& group,
                const std::string& label, const TagList& more = {}) {
    const canvas::Rect r = canvas_.Find(node)->bounds;
    const Handle h = Add({r.right - 20, r.top - 60, r.right + 60, r.top + 20},
                         {{"Id", label},
                          {"libell", label},
                          {"iName", kind},
                          {"iGroup", group},
                          {"sNodAm", IdOf(node)}});
    Tag(h, more);
    return h;
  }
  // A link of the kind from `from` to `to` (group 2, `sNodAm` and `sNodAv` their Ids).
  Handle Link(Handle from, Handle to, const std::string& kind, const std::string& label,
              const TagList& more = {}) {
    const Handle h = canvas_.AddConnector(from, to);
    Tag(h, {{"Id", label},
            {"libell", label},
            {"iName", kind},
            {"iGroup", "2"},
            {"sNodAm", IdOf(from)},
            {"sNodAv", IdOf(to)}});
    Tag(h, more);
    return h;
  }
  // A hidden data record of the kind.
  Handle Record(const std::string& kind, const std::string& id, const TagList& more = {}) {
    const Handle h = canvas_.AddPrimitive(canvas::ObjectType::Rectangle, {0, 0, 10, 10});
    canvas_.SetHidden(true);
    Tag(h, {{"Id", id}, {"UsId", id}, {"iName", kind}, {"iGroup", "-1"}});
    Tag(h, more);
    return h;
  }

  void Tag(Handle h, const TagList& tags) {
    canvas_.SetCurrentObject(h);
    for (const auto& [key, value] : tags) canvas_.SetTag(key, value);
  }
  std::string IdOf(Handle h) const {
    const std::optional<std::string_view> id = canvas_.Find(h)->FindTag("Id");
    return std::string(id.value_or(std::string_view()));
  }

 private:
  canvas::Canvas& canvas_;
};

// Tags "<stem>1" to "<stem>n" from the values.
inline TagList Points(const std::string& stem, const std::vector<std::string>& values) {
  TagList tags;
  for (std::size_t j = 0; j < values.size(); ++j) tags.emplace_back(stem + std::to_string(j + 1), values[j]);
  return tags;
}
inline TagList operator+(TagList a, const TagList& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace ombreval::model::testing
