#pragma once
// The runoff engine's messages about its inputs, in one place: each names the
// element or the file at fault and the value read, in the words of the
// engineer who prepared the data. The texts are written in UTF-8 and turned
// into the code page of the engine's files here; the names put into them come
// from the input files, already in that code page. Each message is its lines,
// for `stop`.

#include "fixed_field.h"
#include "shared_messages.h"
#include "runoff_run.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace ombreval::runoff::messages {

inline std::string cp(std::string_view utf8) { return windows_1252(utf8); }

// The lines to the message log, then the fatal stop.
[[noreturn]] inline void stop(RunoffRun& run, const std::vector<std::string>& lines) {
  for (const auto& line : lines) run.log(line);
  run.stop_on_error();
}

using engines::messages::partial_record;
using engines::messages::restart_at_another_time;
using engines::messages::time_grid_values;
using engines::messages::value_text;

// An element of the list whose data record the ".li2" file does not hold: the
// file is empty or cut.
inline std::vector<std::string> element_record_missing(int index, std::string_view element,
                                                       std::string_view file,
                                                       long long records, int elements) {
  return {engines::Record()
              .text(" ** erreur: enregistrement")
              .integer(index, 6)
              .text(" absent du fichier LI2 (element ")
              .text(engines::trim_right(element))
              .text(")")
              .str(),
          " le fichier " + std::string(engines::trim_right(file)) +
              (records == 0 ? " est vide :" : " est coupe :") +
              engines::format_integer(records, 6) + " enregistrements de 812 octets pour" +
              engines::format_integer(elements, 6) + " elements",
          ""};
}

// Two elements of one kind under one name: their results would be two rows of
// one name, and the routing engine would find the first only. Both lines of
// the element list named (`first_place`, `second_place`: as entry_place
// gives them).
inline std::vector<std::string> duplicate_name(std::string_view name, std::string_view keyword,
                                               int first, int second, std::string_view first_place,
                                               std::string_view second_place) {
  return {cp(" ** erreur détectée pour l'element ") + std::string(name) + " **",
          " deux elements de type " + std::string(engines::trim_right(keyword)) +
              " portent ce nom : indices" + engines::format_integer(first, 5) + " et" +
              engines::format_integer(second, 5),
          std::string(first_place), std::string(second_place),
          cp(" revoir la définition du reseau"), ""};
}

// The rain file: a value of a sign or a point alone (read as 0 it would make a
// Montana coefficient of 0, a gauge at the origin) and a decimal comma ("2,5"
// read as two values), naming what the value belongs to (the storm or a
// gauge), the file, the line and what it holds.
inline std::vector<std::string> rain_no_digit(std::string_view what, std::string_view file,
                                              long line, std::string_view record) {
  return {" ** erreur de donnees dans le fichier pluie **",
          "    signe ou point sans chiffre pour " + std::string(what),
          "    " + engines::messages::line_place(file, line) + " : '" +
              std::string(engines::trim_right(record).substr(0, 78)) + "'",
          ""};
}
inline std::vector<std::string> rain_decimal_comma(std::string_view what, std::string_view file,
                                                   long line, std::string_view record) {
  return {" ** erreur de donnees dans le fichier pluie **",
          "    virgule decimale" + (what.empty() ? std::string() : " pour " + std::string(what)) +
              " dans le " + engines::messages::line_place(file, line) + " : '" +
              std::string(engines::trim_right(record).substr(0, 78)) +
              "' (le separateur decimal est le point)",
          ""};
}

// A gauge's points: the depths are cumulated from the start of the event,
// so they never fall, and the times rise (two points at one time give no
// intensity). The place of the point follows.
inline std::vector<std::string> gauge_depths_fall(std::string_view gauge) {
  return {" ** erreur de donnees dans le fichier pluie **",
          " pluviographe " + std::string(gauge) + " : hauteurs cumulees decroissantes"};
}
inline std::vector<std::string> gauge_times_do_not_rise(std::string_view gauge) {
  return {" ** erreur de donnees dans le fichier pluie **",
          "    les temps du pluviographe " + std::string(gauge) + " doivent etre croissants"};
}

// A line after the rain's block that starts no later block: a count one too
// low (of gauges, of a gauge's points, of a hyetograph's points) left it
// unread, or the block holds more than its kind reads. `announced` says what
// the block was read as; the line left over named.
inline std::vector<std::string> rain_line_left_over(std::string_view announced, std::string_view file,
                                                    long line, std::string_view record) {
  return {" ** erreur: ligne en trop dans le fichier pluie : " + std::string(announced),
          "    " + engines::messages::line_place(file, line, record), ""};
}
// What a gauge rain announced: the counts read, the last gauge.
inline std::string gauges_announced(int gauges, long gauges_line, std::string_view last_gauge,
                                    int points, long points_line) {
  return engines::format_integer(gauges, 5).substr(1) + " pluviographes annonces ligne " +
         std::to_string(gauges_line) + ", le dernier (" + std::string(last_gauge) + ") de" +
         engines::format_integer(points, 5) + " points annonces ligne " + std::to_string(points_line);
}
// What a hyetograph announced: its count of points.
inline std::string hyetograph_announced(int points, long points_line) {
  return "hyetogramme de" + engines::format_integer(points, 5) + " points annonces ligne " +
         std::to_string(points_line);
}
// What a rain of a fixed number of lines holds: its type, its last line.
inline std::string block_announced(std::string_view type, long last_line) {
  return "pluie " + std::string(engines::trim_right(type)) + " terminee ligne " +
         std::to_string(last_line);
}

// More gauges than a gauge rain holds (20 are taken): how many, and where the
// count was read.
inline std::vector<std::string> too_many_gauges(int most, int count, std::string_view place) {
  return {" ** erreur de donnees dans le fichier pluie **",
          "    le nombre de pluviographes doit rester au plus " + std::to_string(most) + " : " +
              std::to_string(count) + " annonces",
          std::string(place), ""};
}

// A series of more points than it can hold: how many, whose (the storm or a
// gauge) and where they were read.
inline std::vector<std::string> too_many_rain_points(int most, std::size_t count,
                                                     std::string_view what, std::string_view place) {
  return {" ** erreur de donnees dans le fichier pluie **",
          engines::Record().text("    le nombre de points doit rester au plus ").integer(most, 5).str() +
              " : " + std::to_string(count) + " points pour " + std::string(what),
          std::string(place), ""};
}

// A count of the rain file below zero.
inline std::vector<std::string> negative_rain_count(std::string_view what) {
  return {" ** erreur de donnees dans le fichier pluie **", " nombre de " + std::string(what) + " negatif",
          ""};
}

// The rain's block ends before its last value, or holds a value that is no
// number.
inline std::vector<std::string> rain_block_unreadable(std::string_view type, std::string_view place) {
  return {" ** erreur de donnees dans le fichier pluie **",
          "    lecture impossible des donnees de la pluie " + std::string(type),
          "    " + std::string(place), ""};
}

// A radar rain's array that its files overflow, each limit on its line.
inline std::vector<std::string> radar_capacity(const std::vector<std::string>& limits) {
  std::vector<std::string> lines{" ** depassement de capacite de tableau detecte",
                                 " dans la lecture des donnees pluie radar **"};
  lines.insert(lines.end(), limits.begin(), limits.end());
  lines.emplace_back("");
  return lines;
}
inline std::string radar_limit(std::string_view name, int most) {
  return engines::Record().text(" valeur maxi de " + std::string(name) + " : ").integer(most, 5).str();
}

// A line of a radar rain's file that is not what its place asks.
inline std::vector<std::string> radar_line_unreadable(std::string_view file_kind, std::string_view why,
                                                      std::string_view line) {
  return {" ** erreur de donnees dans le fichier des " + std::string(file_kind) + " radar **",
          " " + std::string(why) + " : " + std::string(line), ""};
}

// A radar rain's file that the run folder does not hold.
inline std::vector<std::string> rain_file_missing(std::string_view name) {
  return {" *** FICHIER HYDROLOGIQUE NON TROUVE ***", std::string(name)};
}

// No line of the rain file holds a type and a name between apostrophes.
inline std::vector<std::string> rain_not_found(std::string_view scenario, std::string_view end_place) {
  return {" ** erreur ds lecture du fichier pluie **",
          "   scenario " + std::string(engines::trim_right(scenario)) + "  non trouve ",
          "    " + std::string(end_place) +
              ", aucune ligne du type et du nom de la pluie entre apostrophes",
          ""};
}

// The rain's first line cut before its apostrophe: its type stands alone,
// and the first line holding an apostrophe (a gauge's name) is not its line.
inline std::vector<std::string> rain_name_missing(std::string_view place) {
  return {" ** erreur detectee ds le fichier pluie **",
          " nom de la pluie absent : le type de la pluie n est pas suivi de son nom entre apostrophes",
          std::string(place), ""};
}

// A type of rain the engine does not know, and the line it was read from.
inline std::vector<std::string> rain_type_unknown(std::string_view code, std::string_view place) {
  return {" ** erreur detectee ds le fichier pluie **", " type de pluie :" + std::string(code) + " non reconnu",
          std::string(place), ""};
}

// The Caquot formula raises a / 6.6 to a fractional power.
inline std::vector<std::string> caquot_coefficients() {
  return {" ** erreur de donnees pour la pluie de projet **",
          " coefficients de Montana a et b de la pluie Caquot non valides"};
}

// A catchment's area beyond what the volumes can hold (ha), and a slope so
// small that the lag time of its transfer runs to thousands of years (m/m):
// each would be blamed on the width of a result's column.
inline std::vector<std::string> catchment_area_beyond(std::string_view catchment, double area,
                                                      double largest) {
  return {" ** erreur de donnees pour le bv " + std::string(catchment) + " **",
          " surface hors des limites du calcul :" + value_text(area) + " ha (au plus" +
              value_text(largest) + " ha)",
          ""};
}
inline std::vector<std::string> catchment_slope_below(std::string_view catchment, double slope,
                                                      double smallest) {
  return {" ** erreur de donnees pour le bv " + std::string(catchment) + " **",
          " pente hors des limites du calcul :" + value_text(slope) + " m/m (au moins" +
              value_text(smallest) + " m/m)",
          ""};
}

// The calculation option of the general file: 0 diagnostic, 1 (or above)
// sizing; the routing engine receives it plus 1.
inline std::vector<std::string> calc_option_below_zero(int option, std::string_view file) {
  return {" ** erreur dans le fichier " + std::string(file) + " :",
          " option de calcul incorrecte :" + engines::format_integer(option, 12) +
              " (0 diagnostic, 1 dimensionnement)",
          ""};
}

// An option above 1 sizes, as 1 does: the run goes on and the log says so.
inline std::string calc_option_above_one(int option, std::string_view file) {
  return " ** attention: option de calcul" + engines::format_integer(option, 12) +
         " du fichier " + std::string(file) +
         " hors de la liste (0 diagnostic, 1 dimensionnement) : calcul en dimensionnement";
}

// A gauge rain that declares no gauge: its gauge blocks would be left unread
// and the network would receive no rain.
inline std::vector<std::string> no_gauge(int count) {
  return {" ** erreur de donnees dans le fichier pluie **",
          " pluie de type PR : nombre de pluviographes nul :" + engines::format_integer(count, 5) +
              " (1 a 20)",
          ""};
}

// A fault of a catchment's computation: the catchment, the fault's lines,
// then the catchment's data that gave it (`data`: one line).
inline std::vector<std::string> catchment_fault(std::string_view catchment,
                                                const std::vector<std::string>& fault,
                                                std::string data) {
  std::vector<std::string> lines{" ** erreur detectee pour le bv " + std::string(catchment) + " **"};
  lines.insert(lines.end(), fault.begin(), fault.end());
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  lines.push_back(std::move(data));
  lines.emplace_back("");
  return lines;
}
// The transfer data of a catchment, for catchment_fault.
inline std::string transfer_data(int code, double k_minutes, double dt_minutes) {
  return " donnees de transfert du bv : fonction" + engines::format_integer(code, 3) +
         "  temps de reponse rkp (K) =" + value_text(k_minutes) + " mn  dt =" + value_text(dt_minutes) +
         " mn";
}

// A value of a catchment's data outside its bounds (`what`: which, and the
// bounds).
inline std::vector<std::string> catchment_data_fault(std::string_view catchment, std::string_view what) {
  return {" ** erreur de donnees pour le bv " + std::string(catchment) + " **", " " + std::string(what),
          ""};
}

// A reach of a catchment's flow path with a negative slope, length or
// Manning value: the equivalent values would not be numbers. `record`: the
// reach's values as read.
inline std::vector<std::string> reach_values_negative(std::string_view catchment, std::string_view reach,
                                                      std::string record) {
  return {" erreur detectee pour le bv " + std::string(catchment),
          " troncon " + std::string(reach) + " : S, L et m ne peuvent etre negatifs", std::move(record),
          ""};
}

// A catchment whose flow path does not run down the tree of the network to an
// outlet, and why when known.
inline std::vector<std::string> tree_fault(std::string_view catchment, const std::string& why) {
  std::vector<std::string> lines{" erreur detectee pour le bv " + std::string(catchment),
                                 " mauvaise definition de l'arborescence"};
  if (!why.empty()) lines.push_back(why);
  return lines;
}

// More catchments on one outlet than its group holds.
inline std::vector<std::string> too_many_catchments_on_outlet(std::string_view outlet) {
  return {" ** erreur detectee pour l'exutoire " + std::string(outlet) + " **",
          " plus de 20 bv sont rattaches a cet exutoire", ""};
}

// The continuity of the run's net rain beyond half a percent, and each
// catchment whose balance does not close (m3).
inline std::string continuity_above_half_percent() {
  return " ** attention: erreur de continuite superieure a 0.5 % de la pluie nette";
}
inline std::string catchment_balance_open(std::string_view catchment, double gap) {
  return engines::Record()
      .text("    bilan non ferme pour le bv " + std::string(catchment) + " : ecart")
      .exponent(gap, 12, 4)
      .text(" m3")
      .str();
}

// Steps a kind of rain cannot work with, and a run longer than the
// catchments' series hold.
inline std::vector<std::string> radar_step() {
  return {" ** erreur pour la pluie de type radar :", " le pas de temps doit etre egal a 5 mn", ""};
}
inline std::vector<std::string> caquot_step() {
  return {" le pas de temps doit etre au plus egal a 2 mn", " avec une pluie type Caquot",
          " modifier le pas de temps en consequence", ""};
}
// The Caquot peak that no lag of at least 2 steps gives on the run's grid:
// the largest peak the reservoir gives there, and the step at which the same
// run reaches it (0: none of at least 0.01 min in the routing engine's 2000
// points). Discharges in m3/s, times in minutes.
// The steps that reach the peak: every one up to `at_most` that gives the
// run at most the routing engine's points, or where the shortest of these
// does not (`at_most` 0), those of `steps`, none when empty.
inline std::vector<std::string> caquot_peak_out_of_reach(double qcaquot, double reached, double lag,
                                                         double step, double at_most,
                                                         const std::vector<double>& steps) {
  std::vector<std::string> lines{
      " debit de pointe de Caquot de" + engines::messages::fixed_text(qcaquot, 10, 3) +
          " m3/s hors d'atteinte au pas de temps de" + engines::messages::fixed_text(step, 10, 2) + " mn :",
      " avec un lag time d'au moins 2 pas de temps, le reservoir lineaire donne au plus" +
          engines::messages::fixed_text(reached, 10, 3) + " m3/s (lag time de" +
          engines::messages::fixed_text(lag, 10, 2) + " mn)"};
  if (at_most > 0.0) {
    lines.push_back(" ramener le pas de temps de simulation a" +
                    engines::messages::fixed_text(at_most, 10, 2) + " mn au plus");
  } else if (!steps.empty()) {
    lines.push_back(" seuls ces pas de temps de simulation l'atteignent (mn) :");
    std::string line;
    for (const double s : steps) {
      if (line.size() >= 70) {
        lines.push_back(line);
        line.clear();
      }
      line += engines::messages::fixed_text(s, 7, 2);
    }
    lines.push_back(line);
  } else {
    lines.push_back(" aucun pas de temps d'au moins 0.01 mn en 2000 points ne l'atteint : revoir la"
                    " longueur de cheminement, la surface et la pente du bv");
  }
  return lines;
}
inline std::vector<std::string> run_too_long() {
  return {" ** erreur interne ds p. sbv **", "    duree de simulation trop grande ", ""};
}

// More hydrographs waiting at once, on the branches still open, than the
// routing engine's registers hold.
inline std::vector<std::string> too_many_open_branches(std::string_view node_label, int node,
                                                       int registers) {
  std::vector<std::string> lines;
  if (node > 0)
    lines.push_back(cp(" ** erreur détectée pour le noeud : ") + std::string(node_label) +
                    " numero : " + engines::format_integer(node, 5) + " **");
  lines.insert(lines.end(),
               {" le reseau compte trop de branches ouvertes a la fois : plus de" +
                    engines::format_integer(registers, 4) + " hydrogrammes",
                " attendent en meme temps leur confluence ou leur condition aval",
                " regrouper des branches plus en amont, ou decouper le reseau", ""});
  return lines;
}

// A result too large for its column: the element, the column and the value,
// then what the element's data were (`data`, when given).
inline std::vector<std::string> result_too_wide(std::string_view what, std::string_view name,
                                                std::string_view column, double value,
                                                std::string_view file, std::string_view data = {}) {
  std::vector<std::string> lines{
      " ** erreur detectee pour " + std::string(what) + " " +
          std::string(engines::trim_right(name)) + " **",
      " " + std::string(column) + " =" + value_text(value) +
          " : valeur trop grande pour son champ du fichier " + std::string(file)};
  if (!data.empty()) lines.emplace_back(data);
  lines.emplace_back(" revoir les donnees de l'element (surface, longueur, pente, coefficients) et la pluie");
  lines.emplace_back("");
  return lines;
}

// The data of a catchment, as a line of the message above.
inline std::string catchment_data(double area_ha, double length_m, double slope) {
  return " donnees du bv : surface =" + value_text(area_ha) + " ha  longueur =" +
         value_text(length_m) + " m  pente =" + value_text(slope);
}

// An SCS store whose base-flow constant is shorter than the run's step: the
// store gives out at most what it holds, its constant taken as the step, and
// the user is told once, with the constant and the step.
inline std::string scs_base_flow_outruns_step(std::string_view catchment, double constant_days,
                                              double dt_minutes) {
  return " ** attention: bv " + std::string(engines::trim_right(catchment)) +
         " : constante de temps du debit de base du modele SCS (p2) de" +
         value_text(constant_days) + " j, soit" + value_text(constant_days * 1440.0) +
         " mn, inferieure au pas de temps de" + engines::messages::fixed_text(dt_minutes, 8, 2) +
         " mn : le reservoir SCS ne rend en un pas que ce qu il contient, sa constante est prise"
         " egale au pas de temps";
}

// A flow path whose water takes longer than the whole run through one of its
// sub-reaches of about 300 m: a slope or value of the reaches almost 0, whose
// water never reaches the outlet in the run, and which a step shorter than
// that time would cut into sub-reaches by the million. A data error, named
// with that time, the sub-reach and the celerity.
inline std::vector<std::string> flow_path_beyond_the_run(std::string_view catchment,
                                                         std::string_view reaches,
                                                         double crossing_minutes,
                                                         double duration_minutes,
                                                         double celerity, double sub_reach) {
  return {" ** erreur de donnees pour le bv " + std::string(catchment) + " **",
          " chemin hydraulique (" + std::string(reaches) +
              ") : temps de parcours d un sous-troncon de" + value_text(sub_reach) +
              " m, dL / (1.1 V) =" + value_text(crossing_minutes) +
              " mn, superieur a la duree du calcul de" +
              engines::messages::fixed_text(duration_minutes, 10, 2) + " mn (celerite V =" +
              value_text(celerity) + " m/s)",
          " revoir la pente, la longueur et les coefficients des troncons du chemin", ""};
}

// A restart or a save of a flow path that the run's step cuts into more
// sub-reaches than the state record's 100 slots (the step shorter than the
// water takes through its sub-reaches of about 300 m): the count, the step
// and the shortest step, in hundredths of a minute, at which the path fits.
// The reaches' records follow.
inline std::vector<std::string> flow_path_state_at_step(std::string_view catchment,
                                                        int sub_reaches, double dt_minutes,
                                                        double step_that_fits) {
  return {" ** erreur de donnees pour le bv " + std::string(catchment) + " **",
          " etat du bv impossible a sauver ou relire :",
          " le chemin hydraulique compte " + std::to_string(sub_reaches) +
              " sous-troncons au pas de temps de" + engines::messages::fixed_text(dt_minutes, 8, 2) +
              " mn (100 au plus) : prendre un pas de temps d au moins" +
              engines::messages::fixed_text(step_that_fits, 8, 2) +
              " mn, ou calculer sans sauvegarde ni reprise",
          ""};
}

// A catchment on the Socose unit hydrograph restarted at another step than
// the one its state was saved at: the state holds the net rain of the steps
// before the save, each a step of the saving run.
inline std::vector<std::string> socose_restart_at_another_step(std::string_view catchment,
                                                               double saved_step, double step) {
  return {" ** erreur de donnees pour le bv " + std::string(catchment) + " **",
          " etat du bv impossible a relire :",
          " l hydrogramme unitaire Socose a ete sauve au pas de temps de" +
              engines::messages::fixed_text(saved_step, 8, 2) + " mn, la reprise est au pas de temps de" +
              engines::messages::fixed_text(step, 8, 2) + " mn : reprendre au pas de temps de" +
              engines::messages::fixed_text(saved_step, 8, 2) + " mn",
          ""};
}

// The continuity error above 1 % of the net rain: a warning of a run that
// still succeeds, after the count of "ruxenta.err" and in the log.
inline constexpr double continuity_warning_percent = 1.0;
inline std::string continuity_warning(double error_m3, double percent) {
  return engines::Record()
      .text(" ** attention: erreur de continuite des volumes de")
      .text(engines::messages::percent_text(percent))
      .text(" % de la pluie nette, soit")
      .exponent(error_m3, 12, 4)
      .text(" m3 : superieure a 1 %, resultats a verifier (voir ruxenta.log)")
      .take();
}

// A design storm's action radius of 0 or below.
inline std::vector<std::string> storm_radius(std::string_view storm, double radius) {
  return {" ** erreur de donnees pour la pluie de projet **",
          " pluie " + std::string(engines::trim_right(storm)) + " : rayon d action =" +
              value_text(radius) + " m : il doit etre superieur a 0",
          ""};
}

// A Montana coefficient b of 0 or above.
inline std::vector<std::string> montana_b(std::string_view storm, std::string_view episode,
                                          double a, double b) {
  return {" ** erreur de donnees pour la pluie de projet **",
          " pluie " + std::string(engines::trim_right(storm)) + " : coefficients de Montana" +
              std::string(episode) + " a =" + value_text(a) + " b =" + value_text(b),
          " b doit etre negatif (intensite decroissante avec la duree)", ""};
}

// A named value of a message.
struct Figure {
  const char* name;
  double value;
};

// A design storm's fault as the numerics give it, then the storm and the
// values read.
inline std::vector<std::string> storm_fault(const std::vector<std::string>& fault,
                                            std::string_view storm,
                                            const std::vector<Figure>& figures) {
  std::vector<std::string> lines = fault;
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string values = " pluie " + std::string(engines::trim_right(storm)) + " :";
  for (const auto& f : figures) values += std::string(" ") + f.name + " =" + value_text(f.value);
  lines.push_back(values);
  lines.emplace_back("");
  return lines;
}

// A design storm whose disc holds no catchment.
inline std::string storm_reaches_nothing(std::string_view storm, double x, double y,
                                         double radius) {
  return " ** attention: la pluie " + std::string(engines::trim_right(storm)) +
         " n arrose aucun bv : centre X =" + value_text(x) + " Y =" + value_text(y) +
         ", rayon d action =" + value_text(radius) + " m";
}

// A catchment outside the disc of a design storm that reaches other ones.
inline std::string catchment_out_of_storm(std::string_view catchment, double x, double y,
                                          std::string_view storm, double radius) {
  return " ** attention: le bv " + std::string(engines::trim_right(catchment)) +
         " n est arrose par aucune pluie : X =" + value_text(x) + " Y =" + value_text(y) +
         " hors du rayon d action de la pluie" +
         (engines::trim(storm).empty() ? "" : " " + std::string(engines::trim(storm))) + " (" +
         std::string(engines::trim(value_text(radius))) + " m)";
}

} // namespace ombreval::runoff::messages
