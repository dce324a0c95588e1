#pragma once
// The files an engine opens on its numbered units: sequential text files read
// or written line by line, and direct-access files of fixed-size binary
// records. Text is written with CR LF line ends; a reader drops a trailing CR.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ombreval::engines {

// A mark of a file's bytes, 64 bits: taken as the bytes are written, in
// pieces of any size (the same bytes give the same mark however they are
// cut), or read back from the file (content_mark). A copy of a run folder
// that lost the files' times (`cp -r`) tells a run's result from another
// file of that name and size by it. Little-endian 8-byte words in four
// lanes, each lane a sum of its words and a chain of products of that sum's
// halves after each word, which depends on the words' order and on every bit
// of them; the whole costs about half an instruction a byte, where reading
// the file back and hashing it a byte at a time cost four.
class ContentMark {
public:
  void add(std::span<const std::byte> bytes);
  void add(std::string_view text) {
    add(std::span(reinterpret_cast<const std::byte*>(text.data()), text.size()));
  }
  // 1 to 2^64 - 1 (0 stands for a mark not known), the bytes added so far.
  std::uint64_t value() const;

private:
  static constexpr std::size_t stripe = 32;  // bytes, one word a lane
  void stripes(const std::byte* first, std::size_t count);
  std::uint64_t sums_[4] = {};
  // Started apart from 0: a chain at 0 over sums whose low half is 0 would
  // stay there.
  std::uint64_t products_[4] = {0x9e3779b97f4a7c15ull, 0xbf58476d1ce4e5b9ull,
                                0x94d049bb133111ebull, 0xd6e8feb86659fd93ull};
  std::uint64_t size_ = 0;  // bytes added
  std::byte pending_[stripe] = {};  // the start of a stripe not yet whole
  std::size_t pending_size_ = 0;
};

// The mark of the bytes of the file at `path`, read in blocks (never whole in
// memory); 0 when it cannot be read.
std::uint64_t content_mark(const std::filesystem::path& path);

// Anything that can sit on a unit. Closing happens in the destructor, or
// before it through close(), which says whether everything written reached
// the file.
class UnitFile {
public:
  virtual ~UnitFile() = default;
  UnitFile() = default;
  UnitFile(const UnitFile&) = delete;
  UnitFile& operator=(const UnitFile&) = delete;
  // Writes out what is pending and closes the file; false when a write, the
  // flush or the closing failed since the opening (the first errno is kept
  // in write_error). A file read only always closes well.
  virtual bool close() { return true; }
  int write_error() const { return write_error_; }
  // Once closed whole, the mark of the file's bytes as written (ContentMark),
  // taken without reading the file back; 0 when not known (a file read, one
  // appended to).
  virtual std::uint64_t written_mark() const { return 0; }

protected:
  // The errno of the first failed write (EIO when the system gave none).
  void write_failed() {
    if (write_error_ == 0) write_error_ = errno != 0 ? errno : EIO;
  }

private:
  int write_error_ = 0;
};

// The copy of a file read whole at its opening (see read_input), read only:
// a small file in memory taken from the heap; a larger one in pages that the
// kernel fills from the file's cache and puts in place sixteen at a time, as
// it does a mapping of the file itself, or in huge pages for a large file
// where the system gives them (see InputCopy::take).
class InputCopy {
public:
  InputCopy() = default;
  InputCopy(const InputCopy&) = delete;
  InputCopy& operator=(const InputCopy&) = delete;
  ~InputCopy() { release(); }
  // The first `size` bytes of the file open on `fd`, in place of what the copy
  // held; 0 or the errno of the failure, `done` the bytes copied (fewer when
  // the file is shorter by now).
  int take(int fd, std::size_t size, std::size_t& done);
  std::span<const std::byte> bytes() const { return {first_, size_}; }
  void release();

private:
  std::byte* first_ = nullptr;
  std::size_t size_ = 0;    // the bytes copied
  std::size_t mapped_ = 0;  // the bytes mapped, for the unmapping; 0 in small_
  std::unique_ptr<std::byte[]> small_;
};

// The three bytes a Windows editor may put before a UTF-8 text.
inline constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// Sequential text input. Lines come without their line end: LF, CR LF, or a
// CR alone (CRs before an LF make one line end with it); a UTF-8 byte order
// mark before the first line is read as absent. The file is read whole when
// it is opened (see read_input) and held in memory: what is done to it on
// the disk afterwards never reaches its lines, and a return to an earlier
// line costs nothing.
class TextReader : public UnitFile {
public:
  // Nothing when the file cannot be read whole, errno then saying why (a
  // system error, or one of the InputRefusal values).
  static std::unique_ptr<TextReader> open(const std::filesystem::path& path);

  // False at the end of the file.
  bool next_line(std::string& line);
  // The same, the line seen in the reader's own copy: valid as long as the
  // reader.
  bool next_line(std::string_view& line);
  void rewind();
  // The byte offset of the next line, and a return to such an offset.
  std::uint64_t position() const { return position_; }
  void seek(std::uint64_t offset);
  std::size_t bytes_read() const { return bytes_read_; }
  // False when the line just read is the last of the file and lacks its line
  // end: every line the system writes ends with one, so a file cut in the
  // middle of its last line shows it here.
  bool line_ended() const { return line_ended_; }
  // The number (from 1) of the line last read, for a message. The lines are
  // counted as they are read; after a seek elsewhere than the start, the
  // first call reads the file again from its start up to that line (the
  // reader then stands where it stood), and the count goes on from there.
  long line_number();
  // Whether the file holds the byte `c` anywhere.
  bool holds(char c) const { return content_.find(c) != std::string_view::npos; }
  // The size of the file read, in bytes.
  std::size_t size() const { return content_.size(); }
  // The file's name as the run was given it, for messages.
  const std::string& name() const { return name_; }
  void set_name(std::string_view name) { name_ = name; }

private:
  TextReader() = default;
  InputCopy copy_;
  std::string_view content_;  // the whole file, in copy_
  std::size_t bytes_read_ = 0;
  std::uint64_t position_ = 0;  // the next line's first byte in content_
  bool line_ended_ = true;
  std::uint64_t line_start_ = 0;  // the byte offset of the line last read
  // The number of the line last read, while known: every reader that reports
  // a line asks for it at each entry, and counted again from the first line
  // each time it made a large file's reading quadratic.
  long line_count_ = 0;
  bool line_count_known_ = true;
  std::string name_;
};

// Why an input was not read, beyond the system's errno values (all positive),
// judged on the file opened rather than on its name: the name may stand for
// another file by then.
enum InputRefusal : int {
  // Its size or its modification time changed while it was copied, at every
  // one of a few attempts: a copy of it could mix two versions.
  input_changed_while_read = -1,
  // A folder, a device (a link to /dev/zero never ends), a FIFO, a socket.
  input_not_a_file = -2,
  // Beyond what an engine's file may hold (max_input_size).
  input_too_large = -3,
};

// The memory a run is about to take from the heap, `bytes`, put in place at
// once by the system, in huge pages where it gives them on request, rather
// than a page fault at a time as the run first writes each page: on a virtual
// machine a fault costs tens of microseconds, and a chain of 2,000 pipes
// first writes some 400 pages of heap. The memory the run frees stays with it
// (a process, which ends with its run), and blocks of up to 32 MiB come from
// the heap too. Called once in a process. Each step is a hint: where one is
// refused the pages come as they are written.
void take_heap_ahead(std::size_t bytes);

// The inputs a run reads into its memory, `bytes` more of them: once those of
// the process pass heap_ahead_from, 4 MiB of heap are taken ahead
// (take_heap_ahead), once. A small network writes a few dozen pages of heap,
// fewer than putting 4 MiB in place costs (some 15 % of a run of 10 ms); a
// network of a few hundred elements writes hundreds.
void heap_for_inputs(std::uint64_t bytes);
inline constexpr std::uint64_t heap_ahead_from = std::uint64_t{256} << 10;

// The largest input an engine reads: its files stay far below it, and a file
// of some other kind under an input's name may not ask for gigabytes of
// memory.
inline constexpr std::uint64_t max_input_size = std::uint64_t{1} << 30;

// The whole of the file at `path`, read as an input is (see read_input):
// never waiting on a pipe, refused when it is no regular file or larger
// than max_input_size. 0, or the errno or InputRefusal of the failure
// (`out` then empty).
int read_input_file(const std::filesystem::path& path, std::string& out);

// For tests: the two instants at which a file being read can be changed
// under the run, and a watch called at each of them (nothing watches
// outside tests). `before_opening`: the run has looked at the name and is
// about to open it (`fd` is -1); `while_reading`: the file is open, its size
// taken, its bytes not yet copied.
enum class ReadInstant { before_opening, while_reading };
using ReadWatch = std::function<void(const std::filesystem::path& path, ReadInstant instant, int fd)>;
void watch_reads(ReadWatch watch);

// The refusal of `line`, the line just read from `in`, when it holds more
// than its `count` fields of `width` columns read (see fixed_line_overrun):
// it names the file, the line and the field. Nothing for a sound line.
std::optional<std::string> overrun_refusal(TextReader& in, std::string_view line, int width,
                                           int count, int stride = 0);
// The same for a line that read_real could not read because one of its
// fields holds a sign or a point alone (fixed_line_no_digit); nothing when
// none does. Asked once a field is found unreadable: a sound line costs
// nothing.
std::optional<std::string> no_digit_refusal(TextReader& in, std::string_view line, int width,
                                            int count, int stride = 0);
// The same for a field left blank before the last field written
// (fixed_line_blank_inside), for the records whose every field is needed.
std::optional<std::string> blank_field_refusal(TextReader& in, std::string_view line, int width,
                                               int count, int stride = 0);

// Records of a block of fixed shape (an element's data, a section), each in
// its place: a blank line among them would move every value after it one
// record on and read the last as zeros, and a line written twice likewise.
// The refusal of `line`, the line just read from `in` where a record of
// values is awaited, when it is blank; it names the file and the line.
std::optional<std::string> blank_record_refusal(TextReader& in, std::string_view line);
// True for a line of data left over after a block has been read whole: a
// line of two words or more, all of them numbers, or one that begins with a
// blank and a number (the values are right-aligned in their columns; a
// Strickler law gives its threshold before its collector's type and name).
// No identifier record (which begins in column 1 with its name), no header
// ("*") or section name ("'") is one.
bool data_record_line(std::string_view line);
// The refusal of such a line, the line just read from `in`.
std::string left_over_refusal(TextReader& in, std::string_view line);

// Sequential text output, CR LF after every line. Lines gather in a buffer of
// the writer's own and reach the file in large writes.
class TextWriter : public UnitFile {
public:
  enum class Mode { replace, append };
  static std::unique_ptr<TextWriter> open(const std::filesystem::path& path,
                                          Mode mode = Mode::replace);
  ~TextWriter() override;

  void line(std::string_view text);
  // A line written straight into the writer's buffer: `write` appends the
  // line's text, at most `max_size` bytes, to the string it is given; the
  // line end follows.
  template <class Write> void line_with(std::size_t max_size, Write&& write) {
    if (buffer_.size() + max_size + 2 > buffer_size) spill();
    const auto before = buffer_.size();
    write(buffer_);
    buffer_.push_back('\r');
    buffer_.push_back('\n');
    bytes_written_ += buffer_.size() - before;
  }
  void empty_lines(int n);
  // The lines written so far handed to the system (they survive the
  // program's end, a killed one's too); false when a write failed.
  bool flush();
  bool close() override;
  std::uint64_t written_mark() const override { return marked_ ? mark_.value() : 0; }
  std::size_t bytes_written() const { return bytes_written_; }

private:
  static constexpr std::size_t buffer_size = 1 << 16;
  explicit TextWriter(std::FILE* f, bool marked) : file_(f), marked_(marked) {
    buffer_.reserve(buffer_size);
  }
  void spill();
  std::FILE* file_;  // null once closed
  std::string buffer_;
  std::size_t bytes_written_ = 0;
  // Each buffer's bytes as they go to the file; a file appended to holds
  // earlier bytes as well, and has no mark.
  ContentMark mark_;
  bool marked_;
};

// A direct-access file of records of `record_size` bytes, numbered from 1.
// The records live in memory: the file is read whole when opened and, once
// written to, written back whole when closed, so no record costs a seek or a
// system call of its own. What is done to the file on the disk after its
// opening (cut short, written over) never reaches the records read; one
// changed while it is copied is copied again (see read_input).
class DirectFile : public UnitFile {
public:
  enum class Mode {
    read,           // must exist, read only
    update,         // read and write, created when missing, never truncated
    replace,        // read and write, emptied
  };
  // Nothing when the file cannot be opened or read whole, errno then saying
  // why (a system error, or one of the InputRefusal values).
  static std::unique_ptr<DirectFile> open(const std::filesystem::path& path, std::size_t record_size,
                                          Mode mode);
  // A nameless file that disappears when closed.
  static std::unique_ptr<DirectFile> scratch(std::size_t record_size);
  ~DirectFile() override;

  std::size_t record_size() const { return record_size_; }
  // False when the record does not exist (beyond the end of the file).
  bool read(std::int64_t record, std::span<std::byte> out);
  // A record is always written whole: short data are completed with zeros; a
  // record beyond the end leaves zeros in the records between.
  bool write(std::int64_t record, std::span<const std::byte> data);
  std::int64_t record_count();
  // The size of the file in bytes, a last record cut short included.
  std::int64_t byte_count() const { return static_cast<std::int64_t>(content().size()); }
  // Writes the records to the file now; false when it cannot be written.
  bool flush();
  bool close() override;
  std::uint64_t written_mark() const override { return mark_; }

private:
  DirectFile(std::FILE* f, std::size_t record_size) : file_(f), record_size_(record_size) {}
  std::span<const std::byte> content() const {
    if (!held_.bytes().empty()) return held_.bytes();
    return bytes_;
  }
  // The copy read at the opening moves into bytes_ before it is written to
  // (keep_content), or is let go.
  void release_held(bool keep_content);
  std::FILE* file_;  // null for a scratch file, a file opened to be read, and once closed
  std::size_t record_size_;
  std::vector<std::byte> bytes_;  // the whole file
  // A file opened to be read is copied whole at the opening, and closed: its
  // records are read there.
  InputCopy held_;
  bool changed_ = false;          // written since opened or flushed
  // The mark of the records as the file holds them (see written_mark): taken
  // as they are written back, or at the closing from the records in memory
  // when they were not written back since the opening; 0 until then.
  std::uint64_t mark_ = 0;
};

// A binary record with little-endian 4-byte integers and reals at byte offsets.
class BinaryRecord {
public:
  explicit BinaryRecord(std::size_t size) : bytes_(size, std::byte{0}) {}
  std::span<std::byte> bytes() { return bytes_; }
  std::span<const std::byte> bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

  std::int32_t get_i32(std::size_t offset) const;
  float get_f32(std::size_t offset) const;
  std::string get_text(std::size_t offset, std::size_t length) const;
  void put_i32(std::size_t offset, std::int32_t v);
  void put_f32(std::size_t offset, float v);
  // Text padded with blanks (or cut) to `length` bytes.
  void put_text(std::size_t offset, std::string_view text, std::size_t length);
  void fill(std::byte b);
  // The first of the `count` 4-byte reals from byte `offset` that is no
  // finite number (a NaN, an infinity): its number from 1, 0 when each one
  // is finite. A binary value is checked where it is read, as the text
  // readers check theirs: a NaN compares false with every bound, and passed
  // on it turned an outlet's flag into "not exported" without a word.
  int first_non_finite(std::size_t offset, std::size_t count) const;

private:
  std::vector<std::byte> bytes_;
};

// A saved state record (812 bytes, in the ".ini" file both engines write
// their elements' states to) bears what it was saved from in its last 12
// bytes, beyond the 200 values the elements use: marks of the scenario and of
// the element list (2 bytes each, 0 in a record saved before they were
// written), the mark "TSAV", then the time (minutes). A restarted run takes
// the states as its values at TINI, each element the record of its number in
// the element list: a restart at another time, or from states that another
// scenario or another element list saved, says so.
struct StateOrigin {
  float time = 0.0f;           // minutes
  std::uint16_t scenario = 0;  // scenario_mark; 0: not known
  std::uint16_t network = 0;   // element_list_mark (element_list.h); 0: not known
  friend bool operator==(const StateOrigin&, const StateOrigin&) = default;
};
void mark_state_origin(BinaryRecord& record, const StateOrigin& origin);
// What a record was saved from; nothing for a record without the mark "TSAV"
// (none was saved there, or it was written by hand).
std::optional<StateOrigin> state_origin(const BinaryRecord& record);

// A mark of a text, 1 to 65535: two texts of one mark are taken for one.
// (The scenario's: scenario_mark, engine_run.h.)
std::uint16_t text_mark(std::string_view text);

// What a restarted run says of the states it takes up, each thing once: the
// states saved at another time than `run.time` (TINI), by another scenario,
// or for another element list than `run`'s. `file` names the restart file.
class RestartCheck {
public:
  RestartCheck() = default;
  RestartCheck(std::string file, std::string identifier, StateOrigin run)
      : file_(std::move(file)), identifier_(std::move(identifier)), run_(run) {}
  // The warnings a record read from the file gives that were not given yet.
  std::vector<std::string> warnings(const BinaryRecord& record);

private:
  std::string file_;
  std::string identifier_;
  StateOrigin run_;
  bool time_said_ = false;
  bool run_said_ = false;
};

// Text of the engines' code page, Windows-1252, in UTF-8.
std::string windows1252_to_utf8(std::string_view text);
// A file's name on disk (UTF-8) in the engines' code page, as the run names
// its files: the name that in_folder turns back into it. Nothing when the
// name holds bytes that are no UTF-8 or characters the page lacks.
std::optional<std::string> utf8_to_windows1252(std::string_view text);

// File names as the engines meet them: both separators, any letter case.
// The engines read and write names in Windows-1252; on disk a file bears its
// name in UTF-8. The path of `name` inside `folder` (a relative name; an
// absolute one stands as given), with "\" read as "/".
std::filesystem::path in_folder(const std::filesystem::path& folder, std::string_view name);
// The existing file whose name matches `name` without regard to letter case,
// the exact name first. No value when there is none.
std::optional<std::filesystem::path> find_existing(const std::filesystem::path& folder,
                                                   std::string_view name);
// What stands under `name` whatever it is (a file, a folder, a link to
// nothing), found as find_existing finds a file. No value when nothing does;
// the path of `name` when its folder cannot be searched (too many files open,
// access refused): something may stand there, and its opening says why not.
std::optional<std::filesystem::path> find_entry(const std::filesystem::path& folder,
                                                std::string_view name);
// Why `path` cannot be read as a file, in the engines' words ("un dossier porte
// ce nom", "acces refuse", "trop de fichiers ouverts", ...): from what stands
// there, else from `error`, the errno of the failed opening; with no error
// and nothing under that name, from the failed search of its folder, or the
// file gone since it was found. The words are those of system_causes.h.
std::string why_unreadable(const std::filesystem::path& path, int error);
// Why `path` could not be written, created or renamed, in the same words:
// "un dossier porte ce nom", "disque plein", ... from `error`, the errno of
// the failure.
std::string why_not_written(const std::filesystem::path& path, int error);
// Before writing `name`: removes every file of the same name in another case,
// so that exactly one file of that name is left once written.
std::filesystem::path prepare_for_write(const std::filesystem::path& folder, std::string_view name);
// Removes every file of the folder named `name` without regard to letter case
// (files only: a folder of that name is left alone).
void remove_without_case(const std::filesystem::path& folder, std::string_view name);
// What remove_without_case removes: the files (and links) of the folder
// named `name` without regard to letter case.
std::vector<std::filesystem::path> files_without_case(const std::filesystem::path& folder,
                                                      std::string_view name);
// Calls `each(name)` for every entry of the folder `dir` but "." and "..",
// until it returns false: names only, no path built for each entry. The
// errno that ended the listing, 0 when it ran to its end or was stopped.
int each_folder_name(const std::filesystem::path& dir,
                     const std::function<bool(std::string_view name)>& each);
// Writes `bytes` over the file at `path` from its start and cuts it there: an
// existing file keeps its place on the disk, so a full disk still takes bytes
// no more than it held. A link there is replaced by a file of the run's own.
// The errno of the failure, 0 when written.
int write_in_place(const std::filesystem::path& path, std::string_view bytes);

// A scenario identifier becomes file names: it may not hold a separator, ".."
// or a NUL byte (which would end the name).
bool identifier_is_safe(std::string_view identifier);

} // namespace ombreval::engines
