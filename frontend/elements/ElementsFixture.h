// A small network for the property windows' tests: three nodes, collectors of the three kinds,
// a catchment, an overflow on the upstream node and three section records.
#pragma once

#include "network/NetworkFixture.h"

#include <gtest/gtest.h>

namespace ombreval::elements::testing {

using canvas::Handle;
using network::testing::TagList;

// Members initialise in declaration order, so the three nodes exist before the links that join
// them. The overflow on n2 is added only after all four links.
struct ElementsNetwork : network::testing::TestNetwork {
  Handle n1 = AddNode("N1", 1000, 1000);
  Handle n2 = AddNode("N2", 3000, 1000);
  Handle n3 = AddNode("N3", 5000, 1000);
  // Codes 5 and 6 are the kinds StricklerCollector accepts for a Strickler law; code 7 (Cao_1) is
  // not. Cac_1 and R1 carry a diameter Dn, while Caf_1 and Cao_1 name a section through IdSect.
  Handle cac = Link(n1, n2, "Cac_1", "5", {{"iBief", "0"}, {"ZRam", "101.5"}, {"ZRav", "100"},
                                           {"Dn", "0.8"}, {"L", "200"}, {"K", "70"},
                                           {"HD", "1.2"}, {"SR", "0"}});
  Handle r1 = Link(n2, n3, "R1", "5", {{"iBief", "0"}, {"ZRam", "100"}, {"ZRav", "99"},
                                       {"Dn", "1"}, {"L", "150"}, {"K", "60"}, {"HD", "0"},
                                       {"SR", "0"}});
  Handle caf = Link(n1, n3, "Caf_1", "6", {{"iBief", "0"}, {"ZRam", "0"}, {"ZRav", "0"},
                                           {"IdSect", "Ovo"}, {"L", "400"}, {"K", "60"},
                                           {"HD", "0"}, {"SR", "0"}});
  // Cao_1 runs from n2 back to n1. It is the link the overflow names as its first branch, IdDer_a.
  Handle cao = Link(n2, n1, "Cao_1", "7", {{"iBief", "0"}, {"ZRam", "0"}, {"ZRav", "0"},
                                           {"IdSect", "Fosse"}, {"L", "200"}, {"Kmin", "50"},
                                           {"Largeur", "100"}, {"Kmaj", "30"}});
  Handle overflow = Overflow();
  Handle bv = AddObject({800, 600, 900, 700},
                        {{"Id", "Bv_1"}, {"libell", "Bv_1"}, {"iName", "1"}, {"iGroup", "1"},
                         {"sNodAm", ""}, {"Xlog", "850"}, {"Ylog", "650"}, {"Xus", "850"},
                         {"Yus", "-650"}, {"S", "5"}, {"L", "50"}, {"m", "0.005"},
                         {"ci", "0.60"},
                         {"Fpluie", "1. CR constant (Coeff. de Ruissellement)"},
                         {"Fpluie1", "0.50"}, {"Fpluie2", "7"}, {"Fpluie3", "8"},
                         {"Fruissel", "1. k (Desbordes)"}, {"K", "12"}});

  Handle Link(Handle from, Handle to, const std::string& id, const std::string& code,
              const TagList& more) {
    const Handle h = AddLink(from, to, id, code);
    // SetTag writes to the canvas's current object, here the link AddLink has just made.
    for (const auto& [key, value] : more) canvas.SetTag(key, value);
    return h;
  }
  Handle Overflow() {
    const Handle h = AddOnNode(n2, "Dqq_1", "8", "3");
    // IdAval is padded and lower-case against the link R1. NbDer is 1, with only IdDer_a filled.
    for (const auto& [key, value] :
         TagList{{"IdAval", " r1 "}, {"NbDer", "1"}, {"IdDer_a", "Cao_1"}, {"IdDer_b", ""},
                 {"IdDer_c", ""}}) {
      canvas.SetTag(key, value);
    }
    return h;
  }
  // Each call adds one free object under the given id, with iName 101 and iGroup -1.
  Handle Section(const std::string& id) {
    const Handle h = AddObject({0, 0, 10, 10}, {{"Id", id}, {"iName", "101"}, {"iGroup", "-1"}});
    return h;
  }
};

// gtest builds a new fixture for each test, so every test starts from a freshly built network.
class ElementsFixture : public ::testing::Test, public ElementsNetwork {};

}  // namespace ombreval::elements::testing
