#pragma once
// The parts of the engines' messages that both engines word alike: a value as
// a refusal shows it, the run's times, a file of records cut short.

#include "fixed_field.h"

#include <string>
#include <string_view>
#include <vector>

namespace ombreval::engines::messages {

// A value in exponent form, or what it is when it is no finite number.
inline std::string value_text(double v) {
  if (v != v) return " non numerique";
  if (v > 1.0e300 || v < -1.0e300) return v > 0 ? " infini" : " -infini";
  return format_exponent(v, 12, 4);
}

// The run's times as the file read gives them.
inline std::string time_grid_values(std::string_view file, double tfin, double tini, double dt) {
  return "    mots cles TFIN, TINI et DT du fichier " + std::string(file) + " : TFIN =" +
         value_text(tfin) + " TINI =" + value_text(tini) + " DT =" + value_text(dt);
}

// A file of fixed-size records whose size is not a whole number of them.
inline std::vector<std::string> partial_record(std::string_view file, long long bytes,
                                               std::size_t record_size) {
  return {" ** erreur: le fichier " + std::string(trim_right(file)) +
              " n est pas fait d enregistrements entiers :" + format_integer(bytes, 12) +
              " octets, pas un multiple de" +
              format_integer(static_cast<long long>(record_size), 4),
          ""};
}

// The heights line and the widths line of a section table give one value per
// point: a line shorter than the other would give its missing points 0.
inline std::string section_lines_unequal(std::string_view file, long widths_line, int heights,
                                         int widths) {
  return " ** erreur: lignes de longueurs differentes dans le fichier " +
         std::string(trim_right(file)) + ", lignes " + std::to_string(widths_line - 1) + " et " +
         std::to_string(widths_line) + " :" + format_integer(heights, 3) + " hauteurs pour" +
         format_integer(widths, 3) + " largeurs";
}

}  // namespace ombreval::engines::messages
