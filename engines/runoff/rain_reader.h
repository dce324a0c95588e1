#pragma once
// The rain file of a scenario: one block, the first of the file, read once per
// run into the run's rain store. A radar rain names two more files (pixel
// connectivity of the catchments and the radar hyetographs), read here too.

#include "rain_store.h"
#include "runoff_run.h"

#include <string>

namespace ombreval::engines {
class TextReader;
}

namespace ombreval::runoff {

// The rain of the run (declared by the run context, which holds it).
struct RainStore : hydrology::RainStore {};

// Reads records up to the first one holding an apostrophe: its type code (4
// columns, upper case) and the name between the next two apostrophes (16
// columns, upper case), and the record itself in `record` when given. False
// at the end of the file.
bool find_rain_scenario(engines::TextReader& in, std::string& type_code, std::string& name,
                        std::string* record = nullptr);

// Fills run.rain_store from the rain file open on `rain_unit`. Every error
// stops the run with its message in the log.
void read_rain(RunoffRun& run, int rain_unit);

} // namespace ombreval::runoff
