#pragma once
// The files each engine reads, replaces or removes in a run folder, in one list, and the one
// function that says whether the program's user may do so to a file standing there. The engines
// look at them before a run changes anything, and write them as that same function says; the
// front end's generation looks at them before it replaces the model. Plain C++ and POSIX: links
// nothing, includes no Qt.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace ombreval::engines {

// One engine's files in a run folder.
struct EngineFiles {
  std::string_view program;                   // lower case; names its run files: "quav"
  std::span<const std::string_view> results;  // "<identifier>" + each: its results
  std::string_view partner;                   // the other engine of the chain
};

inline constexpr std::string_view routing_result_extensions[] = {".out", ".sor", ".deb",
                                                                 ".ext", ".res", ".ini"};
inline constexpr std::string_view runoff_result_extensions[] = {".cmd", ".ops", ".sc1", ".hye",
                                                                ".bv",  ".hys", ".ini"};
inline constexpr EngineFiles routing_files{"quav", routing_result_extensions, "ruxenta"};
inline constexpr EngineFiles runoff_files{"ruxenta", runoff_result_extensions, "quav"};

// The run files of `program`: its verdict, its message log, the refusal of a run refused at its
// start, the journal of its results' putting in place.
inline std::string error_file_name(std::string_view program) { return std::string(program) + ".err"; }
inline std::string log_file_name(std::string_view program) { return std::string(program) + ".log"; }
inline std::string refusal_file_name(std::string_view program) {
  return std::string(program) + ".refus";
}
inline std::string journal_file_name(std::string_view program) {
  return ".~" + std::string(program) + ".mise_en_place.partiel";
}
// Where `program` writes the result `name` until it takes its name, and where it sets aside the
// file of that name meanwhile: hidden names with a mark no user's file bears.
inline std::string working_file_name(std::string_view name, std::string_view program) {
  return "." + std::string(name) + ".~" + std::string(program) + ".partiel";
}
inline std::string aside_file_name(std::string_view name, std::string_view program) {
  return "." + std::string(name) + ".~" + std::string(program) + ".ancien.partiel";
}

// What a run does to a file of the folder.
enum class FileUse {
  read,       // read whole (the journal of a killed run, a result it compares)
  removed,    // removed, or replaced by a new file renamed over it
  rewritten,  // removed and made anew; where it may not be removed, written over where it stands
              // (the message log)
  verdict,    // a new file renamed over it; where the folder takes no new file, written over
              // where it stands when it bears that name alone (the error file)
  read_and_removed,  // read, then removed (the journal)
  cleared,    // removed where the run may, else left standing (a refusal of another user's)
};

struct RunFolderFile {
  std::string name;
  FileUse use;
};

// Every file a run of `engine` under the scenario `identifier` may read, replace or remove in its
// run folder, by the name the run gives it, in the order a look takes them: its run files, then
// (with an identifier) its results, their working names and the names they are set aside under.
// Names are in the engines' letter case; a file of the same name in another case is replaced as
// well.
std::vector<RunFolderFile> engine_run_files(const EngineFiles& engine, std::string_view identifier);

// Whether the program's user (its effective user) may do `use` to the file `name` in the folder
// open on `folder` (a descriptor), and how.
struct FileAccess {
  enum class Way {
    free,      // as the use says: nothing in the way
    in_place,  // written over where it stands (rewritten, verdict)
    blocked,   // not at all: `cause`
  };
  enum class Cause {
    none,
    folder_closed,  // the folder takes no new file nor gives up one (`error`)
    sticky,         // the folder has the sticky bit; neither the file nor the folder is the user's
    not_a_file,     // a folder or something else than a plain file stands there (`error` EISDIR
                    // for a folder)
    unreadable,     // the user may not read it (`error`)
    marked,         // marked unchangeable or append-only (attribute i or a)
  };
  Way way = Way::free;
  Cause cause = Cause::none;
  int error = 0;        // the system's cause, where there is one
  bool found = false;   // something stands under the name
  uid_t owner = 0;      // its owner, when found
  mode_t mode = 0;      // its type and rights, when found
  mode_t folder_mode = 0;
  bool blocked() const { return way == Way::blocked; }
};
FileAccess run_file_access(int folder, std::string_view name, FileUse use);

}  // namespace ombreval::engines
