#pragma once
// What the chain tests read in a run folder: the lines of a text file, the
// model a folder's "scenario.nom" names, an element's record in the element
// index, and the percentage of an engine's continuity line; a change of one
// value of an element's data; and a step's name in a table of cases.

#include "fixed_field.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace ombreval::chain {

// The lines of a text, CR LF or LF.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// The model named by the folder's "scenario.nom".
inline std::string model_of(const std::filesystem::path& folder) {
  const auto l = lines_of(engines::testing_support::file_bytes(folder / "scenario.nom"));
  return l.empty() ? std::string{} : l[0];
}

// The record number of an element in the element index (".LI1").
inline int element_record(const engines::testing_support::Folder& dir, const std::string& model,
                          const std::string& name) {
  for (const auto& l : lines_of(dir.read(model + ".LI1"))) {
    std::istringstream in(l);
    int record = 0;
    std::string element;
    if (in >> record >> element && element == name) return record;
  }
  ADD_FAILURE() << name << " not in the index";
  return 1;
}

// Value k (from 1) of an element's 812-byte record becomes v.
inline std::function<void(const engines::testing_support::Folder&, const std::string&)> element_value(
    std::string element, int k, float v) {
  return [=](const engines::testing_support::Folder& dir, const std::string& model) {
    std::string li2 = dir.read(model + ".LI2");
    const auto at = static_cast<std::size_t>(element_record(dir, model, element) - 1) * 812 +
                    static_cast<std::size_t>(k - 1) * 4;
    std::memcpy(li2.data() + at, &v, 4);
    dir.write(model + ".LI2", li2);
  };
}

// The percentage of the continuity line of an engine's log (" erreur de
// continuite des volumes : ... m3 soit ... %").
inline double continuity_percent(const std::string& log) {
  const std::string lead = " erreur de continuite des volumes :";
  const auto at = log.find(lead);
  const auto soit = at == std::string::npos ? at : log.find(" soit", at);
  if (soit == std::string::npos) {
    ADD_FAILURE() << "no continuity line: " << log;
    return NAN;
  }
  return std::stod(log.substr(soit + 5, 9));
}

// A step (min) in a case's name: "0_25" for 0.25.
inline std::string step_name(double dt) {
  std::string n = engines::format_fixed(dt, 4, 2);
  n.erase(0, n.find_first_not_of(' '));
  n[n.find('.')] = '_';
  return n;
}

} // namespace ombreval::chain
