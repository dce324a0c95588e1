#include "runoff_main.h"

#include <cmath>

#include "fixed_field.h"
#include "keyword_values.h"
#include "list_reader.h"
#include "messages.h"
#include "network.h"
#include "routing_inputs.h"
#include "runoff_parts.h"
#include "runoff_utilities.h"
#include "whole_number.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <span>

namespace ombreval::runoff {

using engines::DirectFile;
using engines::ListReader;
using engines::Record;
using engines::TextReader;

namespace {

constexpr std::size_t name_width = 256;
constexpr std::string_view control_file = "ruxenta.ctl";
// The files a scenario run writes for the routing engine and its runoff
// results: an earlier run's that this one does not write anew (section
// curves of a network that needs none, states saved by a control-file run)
// go with the others at its end.
const std::initializer_list<std::string_view> scenario_results = {".cmd", ".ops", ".sc1", ".hye",
                                                                      ".bv",  ".hys", ".ini"};

// -- control-file values -----------------------------------------------------

// The keyword's value unread: the control file's line that held it, and its
// text, or the end of the file.
[[noreturn]] void bad_value(RunoffRun& run, std::string_view keyword, std::string_view record,
                            bool end_of_file) {
  auto& in = run.on<TextReader>(run.ctl_unit);
  messages::stop(run, engines::messages::keyword_value_unread(keyword, control_file, in.line_number(),
                                                              record, end_of_file));
}

bool find(RunoffRun& run, std::string_view keyword) { return run.cmd_find(run.ctl_unit, keyword); }

void require(RunoffRun& run, std::string_view keyword) {
  if (!find(run, keyword)) run.cmd_missing(run.ctl_unit, keyword);
}

std::string name_record(RunoffRun& run, std::string_view keyword, std::size_t width) {
  std::string line;
  if (!run.on<TextReader>(run.ctl_unit).next_line(line)) bad_value(run, keyword, {}, true);
  return engines::pad_record(line, width);
}

int integer_value(RunoffRun& run, std::string_view keyword) {
  return engines::keyword_integer(run, run.ctl_unit, control_file, keyword);
}

float real_value(RunoffRun& run, std::string_view keyword) {
  return engines::keyword_real(run, run.ctl_unit, control_file, keyword);
}

// -- checks ------------------------------------------------------------------

// A scenario identifier names files: no separator, no "..", no NUL byte.
// `source` says where it was read, as identifier_source words it.
void check_identifier(RunoffRun& run, std::string_view identifier, std::string_view source) {
  if (engines::identifier_is_safe(identifier)) return;
  messages::stop(run, engines::messages::identifier_refused(identifier, source));
}

// A scenario-mode input file that must exist, named after the identifier:
// the name whole (the console cut it to 12 characters), and where the
// identifier came from, a "scenario.nom" damaged being the likelier cause.
void scenario_file_must_exist(RunoffRun& run, const std::string& name) {
  if (run.exists_in_folder(name)) return;
  const std::string missing = "  ** fichier " + engines::messages::visible(name) + " non trouve ** ";
  const std::string source =
      "    " + engines::messages::identifier_source(run.scenario_id, run.scenario_id_typed);
  run.log(missing);
  run.log(source);
  run.set_msg(0, missing);
  run.set_msg(1, source);
  run.set_msg(2, "");
  run.msg_flush();
  run.stop_on_error();
}

void control_file_must_exist(RunoffRun& run, const std::string& name, std::string_view keyword) {
  if (!run.exists_in_folder(name)) run.file_missing(name, keyword, control_file);
}

// -- scenario mode -----------------------------------------------------------

void find_scenario_id(RunoffRun& run) {
  std::string id;
  if (run.exists_in_folder("scenario.nom")) {
    const int u = run.open_text_read("scenario.nom");
    const bool read = run.on<TextReader>(u).next_line(id);
    run.clsdev(u);
    if (engines::trim(id.substr(0, std::min<std::size_t>(id.size(), RunoffRun::id_width))).empty()) {
      const auto lines = engines::messages::no_scenario_identifier(!read);
      run.set_msg(0, lines.front());
      run.msg_flush();
      messages::stop(run, lines);
    }
  } else {
    run.set_msg(0, " taper identificateur de scenario (8caracteres max)");
    run.set_msg(1, " xxxxxxxx");
    run.msg_flush();
    id = run.console_read().substr(0, 8);
    run.scenario_id_typed = true;
    // Without an answer (end of input) there is no scenario to run.
    if (engines::trim(id).empty())
      messages::stop(run, engines::messages::no_identifier_given(control_file));
  }
  run.scenario_id = engines::pad_record(id, RunoffRun::id_width);
  check_identifier(run, run.scenario_id,
                   engines::messages::identifier_source(run.scenario_id, run.scenario_id_typed));
}

// The file and the line number follow the system's two lines: ".GEN" alone
// does not say which scenario's file, nor where in it. A number written with
// a decimal comma is said so, in the words of every other reader of the
// free format.
[[noreturn]] void gen_format_error(RunoffRun& run, std::string_view line, TextReader* in = nullptr,
                                   bool decimal_comma = false) {
  run.log(" erreur de format detecte dans le fichier .GEN :");
  run.log(" a la ligne : " + engines::pad_record(line, 80));
  if (in) {
    const std::string place = engines::messages::line_place(in->name(), in->line_number());
    run.log(decimal_comma
                ? "    virgule decimale dans le " + place + " (le separateur decimal est le point)"
                : "    " + place);
  }
  run.stop_on_error();
}

// Whether `text` holds a number written with a decimal comma ("180,5").
bool holds_decimal_comma(std::string_view text) {
  double ignored = 0.0;
  return ListReader(std::string(text)).real(ignored) == ListReader::Status::decimal_comma;
}

// What the general file holds, for the messages about its lines.
constexpr std::string_view gen_four_lines =
    "    le fichier tient en quatre lignes : nom du modele, option de calcul, TFIN"
    " (ou TFIN, TINI, date et heure), DT";

// The file ended before the line awaited: the file, its last line and the
// four lines it holds.
[[noreturn]] void gen_cut(RunoffRun& run, TextReader& in) {
  run.log(" erreur de format detecte dans le fichier .GEN :");
  run.log("    " + engines::messages::end_of_file_place(in.name(), in.line_number()));
  run.log(std::string(gen_four_lines));
  run.stop_on_error();
}

// The time grid must make sense before anything divides by the step: a step
// not above 0, an end before the start or a value that is not a number stop
// the run, as in the routing engine.
void check_time_grid(RunoffRun& run, std::string_view file) {
  if (!(run.dt > 0.0f && run.tfin >= run.tini && std::isfinite(run.dt) &&
        std::isfinite(run.tfin) && std::isfinite(run.tini))) {
    run.log(" ** erreur: pas de temps ou duree incorrects");
    run.log(messages::time_grid_values(file, run.tfin, run.tini, run.dt));
    run.stop_on_error();
  }
  // The count of time points, worked out in double precision: a step tiny
  // against the duration gives more points than the runoff tables hold (or an
  // integer could).
  const double points = (static_cast<double>(run.tfin) - static_cast<double>(run.tini)) /
                            static_cast<double>(run.dt) +
                        1.0;
  // A run of no length leaves a single point: no step to compute, and the
  // routing engine refuses it.
  if (points < 2.0) {
    run.log(" ** erreur: pas de temps ou duree incorrects");
    run.log(messages::time_grid_values(file, run.tfin, run.tini, run.dt));
    run.stop_on_error();
  }
  if (points <= static_cast<double>(max_runoff_points)) return;
  run.log(" ** erreur: pas de temps ou duree incorrects");
  run.log(engines::Record()
              .text("    plus de")
              .integer(max_runoff_points, 5)
              .text(" points de calcul : mots cles TFIN, TINI et DT du fichier ")
              .str() +
          std::string(file));
  run.stop_on_error();
}

void read_general_file(RunoffRun& run) {
  const std::string name = run.file_name(".gen");
  scenario_file_must_exist(run, name);
  const int u = run.open_text_read(name);
  auto& in = run.on<TextReader>(u);
  std::string line;
  if (!in.next_line(line)) gen_cut(run, in);  // model name, not used

  if (!in.next_line(line)) gen_cut(run, in);
  if (const auto s = ListReader(line).integer_alone(run.calc_option); s != ListReader::Status::ok)
    gen_format_error(run, line, &in, s == ListReader::Status::decimal_comma);
  // Any option above 0 sizes; below 0 the routing engine would receive an
  // option below 1, which means nothing.
  if (run.calc_option < 0) messages::stop(run, messages::calc_option_below_zero(run.calc_option, name));
  if (run.calc_option > 1) run.log(messages::calc_option_above_one(run.calc_option, name));

  if (!in.next_line(line)) gen_cut(run, in);
  const std::string line3 = engines::pad_record(line, 80);
  std::array<std::string, 4> fields;
  const int count = split_fields(line3, ' ', fields, 20);
  auto real_field = [&](const std::string& f) {
    // A number is read from its first 15 characters: one written longer
    // would be read as another number, without a word.
    if (engines::fixed_line_overrun(f, 15, 1)) {
      run.log(" ** erreur: nombre plus long que ses 15 caracteres dans le fichier " + name +
              ", ligne 3 : '" + std::string(engines::trim(f)) + "'");
      gen_format_error(run, line3, &in);
    }
    const auto v = engines::read_real(std::string_view(f).substr(0, 15));
    if (!v) gen_format_error(run, line3, &in, holds_decimal_comma(f));
    return static_cast<float>(*v);
  };
  if (count == 1) {
    run.tfin = real_field(fields[0]);
    run.tini = 0.0f;
    run.origin_day = 0.0;
  } else if (count == 4) {
    run.tfin = real_field(fields[0]);
    run.tini = real_field(fields[1]);
    const std::string text = std::string(engines::trim_right(fields[2])) + " " +
                             std::string(engines::trim_right(fields[3]));
    run.start_date = date_or_stop(run, engines::pad_record(text, 24));
    run.origin_day = day_value(run.start_date);
  } else {
    gen_format_error(run, line3, &in);
  }

  if (!in.next_line(line)) gen_cut(run, in);
  if (const auto s = ListReader(line).real(run.dt); s != ListReader::Status::ok)
    gen_format_error(run, line, &in, s == ListReader::Status::decimal_comma);
  // The file holds four lines: a line written twice would shift the step
  // onto the copy, and any line after the step would be left unread.
  while (in.next_line(line))
    if (!engines::trim(line).empty()) {
      run.log(" ** erreur: ligne en trop dans le fichier " + name + ", ligne " +
              std::to_string(in.line_number()) + " : '" + std::string(engines::trim_right(line)) +
              "'");
      run.log(std::string(gen_four_lines));
      gen_format_error(run, line, &in);
    }
  run.clsdev(u);
  check_time_grid(run, name);
  // The routing engine's command file gives the times in 10 columns with 3
  // decimals: a time that needs more would be written as a row of '*'.
  for (const auto& [keyword, value] :
       {std::pair{"TFIN", run.tfin}, std::pair{"TINI", run.tini}, std::pair{"DT", run.dt}})
    if (!engines::fits_fixed(static_cast<double>(value), 10, 3)) {
      run.log(" ** erreur: valeur trop large pour les 10 colonnes du fichier " +
              run.file_name(".cmd") + " : mot cle " + keyword + " =" +
              messages::value_text(static_cast<double>(value)));
      run.log("    revoir le fichier " + name);
      run.log("");
      run.stop_on_error();
    }
}

void write_operations(RunoffRun& run) {
  run.ops_record = 1;
  build_operations(run);
  run.ops_unit = run.open_result_direct(run.file_name(".ops"), RunoffRun::operation_record_size,
                                        DirectFile::Mode::replace);
  write_operations_table(run);
  run.clsdev(run.ops_unit);
  run.ops_unit = 0;
}

void open_runoff_outputs(RunoffRun& run) {
  run.hye_unit = run.open_result_text(run.file_name(".hye"));
  run.bv_unit = run.open_result_text(run.file_name(".bv"));
  run.hys_unit = run.open_result_text(run.file_name(".hys"));
}

void scenario_chain(RunoffRun& run) {
  find_scenario_id(run);
  read_general_file(run);

  const std::string nod = run.file_name(".nod");
  scenario_file_must_exist(run, nod);
  const int nod_unit = run.open_text_read(nod);
  read_node_file(run, nod_unit, true);
  run.clsdev(nod_unit);

  const std::string li1 = run.file_name(".li1");
  const std::string li2 = run.file_name(".li2");
  scenario_file_must_exist(run, li1);
  run.li1_unit = run.open_text_read(li1);
  scenario_file_must_exist(run, li2);
  run.li2_unit = run.open_direct(li2, RunoffRun::element_record_size, DirectFile::Mode::read);
  run.li2_name = li2;
  run.li1_name = li1;
  read_network(run);
  run.clsdev(run.li1_unit);
  run.li1_unit = 0;
  if (run.error_count > 0) return;

  write_operations(run);
  if (run.error_count > 0) return;

  run.cmd_unit = run.open_result_text(run.file_name(".cmd"));
  write_cmd(run);
  run.clsdev(run.cmd_unit);
  run.cmd_unit = 0;
  if (run.error_count > 0) return;

  const std::string sec = run.file_name(".sec");
  scenario_file_must_exist(run, sec);
  run.sec_unit = run.open_text_read(sec);
  convert_sections(run);
  run.clsdev(run.sec_unit);
  run.clsdev(run.sc1_unit);
  run.sec_unit = run.sc1_unit = 0;
  if (run.error_count > 0) return;

  const std::string plu = run.file_name(".plu");
  scenario_file_must_exist(run, plu);
  const int plu_unit = run.open_text_read(plu);
  read_rain(run, plu_unit);
  run.clsdev(plu_unit);

  open_runoff_outputs(run);
  runoff_driver(run);
}

// -- control-file mode -------------------------------------------------------

void read_date0(RunoffRun& run) {
  if (!find(run, "DATE0")) {
    run.date0_flag = 0;
    return;
  }
  run.date0_flag = 1;
  const std::string text = name_record(run, "DATE0", 24);
  run.start_date = date_or_stop(run, text);
  run.origin_day = day_value(run.start_date);
}

[[noreturn]] void etp_error(RunoffRun& run, std::string_view name) {
  const std::string line2 =
      " donnees non coherentes il faut notamment respecter t(1)=0. et t(np)=365.";
  run.console_free_line("erreur detectee dans la lecture des donnees ETP");
  run.console_free_line(line2);
  run.console_free_line("");
  run.log("erreur detectee dans la lecture des donnees ETP");
  run.log(line2);
  run.log(" fichier : " + std::string(engines::trim_right(name)));
  run.log("");
  run.stop_on_error();
}

// The evapotranspiration table is only validated: the runoff production takes
// its evapotranspiration from a table of its own.
void read_etp(RunoffRun& run) {
  if (!find(run, "ETP")) return;
  std::string name;
  {
    ListReader r(run.on<TextReader>(run.ctl_unit));
    const ListReader::Status status = r.text(name);
    if (status != ListReader::Status::ok)
      bad_value(run, "ETP", r.record(), status == ListReader::Status::end_of_file);
  }
  name = std::string(engines::trim_right(engines::pad_record(name, 80)));
  control_file_must_exist(run, name, "ETP");
  const int u = run.open_text_read(name);
  auto& in = run.on<TextReader>(u);
  // A decimal comma ("2,5") is said as such, with the line that holds it.
  const auto check = [&](const ListReader& r, ListReader::Status status) {
    if (status == ListReader::Status::decimal_comma)
      messages::stop(run, engines::messages::decimal_comma("ETP", name, in.line_number(), r.record()));
    if (status != ListReader::Status::ok) etp_error(run, name);
  };
  int n = 0;
  {
    ListReader r(in);
    check(r, r.integer_alone(n));
  }
  if (n > 50 || n < 1) etp_error(run, name);
  float first = 0.0f;
  float last = 0.0f;
  for (int i = 1; i <= n; ++i) {
    float t = 0.0f;
    float value = 0.0f;
    ListReader r(in);
    check(r, r.real(t));
    check(r, r.real(value));
    if (i == 1) first = t;
    last = t;
  }
  run.clsdev(u);
  if (first != 0.0f || last != 365.0f) etp_error(run, name);
}

// The point of the run's time grid (from 1) whose state the save keeps: the
// one at the save time, the same point the routing engine keeps.
int save_step_on_grid(RunoffRun& run) {
  const double steps = (static_cast<double>(run.tfin) - static_cast<double>(run.tini)) /
                       static_cast<double>(run.dt);
  // The last point of the grid, as the runoff computation counts them.
  const int last = engines::whole_part_held(steps + 1.0, 1, max_runoff_points).value_or(1) - 1;
  return run.save_step_for(run.save_time, run.tini, run.tfin, run.dt, last);
}

void read_restart_and_save(RunoffRun& run) {
  // The states are marked with the scenario and the element list, read by now.
  const std::uint16_t scenario = engines::scenario_mark(run.scenario_id);
  const std::uint16_t network = engines::element_list_mark(
      std::span<const Element>(run.elements).subspan(1, static_cast<std::size_t>(run.element_count)));
  run.restart_flag = find(run, "RSTART") ? integer_value(run, "RSTART") : 0;
  if (run.restart_flag > 0) {
    const std::string name = name_record(run, "RSTART", name_width);
    control_file_must_exist(run, name, "RSTART");
    run.rst_unit = run.open_direct(name, RunoffRun::element_record_size, DirectFile::Mode::read);
    run.rst_name = std::string(engines::trim_right(name));
    run.restart_check = engines::RestartCheck(name, run.scenario_id, {run.tini, scenario, network});
  }
  run.save_flag = find(run, "SAVE") ? integer_value(run, "SAVE") : 0;
  if (run.save_flag > 0) {
    // Not emptied: the routing engine keeps its own states in the same file.
    run.ini_unit = run.open_result_direct(run.file_name(".ini"), RunoffRun::element_record_size,
                                          DirectFile::Mode::update);
    run.save_time = real_value(run, "SAVE");
    run.save_step = save_step_on_grid(run);
    run.saved_origin = {run.save_time, scenario, network};
  }
}

void run_steps(RunoffRun& run, std::string_view first_argument) {
  run.clear_units();
  if (run.banner(first_argument)) return;
  run.run_files_open();
  if (run.exists_in_folder(control_file)) {
    run.mode = RunoffRun::Mode::control_file;
    read_ctl(run);
    return;
  }
  run.mode = RunoffRun::Mode::scenario;
  scenario_chain(run);
  run.keep_results(run.scenario_id, scenario_results);
  run.run_files_close();
  run.close_all_units();
}

} // namespace

void read_ctl(RunoffRun& run) {
  run.ctl_unit = run.open_text_read(control_file);
  require(run, "SCENARIO");
  run.scenario_id = name_record(run, "SCENARIO", RunoffRun::id_width);
  check_identifier(run, run.scenario_id,
                   engines::messages::identifier_file_source(run.scenario_id, control_file));
  require(run, "TFIN");
  run.tfin = real_value(run, "TFIN");
  require(run, "DT");
  run.dt = real_value(run, "DT");
  run.tini = find(run, "TINI") ? real_value(run, "TINI") : 0.0f;
  check_time_grid(run, control_file);

  require(run, "FDAT_BIN");
  const std::string nod = name_record(run, "FDAT_BIN", name_width);
  control_file_must_exist(run, nod, "FDAT_BIN");
  const int nod_unit = run.open_text_read(nod);
  read_node_file(run, nod_unit, false);
  run.clsdev(nod_unit);
  const std::string li1 = name_record(run, "FDAT_BIN", name_width);
  control_file_must_exist(run, li1, "FDAT_BIN");
  run.li1_unit = run.open_text_read(li1);
  const std::string li2 = name_record(run, "FDAT_BIN", name_width);
  control_file_must_exist(run, li2, "FDAT_BIN");
  run.li2_unit = run.open_direct(li2, RunoffRun::element_record_size, DirectFile::Mode::read);
  run.li2_name = li2;
  run.li1_name = std::string(engines::trim_right(li1));
  read_network_ctl(run);

  read_date0(run);

  require(run, "FPLU");
  const std::string plu = name_record(run, "FPLU", name_width);
  control_file_must_exist(run, plu, "FPLU");
  const int plu_unit = run.open_text_read(plu);
  read_rain(run, plu_unit);
  run.clsdev(plu_unit);

  read_etp(run);
  read_restart_and_save(run);

  open_runoff_outputs(run);
  runoff_driver(run);
  // The states saved by an earlier run go when this one saves none.
  run.keep_results(run.scenario_id, {".hye", ".bv", ".hys", ".ini"});
  run.run_files_close();
  run.close_all_units();
}

int runoff_main(RunoffRun& run, std::string_view first_argument) {
  // A run that stops leaves no part of its results (see keep_results).
  return run.run_to_end([&] { run_steps(run, first_argument); });
}

} // namespace ombreval::runoff
