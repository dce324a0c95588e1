// The drawing file (".mtf"): the whole canvas as UTF-8 JSON, and the same text as the payload of
// the clipboard.
//
// Layout, in this order: "format" "ombreval-drawing", "version", "page" settings, "pictures"
// (each picture once, base64 of its bytes), the "template" attributes, then "objects" in drawing
// order, one per line: type, bounds or connector ends (positions of earlier objects in the list),
// points, text, picture number, attributes that differ from the defaults, the group (position of
// its first member) and the layer when set, and "tags" as an ordered list of [key, value] pairs. The writer is deterministic: loading a file and saving it again gives
// the same bytes. The reader is strict and bounded: it refuses anything else with a message and
// then leaves the canvas as it was. A large drawing is read and written in several threads at once;
// a fault is still reported as a reading from the start meets it first.
#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/canvas.h"

namespace ombreval::canvas {

inline constexpr std::string_view kDrawingFormat = "ombreval-drawing";
// 1: first version.
// 2: chord, pie, Bézier and dimension-line objects; text alignment and frame; groups; layers.
inline constexpr int kDrawingVersion = 2;
// Media type of the canvas's own clipboard format.
inline constexpr std::string_view kDrawingMimeType = "application/x-ombreval-drawing";

// Bounds of what the reader accepts, besides those of the model (canvas_types.h). Each object
// holds one picture at most, the template one more.
inline constexpr std::uintmax_t kMaxDrawingFileBytes = std::uintmax_t{1} << 30;
inline constexpr std::size_t kMaxPictures = kMaxObjects + 1;

enum class DrawingScope { All, Selection };

// The selection scope writes the selected objects; a selected connector goes with them only when
// both its end objects are selected too.
std::string SerializeDrawing(const Canvas& canvas, DrawingScope scope = DrawingScope::All);
DrawingContent ParseDrawing(std::string_view text);

struct SaveHooks {
  // Called with the written temporary file just before it replaces the target (tests make it
  // throw to check that the old file survives).
  std::function<void(const std::filesystem::path& temporary)> beforeRename;
};

// What was seen of a file when it was read or written: which file it is (device and inode, and
// its time of creation where the file system keeps one), its size and the time of its last
// write, and its owner. Two stamps are the same file unchanged when all but the owner agree.
struct FileStamp {
  std::uintmax_t device = 0;
  std::uintmax_t inode = 0;
  bool created = false;  // whether the file system gave the time of creation
  std::int64_t createdSeconds = 0;
  std::int64_t createdNanoseconds = 0;
  std::uintmax_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  unsigned owner = 0;
  // Another file now stands under the name: a save that wrote aside and renamed put it there. An
  // inode number freed by one save may be given to the next one's file: the time of creation
  // tells them apart.
  bool OtherFileThan(const FileStamp& other) const {
    return device != other.device || inode != other.inode ||
           (created && other.created &&
            (createdSeconds != other.createdSeconds ||
             createdNanoseconds != other.createdNanoseconds));
  }
  bool SameFileUnchanged(const FileStamp& other) const {
    return !OtherFileThan(other) && size == other.size &&
           modifiedSeconds == other.modifiedSeconds &&
           modifiedNanoseconds == other.modifiedNanoseconds;
  }
};
// The stamp of the file a path names once its links are followed; none when there is none.
std::optional<FileStamp> StampOf(const std::filesystem::path& path);

// Writes the whole drawing atomically: a hidden temporary file in the same folder, flushed to
// disk, then renamed over the target. On failure (disk full, file-size limit, read-only medium)
// the previous file is whole, the temporary file removed, and CanvasError names the cause in
// French; the process's file-size signal is ignored meanwhile, so the limit is a failure like any
// other. Through a symbolic link, the file the link leads to is replaced and the link kept; a
// device named so is written as it stands. The hidden files that earlier saves of the same file
// left when they stopped before their end are removed where the file holds a whole drawing
// written after them; they bear a mark of their own (".<name>.~ombreval-XXXXXX.partiel"), so
// that no file of the user's is taken for one. No other file is touched: a file whose name
// differs in letter case only is another document and stays.
// A file the user may write but not replace (another user's file in a folder with the sticky
// bit, a folder the user may not write) is written in place from a whole copy made aside first;
// should that write fail, the message names the copy, which holds the drawing whole.
// Returns the stamp of the file written.
FileStamp WriteDrawingFile(const Canvas& canvas, const std::filesystem::path& path,
                           const SaveHooks& hooks = {});

// The hidden copies beside the file that saves of it left when they stopped before their end
// and that read as a whole drawing, the newest first: what a save killed while it wrote the file
// in place leaves of the drawing.
std::vector<std::filesystem::path> WholeCopiesOf(const std::filesystem::path& path);

// The file a path names once its symbolic links are followed (the path itself when none).
std::filesystem::path FinalTarget(const std::filesystem::path& path);
// True for an existing file marked read-only (no write permission), which a save may replace only
// with the user's consent.
bool IsWriteProtected(const std::filesystem::path& path);

// The processors the program may run on (its affinity mask), at least 1.
std::size_t UsableProcessors();
// The threads a large drawing is read or written with: one per usable processor, eight at most.
std::size_t DrawingThreads();

enum class LoadMode {
  Replace,  // the file's drawing, page and template replace the canvas's
  Add,      // the file's objects are added with fresh handles and become the selection
};
// Returns the handles of the loaded objects, in drawing order.
std::vector<Handle> ReadDrawingFile(Canvas& canvas, const std::filesystem::path& path,
                                    LoadMode mode);

// Adds the objects of a clipboard payload (made by SerializeDrawing) to the canvas.
std::vector<Handle> PasteDrawing(Canvas& canvas, std::string_view payload);

// Reads a picture file for the template or an object; the format is the file's extension in lower
// case. The file is found without regard to letter case; a request for "NAME.wmf" (or ".emf")
// reads that metafile, or "NAME.svg" (our shipped symbols) where no such metafile stands.
PicturePtr LoadPictureFile(const std::filesystem::path& path);
// The file LoadPictureFile reads for that request (the path itself where nothing is found), and
// the reading of a file so found.
std::filesystem::path PictureFileToRead(const std::filesystem::path& path);
PicturePtr ReadPictureFile(const std::filesystem::path& path);

}  // namespace ombreval::canvas
