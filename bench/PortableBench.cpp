// kvbench: the portable parts that users wait on, each beside the bare
// work it cannot be faster than, measured in the same run: the deck's read
// and write, the engine stand-in's graphic run, the readers of the engine's
// results and the plot's envelope samplers. It generates its inputs, runs
// Google Benchmark (medians of repetitions) and prints one table row per
// figure with its baseline and their ratio.
//   kvbench [--kv_work=DIR] [--kv_rows=FILE] [--kv_smoke] [benchmark flags]
//   kvbench --kv_table=FILE      prints the rows gathered in FILE as a table
// --kv_smoke: small inputs and one iteration of each, to see that every
// benchmark still runs (no timing is judged).
#include <benchmark/benchmark.h>


#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchInputs.h"
#include "BenchRow.h"
#include "DeckReader.h"
#include "DeckWriter.h"
#include "EngineDeckReader.h"
#include "EngineRun.h"
#include "EnvelopeDataSet.h"
#include "GraphicDataReader.h"
#include "HeapCounter.h"
#include "PlotSectionReader.h"
#include "SecondOrderReader.h"
#include "TextFile.h"

namespace {

using benchinputs::Join;
using benchrow::Count;

// Input sizes for the full run; main replaces all four with smaller ones under --kv_smoke, before
// MakeInputs builds the inputs from them.
struct Sizes {
  // DeckRead requires exactly this many elements while reading with a limit of 1000 elements, so
  // the count is kept under that limit.
  int deckCards = 999;
  // Several figures are derived from this count: the engine's element count is 4 per cell plus
  // one, MatrixProducts does 4 per cell, and PlotWalks expects 2 outlines per cell. For 2500 cells
  // that is 10001, 10000 and 5000.
  int fodoCells = 2500;
  int listingLines = 60000;
  // The number of intervals each sampler call is asked for; the sample buffers hold one more float
  // than this.
  int plotPoints = 395;  // one paint of the 800-pixel plot samples W/2 intervals
};

// Filled by MakeInputs and then only read by the benchmark functions.
struct Inputs {
  std::string deckFolder, fodoFolder, secondFolder, listingFolder;
  // Kept so DeckWriteBaseline can write the very bytes that were written as FOR001.DAT.
  std::string deckText;
  // Set only after every input was made. It divides the peak heap in EngineGraphicRunIn and the
  // per-element times in main's rows.
  int elements = 0;  // records of the FODO run
};

// Globals, because the registered benchmark functions take only a State. main must settle them
// before RunSpecifiedBenchmarks runs anything.
Sizes gSizes;
Inputs gInputs;
bool gSmoke = false;

// --- inputs -------------------------------------------------------------------

bool MakeInputs(const std::string& work) {
  // Filled by the helpers that can say why they failed. It stays empty when only a plain file
  // write failed, which picks the generic message below.
  std::string why;
  Inputs& in = gInputs;
  in.deckFolder = Join(work, "deck");
  in.fodoFolder = Join(work, "fodo");
  in.secondFolder = Join(work, "fodo2");
  in.listingFolder = Join(work, "listing");
  // The && chain stops at the first folder that cannot be made, so later folders are not tried.
  bool ok = benchinputs::MakeFolder(work);
  for (const std::string* f : {&in.deckFolder, &in.fodoFolder, &in.secondFolder, &in.listingFolder})
    ok = ok && benchinputs::MakeFolder(*f);
  if (!ok) {
    std::fprintf(stderr, "kvbench: cannot make the folders under %s\n", work.c_str());
    return false;
  }
  in.deckText = benchinputs::CardDeck(gSizes.deckCards);
  // The first deck goes into its own folder; each engine run gets a folder of its own, so their
  // record files do not overwrite each other.
  ok = benchinputs::WriteFile(Join(in.deckFolder, "FOR001.DAT"), in.deckText);
  ok = ok && benchinputs::RunEngine(in.fodoFolder, benchinputs::FodoDeck(gSizes.fodoCells, false), 0, &why);
  // The same FODO deck built with the flag true, in a separate folder; EngineSecondOrderRun and
  // SecondOrderFile read this one.
  ok = ok && benchinputs::RunEngine(in.secondFolder, benchinputs::FodoDeck(gSizes.fodoCells, true), 0, &why);
  ok = ok && benchinputs::MakeListing(in.listingFolder, gSizes.listingLines, &why);
  if (!ok) {
    std::fprintf(stderr, "kvbench: inputs: %s\n", why.empty() ? "cannot write them" : why.c_str());
    return false;
  }
  // Four elements per cell plus one: 2500 cells give 10001 elements, and 25 cells in smoke mode
  // give 101.
  in.elements = 4 * gSizes.fodoCells + 1;
  return true;
}

// --- the benchmarks -------------------------------------------------------------

void DeckRead(benchmark::State& state) {
  // The path is built once; the file is read again inside the loop, so each timed iteration
  // includes the file read as well as the parse.
  const std::string path = Join(gInputs.deckFolder, "FOR001.DAT");
  for (auto _ : state) {
    std::vector<std::string> lines;
    deck::Deck d;
    // The keyword editor's tables.
    deck::DeckReaderLimits limits;
    // The same limits are set up again in every iteration, so each parse starts from a fresh Deck
    // and fresh limits.
    limits.maxElements = 1000;
    limits.maxValues = 4000;
    if (!textfile::ReadLines(path, lines)) return state.SkipWithError("cannot read the deck");
    deck::DeckReadResult r = deck::ReadDeck(lines, limits, &d);
    // A read that stopped early, was flushed or has too few elements is skipped, so a fast but
    // partial read is never reported as a time.
    if (r.status != deck::DeckReadResult::Ok || d.flushed ||
        d.elements.size() != static_cast<size_t>(gSizes.deckCards))
      return state.SkipWithError("the deck was not read whole");
    // Keeps the parsed elements alive, so the optimiser cannot drop the parse.
    benchmark::DoNotOptimize(d.elements.data());
  }
}

// Baseline for the readers: the bare bytes of the same file. The path is taken by value because
// main's lambdas pass in their captured strings. An empty result counts as a failure, so an empty
// input file skips too.
void FileBytes(benchmark::State& state, std::string path) {
  for (auto _ : state) {
    std::string bytes = benchinputs::ReadFile(path);
    if (bytes.empty()) return state.SkipWithError("cannot read the file");
    benchmark::DoNotOptimize(bytes.data());
  }
}

// The deck is parsed once, outside the loop, with default limits; only turning it back into lines
// and writing them is timed.
void DeckWrite(benchmark::State& state) {
  std::vector<std::string> lines;
  deck::Deck d;
  if (!textfile::ReadLines(Join(gInputs.deckFolder, "FOR001.DAT"), lines)) return state.SkipWithError("no deck");
  deck::ReadDeck(lines, deck::DeckReaderLimits(), &d);
  // Written under another name, so FOR001.DAT, which the other benchmarks read, stays as
  // MakeInputs made it.
  const std::string path = Join(gInputs.deckFolder, "WRITTEN.DAT");
  for (auto _ : state) {
    if (!textfile::WriteLines(path, deck::WriteDeckLines(d))) return state.SkipWithError("cannot write the deck");
  }
}

// The same text through the same replace helper without the deck model, so the ratio shows what
// the canonical form costs on top of the write.
void DeckWriteBaseline(benchmark::State& state) {
  const std::string path = Join(gInputs.deckFolder, "BARE.DAT");
  for (auto _ : state) {
    if (!textfile::WriteReplacing(path, gInputs.deckText)) return state.SkipWithError("cannot write");
  }
}

// Runs the whole graphic engine run on a folder each iteration and records, as a counter, the
// highest heap growth of any iteration.
void EngineGraphicRunIn(benchmark::State& state, const std::string& folder) {
  double peak = 0;
  for (auto _ : state) {
    // Live bytes are taken before the peak is restarted, so Peak() minus this is the most the run
    // held above what was already live.
    const size_t before = heapcounter::Live();
    heapcounter::StartPeak();
    kalv::EngineDeckReader reader;
    kalv::EngineRun run(reader);
    kalv::RunOutcome outcome = run.Run(kalv::RunMode::Graphic, folder);
    const double held = static_cast<double>(heapcounter::Peak() - before);
    if (held > peak) peak = held;
    if (outcome.status != kalv::kRunDone) return state.SkipWithError("the engine run failed");
  }
  // Bytes of heap per element, for example a 3,000,000-byte peak over 10001 elements gives about
  // 300.
  state.counters["bytes_per_element"] = peak / gInputs.elements;
}

void EngineGraphicRun(benchmark::State& state) { EngineGraphicRunIn(state, gInputs.fodoFolder); }
// The same line with second order on.
void EngineSecondOrderRun(benchmark::State& state) { EngineGraphicRunIn(state, gInputs.secondFolder); }

// The engine's share of plain file work: its two record files' bytes
// written the same way (to other names in the same folder).
void RecordsWrite(benchmark::State& state) {
  // Both record files are read once, before the loop, from the first-order folder.
  const std::string graphic = benchinputs::ReadFile(Join(gInputs.fodoFolder, "FOR002.DAT"));
  const std::string second = benchinputs::ReadFile(Join(gInputs.fodoFolder, "FOR000.DAT"));
  if (graphic.empty() || second.empty()) return state.SkipWithError("no record files");
  for (auto _ : state) {
    // Volatile writes under other names, so the engine's own files stay untouched. main prints
    // this figure only inside the engine row's detail.
    if (!textfile::WriteReplacing(Join(gInputs.fodoFolder, "BARE2.DAT"), graphic, nullptr, textfile::Durability::Volatile) ||
        !textfile::WriteReplacing(Join(gInputs.fodoFolder, "BARE0.DAT"), second, nullptr, textfile::Durability::Volatile))
      return state.SkipWithError("cannot write");
  }
}

// The bound of first-order tracking: one 6x6 product per element.
void MatrixProducts(benchmark::State& state) {
  struct M { double m[6][6]; };
  // One product per element of the run without its extra element: 4 per cell.
  const size_t n = static_cast<size_t>(4 * gSizes.fodoCells);
  std::vector<M> a(n), out(n);
  M b{};
  for (size_t k = 0; k < n; ++k)
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) a[k].m[i][j] = (i == j) + 0.01 * static_cast<double>((i + j + k) % 7);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) b.m[i][j] = (i == j) + 0.001 * i * j;
  for (auto _ : state) {
    for (size_t k = 0; k < n; ++k) {
      M r{};
      for (int i = 0; i < 6; ++i)
        for (int l = 0; l < 6; ++l) {
          const double x = a[k].m[i][l];
          for (int j = 0; j < 6; ++j) r.m[i][j] += x * b.m[l][j];
        }
      out[k] = r;
    }
    // Together these keep out's stores from being optimised away as unused.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void GraphicDataFile(benchmark::State& state) {
  const std::string data = Join(gInputs.fodoFolder, "FOR002.DAT"), deckPath = Join(gInputs.fodoFolder, "FOR001.DAT");
  for (auto _ : state) {
    GraphicDataReader reader(data, std::string(), deckPath);
    // The reader must see exactly one record per element, or the run is reported as failed rather
    // than timed.
    if (reader.GetRecordCount() != gInputs.elements) return state.SkipWithError("the records were not found");
    // A label that no element has: the search reads every record.
    if (reader.NextWithLabel("ZZZZ")) return state.SkipWithError("a label ZZZZ was found");
  }
}

void ListingPlotSection(benchmark::State& state) {
  const std::string data = Join(gInputs.listingFolder, "FOR002.DAT"), deckPath = Join(gInputs.listingFolder, "FOR001.DAT");
  for (auto _ : state) {
    PlotSectionReader reader(data, deckPath);
    // At least one block must be found, so a listing whose plot section was not found is not timed
    // as a fast one.
    if (!reader.Next()) return state.SkipWithError("no block in the plot section");
    if (reader.NextWithLabel("ZZZZ")) return state.SkipWithError("a label ZZZZ was found");
  }
}

void SecondOrderFile(benchmark::State& state) {
  const std::string data = Join(gInputs.secondFolder, "FOR000.DAT"), deckPath = Join(gInputs.secondFolder, "FOR001.DAT");
  for (auto _ : state) {
    SecondOrderReader reader(data, std::string(), deckPath);
    // Only requires some records; the exact count is not checked, unlike the graphic file.
    if (reader.GetRecordCount() <= 0) return state.SkipWithError("no second-order records");
    if (reader.NextWithLabel("ZZZZ")) return state.SkipWithError("a label ZZZZ was found");
  }
}

// What a paint of the envelope plot asks of the data set (envelopes,
// centroids and rays on its grid), for the part of the line that is shown.
// True when the grid was filled (the last point may fall just beyond the
// last element).
bool SampleAsAPaint(EnvelopeDataSet& set, float zmax, std::vector<float> (&v)[5]) {
  // All three samplers share one grid and one set of buffers; the grid counts as filled only if
  // even the smallest last index reaches n-2. For n = 395, a result of 393 or more passes.
  const int32_t n = gSizes.plotPoints;
  int32_t last = set.SampleEnvelopes(0, 0.0f, zmax, n, v[0].data(), v[1].data(), v[2].data(), v[3].data(), v[4].data());
  last = std::min(last, set.SampleCentroids(0, 0.0f, zmax, n, v[0].data(), v[1].data()));
  last = std::min(last, set.SampleRays(0, 0.0f, zmax, n, v[0].data(), v[1].data(), v[2].data(), v[3].data()));
  benchmark::DoNotOptimize(v[0].data());
  return last >= n - 2;
}

float VisibleZmax(double visiblePart) {
  // The FODO line's length times the visible fraction, for example 0.1 gives a tenth of the line.
  return static_cast<float>(benchinputs::FodoLength(gSizes.fodoCells) * visiblePart);
}

// What the user waits for after each run: the plot command's fresh data set
// on the run's files (read whole when it opens) and its first sampling,
// which collects the points from every record.
void EnvelopeSamplersFirst(benchmark::State& state, double visiblePart) {
  // Paths and buffers are made outside the loop. The data set is built inside it, so reading the
  // files when it opens is part of every timed iteration.
  const std::string data = Join(gInputs.fodoFolder, "FOR002.DAT"), deckPath = Join(gInputs.fodoFolder, "FOR001.DAT");
  std::vector<float> v[5];
  // n+1 floats per buffer, room for the n+1 ends of n intervals.
  for (auto& a : v) a.assign(static_cast<size_t>(gSizes.plotPoints) + 1, 0.0f);
  const float zmax = VisibleZmax(visiblePart);
  for (auto _ : state) {
    EnvelopeDataSet set(data, std::string(), deckPath);
    if (set.GetRecordCount() <= 0) return state.SkipWithError("no records");
    if (!SampleAsAPaint(set, zmax, v)) return state.SkipWithError("the grid was not filled");
  }
}

// A repaint of the same plot: the data set keeps its points and last grids.
void EnvelopeSamplersRepaint(benchmark::State& state, double visiblePart) {
  const std::string data = Join(gInputs.fodoFolder, "FOR002.DAT"), deckPath = Join(gInputs.fodoFolder, "FOR001.DAT");
  // The data set is built once before the loop, so only sampling on a set that already holds its
  // points is timed.
  EnvelopeDataSet set(data, std::string(), deckPath);
  if (set.GetRecordCount() <= 0) return state.SkipWithError("no records");
  std::vector<float> v[5];
  for (auto& a : v) a.assign(static_cast<size_t>(gSizes.plotPoints) + 1, 0.0f);
  const float zmax = VisibleZmax(visiblePart);
  for (auto _ : state) {
    if (!SampleAsAPaint(set, zmax, v)) return state.SkipWithError("the grid was not filled");
  }
}

// The walks of a paint: outlines, slits, drift labels, fit constraints.
void PlotWalks(benchmark::State& state) {
  const std::string data = Join(gInputs.fodoFolder, "FOR002.DAT"), deckPath = Join(gInputs.fodoFolder, "FOR001.DAT");
  EnvelopeDataSet set(data, std::string(), deckPath);
  if (set.GetRecordCount() <= 0) return state.SkipWithError("no records");
  // Each iteration walks outlines, slits, drift labels and constraints in turn, rewinding after
  // each walk so the next one starts from the first record and the next iteration finds the set
  // rewound.
  for (auto _ : state) {
    int32_t bend, piece, kind, outlines = 0;
    float z, length, field, aperture, x, y, value;
    char label[5];
    while (set.NextOutlineElement(&bend, &z, &length, &field, &aperture, label, &piece)) ++outlines;
    set.Rewind();
    while (set.NextSlit(&z, &x, &y, label)) {
    }
    set.Rewind();
    while (set.NextLabelledDrift(&z, label)) {
    }
    set.Rewind();
    while (set.NextConstraint(&kind, &z, &value)) {
    }
    set.Rewind();
    // Two outlines per cell, so 25 cells must give 50; fewer means a walk stopped early.
    if (outlines != 2 * gSizes.fodoCells) return state.SkipWithError("the quadrupoles were not all walked");
  }
}

// --- running and the table ------------------------------------------------------

struct Result {
  // The median real time in milliseconds, or the single run's time in smoke mode.
  double ms = 0;
  double bytesPerElement = 0;
  bool failed = false;
};

// Keeps the median of each benchmark (or its one run in smoke mode).
class CollectingReporter : public benchmark::ConsoleReporter {
public:
  // Collects results, then passes the runs on to the console reporter, so the usual output is
  // still printed.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.run_name.function_name;
      // A run that called SkipWithError marks its name as failed; main turns that into an exit
      // code of 1.
      if (run.error_occurred) {
        results[name].failed = true;
        continue;
      }
      // With ReportAggregatesOnly only aggregates arrive (mean, median and the like), and only the
      // median is kept; in smoke mode no repetitions are set, so the single run is taken.
      bool wanted = run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : run.repetitions <= 1;
      if (!wanted) continue;
      Result& r = results[name];
      // The time comes in the run's own unit; dividing by that unit's multiplier gives seconds,
      // then times 1e3 gives milliseconds. For example, 12.5 in milliseconds with a multiplier of
      // 1e3 gives 12.5.
      r.ms = run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      auto c = run.counters.find("bytes_per_element");
      if (c != run.counters.end()) r.bytesPerElement = c->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Keyed by the name given to Register, which is also what main looks up.
  std::map<std::string, Result> results;
};

// A figure and the baseline it is compared with; a null baseline registers only the figure.
struct Pair {
  int order;
  const char* name;
  std::function<void(benchmark::State&)> figure;
  const char* baselineName;
  std::function<void(benchmark::State&)> baseline;
  const char* goal;
};

void Register(const char* name, std::function<void(benchmark::State&)> fn) {
  benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name, fn);
  // Wall-clock time, because the engine run and the readers wait on files.
  b->Unit(benchmark::kMillisecond)->UseRealTime();
  if (gSmoke) {
    b->Iterations(1);
  } else {
    // At least 0.2 s per repetition and five repetitions, reported only as aggregates, whose
    // median the reporter keeps; this matches the "median of 5 repetitions" text in main.
    b->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
  }
}

// Only prints rows gathered by earlier runs with --kv_rows; nothing is generated or run.
int PrintTable(const std::string& path) {
  std::vector<benchrow::Row> rows;
  if (!benchrow::ReadRows(path, &rows)) {
    std::fprintf(stderr, "kvbench: cannot read %s\n", path.c_str());
    return 1;
  }
  std::fputs(benchrow::Table(rows).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Relative to the current directory unless --kv_work is given.
  std::string work = "kvbench-work", rowsPath;
  std::vector<char*> rest;
  // argv[0] falls through to rest, where benchmark::Initialize expects the program name.
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    // The prefix lengths 10, 10 and 11 are the lengths of the flag texts, so the value starts
    // right after the equals sign.
    if (std::strncmp(a, "--kv_work=", 10) == 0) work = a + 10;
    else if (std::strncmp(a, "--kv_rows=", 10) == 0) rowsPath = a + 10;
    else if (std::strncmp(a, "--kv_table=", 11) == 0) return PrintTable(a + 11);
    else if (std::strcmp(a, "--kv_smoke") == 0) gSmoke = true;
    else rest.push_back(argv[i]);
  }
  int restCount = static_cast<int>(rest.size());
  // Only the flags that are not kvbench's own reach the library.
  benchmark::Initialize(&restCount, rest.data());
  // Applied before MakeInputs, so smoke mode also generates small inputs, not just short runs.
  if (gSmoke) {
    gSizes.deckCards = 99;
    gSizes.fodoCells = 25;
    gSizes.listingLines = 600;
    gSizes.plotPoints = 40;
  }
  if (!MakeInputs(work)) return 1;

  // The counts as text, built once for the row labels.
  const std::string elements = Count(gInputs.elements), products = Count(4 * gSizes.fodoCells);
  const std::string cards = Count(gSizes.deckCards), lines = Count(gSizes.listingLines);
  const std::string deckPath = Join(gInputs.deckFolder, "FOR001.DAT");
  const std::string fodoData = Join(gInputs.fodoFolder, "FOR002.DAT");
  const std::string listingData = Join(gInputs.listingFolder, "FOR002.DAT");
  const std::string secondData = Join(gInputs.secondFolder, "FOR000.DAT");
  // The plot_walks baseline is null because "graphic_bytes" is already registered by the
  // graphic_data_file pair; the sampler rows compare with it too.
  const std::vector<Pair> pairs = {
      {6, "engine", EngineGraphicRun, "products", MatrixProducts, "within 20x of the matrix bound, under 500 bytes per element"},
      {6, "records_write", RecordsWrite, "", nullptr, "-"},
      {6, "engine_second", EngineSecondOrderRun, "", nullptr, "-"},
      {8, "deck_read", DeckRead, "deck_bytes", [deckPath](benchmark::State& s) { FileBytes(s, deckPath); }, "-"},
      {9, "deck_write", DeckWrite, "deck_write_bare", DeckWriteBaseline, "-"},
      {10, "graphic_data_file", GraphicDataFile, "graphic_bytes", [fodoData](benchmark::State& s) { FileBytes(s, fodoData); }, "-"},
      {11, "listing_plot_section", ListingPlotSection, "listing_bytes", [listingData](benchmark::State& s) { FileBytes(s, listingData); }, "-"},
      {12, "second_order_file", SecondOrderFile, "second_bytes", [secondData](benchmark::State& s) { FileBytes(s, secondData); }, "-"},
      {13, "samplers_whole_line", [](benchmark::State& s) { EnvelopeSamplersFirst(s, 1.0); }, "samplers_whole_line_repaint",
       [](benchmark::State& s) { EnvelopeSamplersRepaint(s, 1.0); }, "-"},
      {14, "samplers_tenth_visible", [](benchmark::State& s) { EnvelopeSamplersFirst(s, 0.1); }, "samplers_tenth_visible_repaint",
       [](benchmark::State& s) { EnvelopeSamplersRepaint(s, 0.1); }, "-"},
      {15, "plot_walks", PlotWalks, "graphic_bytes", nullptr, "-"},
  };
  // Benchmarks run in registration order.
  for (const Pair& p : pairs) {
    Register(p.name, p.figure);
    if (p.baseline) Register(p.baselineName, p.baseline);
  }
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  bool failed = false;
  // A failed benchmark is reported but the table is still printed; the exit code carries the
  // failure.
  for (const auto& r : reporter.results) {
    if (r.second.failed) {
      std::fprintf(stderr, "kvbench: %s failed\n", r.first.c_str());
      failed = true;
    }
  }
  // operator[] adds an empty entry for a missing name, so ran must be asked before ms, or count
  // would then find that entry.
  auto ms = [&](const char* name) { return reporter.results[name].ms; };
  // Rows only for what ran (a --benchmark_filter may leave some out).
  auto ran = [&](const char* name) { return reporter.results.count(name) > 0; };
  const char* how = gSmoke ? "one run (smoke)" : "median of 5 repetitions";
  std::vector<benchrow::Row> rows;
  auto add = [&](int order, const char* figure, const std::string& what, const std::string& baseName,
                 const char* baseline, const std::string& goal, const std::string& detail) {
    // A row appears only when both its figure and its baseline ran, which keeps filtered runs from
    // printing zero times.
    if (!ran(figure) || !ran(baseline)) return;
    const double now = ms(figure), base = ms(baseline);
    benchrow::Row r;
    r.order = order;
    r.what = what;
    r.now = benchrow::Milliseconds(now);
    r.baseline = baseName + ": " + benchrow::Milliseconds(base);
    r.ratio = benchrow::Ratio(now, base);
    r.goal = goal;
    r.detail = detail.empty() ? how : detail + "; " + how;
    rows.push_back(r);
  };

  if (ran("engine") && ran("products")) {
    const Result& e = reporter.results["engine"];
    // Milliseconds times 1e3 over the element count gives microseconds per element, for example 50
    // ms over 10001 elements gives about 5 µs.
    const double perElement = e.ms * 1e3 / gInputs.elements;
    benchrow::Row r;
    r.order = 6;
    r.what = "engine stand-in, first order with records (" + elements + " elements, native)";
    // The heap counter is rounded to the nearest byte by adding 0.5 before truncating.
    r.now = benchrow::Microseconds(perElement) + " and " + Count(static_cast<int>(e.bytesPerElement + 0.5)) +
            " bytes per element (" + benchrow::Milliseconds(e.ms) + ")";
    r.baseline = products + " 6x6 matrix products: " + benchrow::Milliseconds(ms("products"));
    r.ratio = benchrow::Ratio(e.ms, ms("products"));
    r.goal = "within 20x of the matrix bound, under 500 bytes per element";
    r.detail = "whole graphic run: deck read, fit check, tracking, FOR002.DAT and FOR000.DAT written (their bytes "
               "written alone: " + benchrow::Milliseconds(ms("records_write")) + "); bytes: peak heap of one run; " + how;
    rows.push_back(r);
  }
  if (ran("engine_second") && ran("engine")) {
    const Result& e = reporter.results["engine_second"];
    benchrow::Row r;
    r.order = 6;
    r.what = "engine stand-in, second order with records (" + elements + " elements, native)";
    r.now = benchrow::Microseconds(e.ms * 1e3 / gInputs.elements) + " and " +
            Count(static_cast<int>(e.bytesPerElement + 0.5)) + " bytes per element (" + benchrow::Milliseconds(e.ms) + ")";
    // The second-order run is compared with the first-order engine run instead of the matrix
    // bound.
    r.baseline = "the same run in first order: " + benchrow::Milliseconds(ms("engine"));
    r.ratio = benchrow::Ratio(e.ms, ms("engine"));
    r.goal = "-";
    r.detail = "whole graphic run of the FODO deck with '17. ;': T maps in closed form for drifts and quadrupoles, "
               "FOR000.DAT of every element; " + std::string(how);
    rows.push_back(r);
  }
  add(8, "deck_read", "deck read, " + cards + "-card deck (keyword editor's reader)", "reading the file's bytes",
      "deck_bytes", "-", "");
  // The only row whose detail names durable writes; RecordsWrite's bytes are written volatile.
  add(9, "deck_write", "deck write, " + cards + "-card deck (canonical form, replace helper)",
      "the same bytes through the replace helper", "deck_write_bare", "-", "durable writes");
  add(10, "graphic_data_file", "graphic data file (" + elements + " records): open, walk every record",
      "reading the file's bytes", "graphic_bytes", "-", "GraphicDataReader, a label search that finds none");
  add(11, "listing_plot_section", "listing plot section (" + lines + " lines): open, walk every block",
      "reading the file's bytes", "listing_bytes", "-", "PlotSectionReader, a label search that finds none");
  add(12, "second_order_file", "second-order file (" + elements + " records): open, walk every record",
      "reading the file's bytes", "second_bytes", "-", "SecondOrderReader, a label search that finds none");
  // The interval count shown in the whole-line sampler row.
  const std::string intervals = std::to_string(gSizes.plotPoints) + " intervals";
  // Adds the repaint time to a sampler row's detail only when its repaint benchmark ran; otherwise
  // nothing is added.
  auto repaint = [&](const char* name) {
    return ran(name) ? "; a repaint of the same grid from the kept points: " + benchrow::Milliseconds(ms(name)) : "";
  };
  add(13, "samplers_whole_line",
      "envelope samplers, first sampling after a run, whole line shown (" + elements + " elements, " + intervals + ")",
      "reading the run's bytes", "graphic_bytes", "-",
      "a fresh EnvelopeDataSet on the run's files (read when it opens) and its envelopes, centroids and rays" +
          repaint("samplers_whole_line_repaint"));
  add(14, "samplers_tenth_visible", "envelope samplers, first sampling after a run, a tenth of the line shown",
      "reading the run's bytes", "graphic_bytes", "-",
      "the same with ZMAX at a tenth of the line (the points still come from every record)" +
          repaint("samplers_tenth_visible_repaint"));
  add(15, "plot_walks", "plot walks of one paint (outlines, slits, drift labels, constraints)",
      "reading the run's bytes", "graphic_bytes", "-", "EnvelopeDataSet, whole line");

  std::fputs("\n", stdout);
  std::fputs(benchrow::Table(rows).c_str(), stdout);
  // With --kv_rows the rows are also appended to the file, for a later --kv_table to print
  // together.
  if (!rowsPath.empty() && !benchrow::AppendRows(rowsPath, rows)) {
    std::fprintf(stderr, "kvbench: cannot write %s\n", rowsPath.c_str());
    return 1;
  }
  // Any benchmark that skipped with an error makes the whole run exit with 1.
  return failed ? 1 : 0;
}
