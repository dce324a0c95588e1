// Speed of the canvas on a network of 20,000 elements (8,000 nodes, 8,000 collectors joined to
// them, 4,000 catchments; or as many as asked, in the same proportions), each with a set of about
// 40 tags: creation, save, load, searches by tag, rectangle searches and a walk. Saving and
// opening are also timed again and again in the same process: the first open pays for the memory
// the process takes from the system, the repeats (median, least and most) for the work itself.
// The drawing saved is also opened by a fresh process of this program, as a user opens one after
// starting the program, which pays for all its memory from the system (the run with "--open").
// Prints the times; run by hand:
//   build/bin/canvas_benchmark [folder for the file] [elements] [repeats]
//   build/bin/canvas_benchmark --open drawing.mtf [opens]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/drawing_file.h"
#include "canvas/large_blocks.h"

using namespace ombreval::canvas;
namespace fs = std::filesystem;

namespace {

int nodeCount = 8000;
int collectorCount = 8000;
int catchmentCount = 4000;

class Stopwatch {
 public:
  double Milliseconds() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
        .count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Tags after the identity tags, so that each element carries about 40.
void FillerTags(Canvas& c, int count) {
  static const char* const kKeys[] = {
      "S", "L", "m", "ci", "Fpluie", "Fpluie1", "Fpluie2", "Fpluie3", "Fruissel", "K",
      "Qsec", "SR", "NbPt", "X1", "Y1", "X2", "Y2", "X3", "Y3", "Z1", "T1", "HD", "Dn",
      "ZRam", "ZRav", "iBief", "IdSect", "Kmin", "Kmaj", "Largeur", "Export", "Zus"};
  for (int i = 0; i < count && i < static_cast<int>(std::size(kKeys)); ++i) {
    c.SetTag(kKeys[i], i % 3 == 0 ? "" : "0.005");
  }
}

void Build(Canvas& c) {
  std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'>";
  for (int i = 0; i < 40; ++i) svg += "<circle cx='50' cy='50' r='" + std::to_string(i) + "'/>";
  svg += "</svg>";
  c.SetCurrentObject(kTemplate);
  c.SetPicture(std::make_shared<Picture>(Picture{"svg", {svg.begin(), svg.end()}}));
  std::vector<Handle> nodes;
  for (int i = 0; i < nodeCount; ++i) {
    const int x = (i % 100) * 400;
    const int y = (i / 100) * 400;
    nodes.push_back(c.AddPicture({x, y, x + 120, y + 120}));
    const std::string id = "Nod_" + std::to_string(i + 1);
    c.SetTag("Id", id);
    c.SetTag("libell", id);
    c.SetTag("iName", "99");
    c.SetTag("iGroup", "99");
    c.SetTag("Xlog", std::to_string(x));
    c.SetTag("Ylog", std::to_string(y));
    c.SetTag("Xus", std::to_string(x * 0.5));
    c.SetTag("Yus", std::to_string(y * 0.5));
    FillerTags(c, 32);
  }
  for (int i = 0; i < collectorCount; ++i) {
    const int from = i;
    const int to = (i + 1) % nodeCount;
    c.AddConnector(nodes[static_cast<std::size_t>(from)], nodes[static_cast<std::size_t>(to)]);
    const std::string id = "Cac_" + std::to_string(i + 1);
    c.SetTag("Id", id);
    c.SetTag("libell", id);
    c.SetTag("iName", "5");
    c.SetTag("iGroup", "2");
    c.SetTag("sNodAm", "Nod_" + std::to_string(from + 1));
    c.SetTag("sNodAv", "Nod_" + std::to_string(to + 1));
    c.SetLineColour(16711680);
    c.SetLineWidth(-50);
    c.SetLineEnd(4, {5, -240, -240, 16711680, 0});
    FillerTags(c, 34);
  }
  for (int i = 0; i < catchmentCount; ++i) {
    const int x = (i % 100) * 400 + 200;
    const int y = (i / 100) * 400 + 200;
    c.AddPicture({x, y, x + 240, y + 240});
    const std::string id = "Bv_" + std::to_string(i + 1);
    c.SetTag("Id", id);
    c.SetTag("libell", id);
    c.SetTag("iName", "1");
    c.SetTag("iGroup", "1");
    c.SetTag("sNodAm", "");
    c.SetTag("Xlog", std::to_string(x));
    c.SetTag("Ylog", std::to_string(y));
    c.SetTag("Xus", std::to_string(x * 0.5));
    c.SetTag("Yus", std::to_string(y * 0.5));
    FillerTags(c, 31);
  }
}

// Median, least and most of the times of one step repeated.
struct Spread {
  double median = 0;
  double least = 0;
  double most = 0;
};

Spread SpreadOf(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.front(), times.back()};
}

// The time of one opening of the drawing into a canvas of its own, let go after.
double TimeOpen(const fs::path& path) {
  Canvas canvas;
  Stopwatch open;
  ReadDrawingFile(canvas, path, LoadMode::Replace);
  return open.Milliseconds();
}

// Opens the drawing that many times.
int OpenOnly(const fs::path& path, int opens) {
  std::vector<double> times;
  for (int i = 0; i < opens; ++i) times.push_back(TimeOpen(path));
  std::printf("open in a fresh process: %8.1f ms, then", times.front());
  for (std::size_t i = 1; i < times.size(); ++i) std::printf(" %.0f", times[i]);
  std::printf(" ms\n");
  return 0;
}

// The same drawing opened by a fresh process of this program.
void OpenInFreshProcess(const fs::path& path) {
  std::fflush(stdout);
  const std::string file = path.string();
  char program[] = "canvas_benchmark";
  char option[] = "--open";
  char opens[] = "3";
  char* const arguments[] = {program, option, const_cast<char*>(file.c_str()), opens, nullptr};
  pid_t child = 0;
  if (::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, arguments, environ) != 0) {
    std::printf("open in a fresh process: not run\n");
    return;
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
  ombreval::canvas::KeepFreedMemory();  // as the program does
  if (argc > 2 && std::string_view(argv[1]) == "--open") {
    return OpenOnly(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 1);
  }
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const int elements = argc > 2 ? std::max(10, std::atoi(argv[2])) : 20000;
  const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
  nodeCount = elements * 2 / 5;
  collectorCount = elements * 2 / 5;
  catchmentCount = elements - nodeCount - collectorCount;
  const fs::path path = folder / ("ombreval_benchmark_" + std::to_string(::getpid()) + ".mtf");

  Canvas canvas;
  Stopwatch create;
  Build(canvas);
  const double createMs = create.Milliseconds();
  std::size_t tags = 0;
  for (const auto& entry : canvas.Objects()) tags += entry.second.tags.size();

  Stopwatch save;
  WriteDrawingFile(canvas, path);
  const double saveMs = save.Milliseconds();
  const auto bytes = fs::file_size(path);
  OpenInFreshProcess(path);

  Canvas loaded;
  Stopwatch load;
  ReadDrawingFile(loaded, path, LoadMode::Replace);
  const double loadMs = load.Milliseconds();

  // Opening and saving again and again, as a user does all day.
  std::vector<double> opens;
  std::vector<double> saves;
  for (int i = 0; i < repeats; ++i) {
    opens.push_back(TimeOpen(path));
    Stopwatch saveAgain;
    WriteDrawingFile(loaded, path);
    saves.push_back(saveAgain.Milliseconds());
  }
  const Spread openSpread = SpreadOf(opens);
  const Spread saveSpread = SpreadOf(saves);
  fs::remove(path);

  // One lookup by Id of every element, as the network queries do all day.
  Stopwatch byId;
  std::size_t found = 0;
  for (int i = 0; i < nodeCount; ++i) found += loaded.FindFirstByTag("Id", "Nod_" + std::to_string(i + 1)) != 0;
  for (int i = 0; i < collectorCount; ++i) found += loaded.FindFirstByTag("Id", "Cac_" + std::to_string(i + 1)) != 0;
  for (int i = 0; i < catchmentCount; ++i) found += loaded.FindFirstByTag("Id", "Bv_" + std::to_string(i + 1)) != 0;
  const double byIdMs = byId.Milliseconds();

  Stopwatch count;
  std::size_t nodes = 0;
  for (Handle h = loaded.FindFirstByTag("iName", "99"); h; h = loaded.FindNextByTag()) ++nodes;
  const double countMs = count.Milliseconds();

  Stopwatch firstUnindexed;
  const Handle upstream = loaded.FindFirstByTag("sNodAm", "Nod_4000");
  const double firstUnindexedMs = firstUnindexed.Milliseconds();
  Stopwatch byLabel;
  std::size_t labels = 0;
  for (int i = 0; i < 1000; ++i) {
    labels += loaded.FindFirstByTag("libell", "nod_" + std::to_string(i * 7 + 1), {true}) != 0;
  }
  const double byLabelMs = byLabel.Milliseconds();

  Stopwatch rect;
  std::size_t hits = 0;
  for (int i = 0; i < 200; ++i) {
    const int x = (i % 100) * 400;
    const int y = (i / 100) * 400;
    hits += loaded.ObjectsInRect({x, y, x + 120, y + 120}).size();
  }
  const double rectMs = rect.Milliseconds();

  Stopwatch walk;
  std::size_t walked = 0;
  for (Handle h = loaded.FirstObject(); h; h = loaded.NextObject()) ++walked;
  const double walkMs = walk.Milliseconds();

  // One edit resizing every object (the symbols rescaled to the zoom), then one retagging every
  // object, each taken back.
  Stopwatch resize;
  loaded.BeginEdit("Taille des symboles");
  for (Handle h = loaded.FirstObject(); h; h = loaded.NextObject()) {
    if (loaded.Find(h)->IsConnector()) continue;
    Rect r = loaded.Bounds();
    r.right += 10;
    loaded.SetBounds(r);
  }
  loaded.CommitEdit();
  const double resizeMs = resize.Milliseconds();
  Stopwatch undoResize;
  loaded.Undo();
  const double undoResizeMs = undoResize.Milliseconds();
  Stopwatch retag;
  loaded.BeginEdit("Etiquettes");
  for (Handle h = loaded.FirstObject(); h; h = loaded.NextObject()) loaded.SetTag("L", "1");
  loaded.CommitEdit();
  const double retagMs = retag.Milliseconds();
  Stopwatch undoRetag;
  loaded.Undo();
  const double undoRetagMs = undoRetag.Milliseconds();

  std::printf("network: %zu objects, %zu tags\n", canvas.ObjectCount(), tags);
  std::printf("create:                  %8.1f ms\n", createMs);
  std::printf("save:                    %8.1f ms (%.1f MB)\n", saveMs,
              static_cast<double>(bytes) / 1e6);
  std::printf("load:                    %8.1f ms (the first in this process)\n", loadMs);
  std::printf("open again, %2d times:    %8.1f ms median (%.1f to %.1f)\n", repeats,
              openSpread.median, openSpread.least, openSpread.most);
  std::printf("save again, %2d times:    %8.1f ms median (%.1f to %.1f)\n", repeats,
              saveSpread.median, saveSpread.least, saveSpread.most);
  // In order: the first repeats may still take fresh memory from the system.
  std::printf("opens in order:        ");
  for (double ms : opens) std::printf(" %.0f", ms);
  std::printf(" ms\nsaves in order:        ");
  for (double ms : saves) std::printf(" %.0f", ms);
  std::printf(" ms\n");
  std::printf("%6d lookups by Id:     %8.1f ms (%zu found, %.2f us each)\n", elements, byIdMs,
              found, byIdMs * 1000.0 / elements);
  std::printf("walk of iName 99:        %8.1f ms (%zu nodes)\n", countMs, nodes);
  std::printf("first search on sNodAm:  %8.1f ms (index built; hit %d)\n", firstUnindexedMs,
              upstream);
  std::printf("1,000 libell, any case:  %8.1f ms (%zu found)\n", byLabelMs, labels);
  std::printf("200 rectangle searches:  %8.1f ms (%zu hits)\n", rectMs, hits);
  std::printf("walk of all objects:     %8.1f ms (%zu objects)\n", walkMs, walked);
  std::printf("resize all, one edit:    %8.1f ms, undo %.1f ms\n", resizeMs, undoResizeMs);
  std::printf("retag all, one edit:     %8.1f ms, undo %.1f ms\n", retagMs, undoRetagMs);
  return found == static_cast<std::size_t>(elements) && nodes == static_cast<std::size_t>(nodeCount)
             ? 0
             : 1;
}
