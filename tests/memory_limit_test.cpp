// quor-plot and quor-spectrum with their address space limited (the
// shell's ulimit -v, setrlimit RLIMIT_AS in the child), on inputs without
// end: a plot's input is bounded before it is kept, so it is refused with a
// message; a sites file has no bound but the machine's, so running out of
// memory is reported and the status is 1, never an abort.
//
// AddressSanitizer reserves terabytes of address space for its shadow
// memory at start, so that no limit leaves a program built with it room to
// start: these tests are skipped in such a build.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quor_process.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUOR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOR_ADDRESS_SANITIZER 1
#endif
#endif

namespace quor {

namespace {

#ifdef QUOR_ADDRESS_SANITIZER
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
const char* const kSkipReason =
    "built with AddressSanitizer, whose shadow memory takes more address space than any limit leaves";

// Far more than either program needs for the largest input it accepts.
constexpr int kLimitKib = 256 * 1024;
const std::string kCsvHeader = "site,damping,period_sec,ground_psv_in_sec,median_psv_in_sec,sigma_psv_in_sec";

// `script` under /bin/sh, where "$0" is quor-plot and "$1" quor-spectrum,
// each to be run as `limited "$0" ...`: its address space limited to
// `limit_kib`. The script's own status is written to standard error.
ProcessResult run_limited(const TempDir& dir, const std::string& script, int limit_kib = kLimitKib) {
  const std::string limited = "limited() { (ulimit -v " + std::to_string(limit_kib) + " && exec \"$@\"); }; ";
  return run_program(dir.path, {"/bin/sh", "-c", limited + "{ " + script + "; } >out; echo \"status $?\" >&2",
                                QUOR_PLOT_BINARY, QUOR_SPECTRUM_BINARY});
}

TEST(MemoryLimit, AnEndlessCsvIsRefusedWithinTheBoundsOfAPlot) {
  if (kAddressSanitizer) GTEST_SKIP() << kSkipReason;
  TempDir dir;
  const struct {
    const char* what;
    std::string script;
    std::string errors;
  } cases[] = {
      {"rows of one spectrum",
       "{ echo " + kCsvHeader + "; yes S,0.05,1,1,2,3; } 2>/dev/null | limited \"$0\" -",
       "quor-plot: standard input:1002: site \"S\" at damping 0.05 has more than 1000 rows, the most a spectrum of "
       "the plot may have\n"},
      {"spectra of one row",
       "{ echo " + kCsvHeader + "; yes | awk '{ print \"S\" NR \",0.05,1,1,2,3\" }'; } 2>/dev/null | limited \"$0\" -",
       "quor-plot: standard input:202: more than 200 spectra to draw, and one plot shows at most 200: give fewer "
       "files, or a csv of fewer sites, damping ratios or ductilities\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProcessResult run = run_limited(dir, c.script);
    EXPECT_EQ(c.errors + "status 1\n", run.errors);
    EXPECT_EQ("", read_file(dir.file("out")));
  }
}

TEST(MemoryLimit, SitesWithoutEndRunOutOfMemoryWithAMessage) {
  if (kAddressSanitizer) GTEST_SKIP() << kSkipReason;
  TempDir dir;
  const ProcessResult run = run_limited(
      dir, "{ echo site,acceleration,velocity,displacement; yes A,1,48,36; } 2>/dev/null | limited \"$1\" --sites - -f csv");
  EXPECT_EQ("quor-spectrum: out of memory: the input needs more memory than the system gives\nstatus 1\n", run.errors);
  EXPECT_EQ("", read_file(dir.file("out")));
}

// The largest csv a plot takes, under a limit just above what a small plot
// needs (found by trying): the drawing runs out of memory, and says so.
TEST(MemoryLimit, APlotThatRunsOutOfMemorySaysSo) {
  if (kAddressSanitizer) GTEST_SKIP() << kSkipReason;
  TempDir dir;
  std::ofstream csv(dir.file("big.csv"));
  csv << kCsvHeader << "\n";
  for (int s = 0; s < 200; ++s) {
    for (int r = 1; r <= 1000; ++r) csv << "S" << s << ",0.05," << r << "," << 1 + s << "," << r << ",3\n";
  }
  csv.close();
  std::ofstream(dir.file("small.csv")) << kCsvHeader << "\nS,0.05,1,1,2,3\n";
  constexpr int kStepKib = 10 * 1024;
  int limit = kStepKib;
  while (limit < kLimitKib && run_limited(dir, "limited \"$0\" small.csv", limit).errors != "status 0\n") {
    limit += kStepKib;
  }
  ASSERT_LT(limit, kLimitKib) << "a plot of one spectrum does not run in " << kLimitKib << " KiB";
  const ProcessResult run = run_limited(dir, "limited \"$0\" --output plot.svg big.csv", limit + kStepKib);
  EXPECT_EQ("quor-plot: out of memory: the input needs more memory than the system gives\nstatus 1\n", run.errors);
  EXPECT_FALSE(file_exists(dir.file("plot.svg")));
}

}  // namespace

}  // namespace quor
