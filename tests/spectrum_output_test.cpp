// quor-spectrum's and quor-plot's outputs against a hostile or unlucky
// user: links where a file is written, an output that is the input read
// from standard input, folder runs that fail halfway or find files of
// someone else, a read-only file system, a reader that leaves, and "-".
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quor_process.h"

namespace quor {

namespace {

using Arguments = std::vector<std::string>;
using Snapshot = std::map<std::string, std::string>;

const Arguments kSite = {"-a", "1", "-v", "48", "-d", "36"};
const std::string kSitesHeader = "site,acceleration,velocity,displacement\n";

Arguments with(Arguments arguments, const Arguments& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

ProcessResult spectrum(const TempDir& dir, Arguments arguments) {
  arguments.insert(arguments.begin(), QUOR_SPECTRUM_BINARY);
  return run_program(dir.path, arguments);
}

// A shell script in which $SPECTRUM and $PLOT are the programs, with the
// signals that make a write fail at their default action, as a shell
// starts them.
ProcessResult in_shell(const TempDir& dir, const std::string& script) {
  const std::string programs = "SPECTRUM='env --default-signal=PIPE,XFSZ " QUOR_SPECTRUM_BINARY
                               "'; PLOT='env --default-signal=PIPE,XFSZ " QUOR_PLOT_BINARY
                               "'; export SPECTRUM PLOT; ";
  return run_program(dir.path, {"/bin/sh", "-c", programs + script});
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Everything under `root`: files with their bytes, links with where they
// lead (never followed), folders.
Snapshot snapshot(const std::string& root) {
  Snapshot found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = entry.path().lexically_relative(root).generic_string();
    if (entry.is_symlink()) {
      found[name] = "(link to " + std::filesystem::read_symlink(entry.path()).string() + ")";
    } else {
      found[name] = entry.is_directory() ? "(folder)" : read_file(entry.path().string());
    }
  }
  return found;
}

bool is_link(const std::string& path) { return std::filesystem::is_symlink(std::filesystem::symlink_status(path)); }

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& [name, contents] : snapshot(folder)) names.push_back(name);
  return names;
}

// ------------------------------------------------- links where a file goes

// The link's target is replaced whole or kept, its temporary file beside
// it in the target's folder, and the link stays a link.
TEST(OutputThroughALink, FailedWriteKeepsTheTargetAndTheLink) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("sub"));
  write_file(dir.file("sub/target.csv"), "an old table\n");
  ASSERT_EQ(0, symlink("sub/target.csv", dir.file("link.csv").c_str()));
  write_file(dir.file("sub/target.svg"), "an old plot\n");
  ASSERT_EQ(0, symlink("sub/target.svg", dir.file("link.svg").c_str()));
  ASSERT_EQ(0, spectrum(dir, with(kSite, {"-o", "q.txt"})).exit_status);
  const Snapshot before = snapshot(dir.path);
  // 4 blocks of 512 bytes: far less than three spectra in csv.
  const ProcessResult cut = in_shell(dir, "ulimit -f 4 && exec $SPECTRUM -a 1 -v 48 -d 36 -z 0.02,0.05,0.1 -f csv -o link.csv");
  EXPECT_EQ(1, cut.exit_status) << "signal " << cut.signal;
  EXPECT_EQ("quor-spectrum: cannot write link.csv: File too large\n", cut.errors);
  EXPECT_EQ(before, snapshot(dir.path));

  const ProcessResult plot_cut = in_shell(dir, "ulimit -f 4 && exec $PLOT --output link.svg q.txt");
  EXPECT_EQ(1, plot_cut.exit_status) << "signal " << plot_cut.signal;
  EXPECT_EQ("quor-plot: cannot write link.svg: File too large\n", plot_cut.errors);
  EXPECT_EQ(before, snapshot(dir.path));

  const ProcessResult written = spectrum(dir, with(kSite, {"-f", "csv", "-o", "link.csv"}));
  ASSERT_EQ(0, written.exit_status) << written.errors;
  EXPECT_EQ(spectrum(dir, with(kSite, {"-f", "csv"})).output, read_file(dir.file("sub/target.csv")));
  EXPECT_TRUE(is_link(dir.file("link.csv")));
  EXPECT_EQ((std::vector<std::string>{"link.csv", "link.svg", "q.txt", "sub", "sub/target.csv", "sub/target.svg"}),
            names_in(dir.path));
}

// A link that leads to nothing yet has its target created whole; one to a
// device is still written in place.
TEST(OutputThroughALink, DanglingLinkAndLinkToADevice) {
  TempDir dir;
  ASSERT_EQ(0, symlink("new.csv", dir.file("dangling.csv").c_str()));
  ASSERT_EQ(0, symlink("/dev/full", dir.file("full").c_str()));
  const ProcessResult created = spectrum(dir, with(kSite, {"-f", "csv", "-o", "dangling.csv"}));
  ASSERT_EQ(0, created.exit_status) << created.errors;
  EXPECT_EQ(spectrum(dir, with(kSite, {"-f", "csv"})).output, read_file(dir.file("new.csv")));
  EXPECT_TRUE(is_link(dir.file("dangling.csv")));
  const ProcessResult full = spectrum(dir, with(kSite, {"-f", "csv", "-o", "full"}));
  EXPECT_EQ(1, full.exit_status);
  EXPECT_EQ("quor-spectrum: cannot write full: No space left on device\n", full.errors);
  EXPECT_TRUE(is_link(dir.file("full")));
}

// ----------------------------------------- standard input as the output

TEST(OutputIsStandardInput, Refused) {
  TempDir dir;
  const std::string sites = kSitesHeader + "A,1,48,36\n";
  write_file(dir.file("sites.csv"), sites);
  ASSERT_EQ(0, symlink("sites.csv", dir.file("link.csv").c_str()));
  ASSERT_EQ(0, symlink("sites.csv", dir.file("link.svg").c_str()));
  const struct {
    const char* script;
    const char* errors;
  } cases[] = {
      {"$SPECTRUM --sites - -f csv -o sites.csv < sites.csv",
       "quor-spectrum: the output sites.csv is the sites file read from standard input\n"},
      {"$SPECTRUM --sites - -f svg -o link.svg < sites.csv",
       "quor-spectrum: the output link.svg is the sites file read from standard input\n"},
      {"$SPECTRUM -a 1 -v 48 -d 36 -o q.txt && ln -sf q.txt q.svg && $PLOT --output q.svg - < q.txt",
       "quor-plot: --output q.svg is standard input; nothing written\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const ProcessResult run = in_shell(dir, c.script);
    EXPECT_EQ(1, run.exit_status);
    EXPECT_EQ(c.errors, run.errors);
    EXPECT_EQ("", run.output);
    EXPECT_EQ(sites, read_file(dir.file("sites.csv")));
  }
  EXPECT_EQ(spectrum(dir, kSite).output, read_file(dir.file("q.txt")));
}

// ------------------------------------------------------- folder runs

const char* const kManifest = ".quor-manifest";

// A run into a folder that holds an earlier one needs --replace, which
// removes only what that run wrote (its manifest's files); files of
// anyone else are never touched, and a folder of them is refused.
TEST(FolderRun, ReplacesOnlyTheEarlierRun) {
  TempDir dir;
  const ProcessResult first = spectrum(dir, with(kSite, {"-z", "0.02,0.05", "-o", "out"}));
  ASSERT_EQ(0, first.exit_status) << first.errors;
  EXPECT_EQ("spectrum_zeta-0.02.txt\nspectrum_zeta-0.05.txt\n", read_file(dir.file("out/.quor-manifest")));
  write_file(dir.file("out/notes.txt"), "not ours\n");
  const Snapshot earlier = snapshot(dir.path);

  const ProcessResult refused = spectrum(dir, with(kSite, {"-z", "0.05,0.1", "-o", "out"}));
  EXPECT_EQ(1, refused.exit_status);
  EXPECT_EQ("quor-spectrum: out/.quor-manifest: the folder holds an earlier run; --replace replaces the files it lists\n",
            refused.errors);
  EXPECT_EQ(earlier, snapshot(dir.path));

  const ProcessResult replaced = spectrum(dir, with(kSite, {"-z", "0.05,0.1", "-o", "out", "--replace"}));
  ASSERT_EQ(0, replaced.exit_status) << replaced.errors;
  EXPECT_EQ((std::vector<std::string>{kManifest, "notes.txt", "spectrum_zeta-0.05.txt", "spectrum_zeta-0.1.txt"}),
            names_in(dir.file("out")));
  EXPECT_EQ("not ours\n", read_file(dir.file("out/notes.txt")));
  EXPECT_EQ("spectrum_zeta-0.05.txt\nspectrum_zeta-0.1.txt\n", read_file(dir.file("out/.quor-manifest")));
  EXPECT_EQ(spectrum(dir, with(kSite, {"-z", "0.1"})).output, read_file(dir.file("out/spectrum_zeta-0.1.txt")));

  // A name of the new run that the earlier run did not write is someone
  // else's file.
  write_file(dir.file("out/spectrum_zeta-0.2.txt"), "mine\n");
  const Snapshot theirs = snapshot(dir.path);
  const ProcessResult not_listed = spectrum(dir, with(kSite, {"-z", "0.1,0.2", "-o", "out", "--replace"}));
  EXPECT_EQ(1, not_listed.exit_status);
  EXPECT_EQ("quor-spectrum: out/spectrum_zeta-0.2.txt is not a file of the earlier run that .quor-manifest lists: "
            "nothing replaced\n",
            not_listed.errors);
  EXPECT_EQ(theirs, snapshot(dir.path));
}

TEST(FolderRun, FolderOfOtherFilesOrABadManifestIsRefused) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("mine"));
  write_file(dir.file("mine/spectrum_zeta-0.05.txt"), "my own\n");
  write_file(dir.file("victim.txt"), "outside\n");
  std::filesystem::create_directory(dir.file("bad"));
  write_file(dir.file("bad/.quor-manifest"), "spectrum_zeta-0.05.txt\n../victim.txt\n");
  std::filesystem::create_directory(dir.file("hidden"));
  write_file(dir.file("hidden/.quor-manifest"), ".profile\n");
  std::filesystem::create_directory(dir.file("folder"));
  std::filesystem::create_directory(dir.file("folder/sub"));
  write_file(dir.file("folder/.quor-manifest"), "sub\n");
  std::filesystem::create_directory(dir.file("linked"));
  ASSERT_EQ(0, symlink("../victim.txt", dir.file("linked/.quor-manifest").c_str()));
  const Snapshot before = snapshot(dir.path);
  const struct {
    const char* folder;
    const char* errors;
  } cases[] = {
      {"mine", "quor-spectrum: the folder mine holds files of no earlier run (it has no .quor-manifest): "
               "choose a new or empty folder\n"},
      {"bad", "quor-spectrum: bad/.quor-manifest line 2: not the name of a file in the folder: nothing replaced\n"},
      {"hidden", "quor-spectrum: hidden/.quor-manifest line 1: not the name of a file in the folder: nothing replaced\n"},
      {"folder", "quor-spectrum: folder/.quor-manifest line 1: not the name of a file in the folder: nothing replaced\n"},
      {"linked", "quor-spectrum: linked/.quor-manifest is not a regular file: nothing replaced\n"},
  };
  for (const auto& c : cases) {
    for (const bool replace : {false, true}) {
      SCOPED_TRACE(std::string(c.folder) + (replace ? " --replace" : ""));
      Arguments arguments = with(kSite, {"-z", "0.02,0.05", "-o", c.folder});
      if (replace) arguments.push_back("--replace");
      const ProcessResult run = spectrum(dir, arguments);
      EXPECT_EQ(1, run.exit_status);
      // Without --replace a manifest is not read: the earlier run is refused.
      if (replace || c.folder == std::string("mine")) {
        EXPECT_EQ(c.errors, run.errors);
      }
      EXPECT_EQ(before, snapshot(dir.path));
    }
  }
}

// The program makes every name in the folder itself, so a link found under
// one is replaced itself, never followed: nothing outside the folder
// changes.
TEST(FolderRun, PlantedLinksAreNeverFollowed) {
  TempDir dir;
  write_file(dir.file("victim.txt"), "outside\n");
  std::filesystem::create_directory(dir.file("planted"));
  ASSERT_EQ(0, symlink("../victim.txt", dir.file("planted/spectrum_zeta-0.05.txt").c_str()));
  const ProcessResult into_links = spectrum(dir, with(kSite, {"-z", "0.02,0.05", "-o", "planted"}));
  EXPECT_EQ(1, into_links.exit_status);
  EXPECT_NE(std::string::npos, into_links.errors.find("holds files of no earlier run")) << into_links.errors;
  EXPECT_EQ("outside\n", read_file(dir.file("victim.txt")));

  // Links put in place of an earlier run's files: one under a name of the
  // new run, one under a name of the earlier run alone.
  ASSERT_EQ(0, spectrum(dir, with(kSite, {"-z", "0.02,0.05", "-o", "out"})).exit_status);
  for (const char* name : {"out/spectrum_zeta-0.02.txt", "out/spectrum_zeta-0.05.txt"}) {
    std::filesystem::remove(dir.file(name));
    ASSERT_EQ(0, symlink("../victim.txt", dir.file(name).c_str()));
  }
  const ProcessResult replaced = spectrum(dir, with(kSite, {"-z", "0.05,0.1", "-o", "out", "--replace"}));
  ASSERT_EQ(0, replaced.exit_status) << replaced.errors;
  EXPECT_EQ("outside\n", read_file(dir.file("victim.txt")));
  EXPECT_EQ((std::vector<std::string>{kManifest, "spectrum_zeta-0.05.txt", "spectrum_zeta-0.1.txt"}),
            names_in(dir.file("out")));
  EXPECT_FALSE(is_link(dir.file("out/spectrum_zeta-0.05.txt")));
  EXPECT_EQ(spectrum(dir, with(kSite, {"-z", "0.05"})).output, read_file(dir.file("out/spectrum_zeta-0.05.txt")));
}

// Two sites whose OpenSees files differ in size by their names' length
// ("# site: s" against 64 bytes of name): a file size limit between the
// two lets the first file be written and stops the second, halfway
// through the run.
const std::string kLongName(64, 'n');

std::string two_sites(const char* values) {
  return kSitesHeader + "s," + values + "\n" + kLongName + "," + values + "\n";
}

TEST(FolderRun, AFailureHalfwayLeavesNothingOfTheRun) {
  const std::string prlimit = find_program("prlimit");
  if (prlimit.empty()) GTEST_SKIP() << "no prlimit (util-linux) on the PATH to limit the file size";
  TempDir dir;
  write_file(dir.file("sites.csv"), two_sites("1,48,36"));
  ASSERT_EQ(0, spectrum(dir, {"--sites", "sites.csv", "-f", "opensees", "-o", "sizes"}).exit_status);
  const auto small = std::filesystem::file_size(dir.file("sizes/s_zeta-0.05.tcl"));
  const auto large = std::filesystem::file_size(dir.file("sizes/" + kLongName + "_zeta-0.05.tcl"));
  ASSERT_LT(small + 2, large);
  std::filesystem::remove_all(dir.file("sizes"));
  const Arguments run = {prlimit, "--fsize=" + std::to_string((small + large) / 2), QUOR_SPECTRUM_BINARY,
                         "--sites", "sites.csv", "-f", "opensees"};

  // A folder the run creates is removed again.
  const Snapshot before = snapshot(dir.path);
  const ProcessResult created = run_program(dir.path, with(run, {"-o", "new"}));
  EXPECT_EQ(1, created.exit_status);
  EXPECT_EQ("quor-spectrum: cannot write new/" + kLongName + "_zeta-0.05.tcl: File too large\n", created.errors);
  EXPECT_EQ(before, snapshot(dir.path));

  // An earlier run under the same names stays whole, and an empty folder
  // stays empty.
  write_file(dir.file("earlier.csv"), two_sites("0.5,24,18"));
  ASSERT_EQ(0, spectrum(dir, {"--sites", "earlier.csv", "-f", "opensees", "-o", "out"}).exit_status);
  std::filesystem::create_directory(dir.file("empty"));
  const Snapshot earlier = snapshot(dir.path);
  for (const char* folder : {"out", "empty"}) {
    SCOPED_TRACE(folder);
    const ProcessResult failed = run_program(dir.path, with(run, {"-o", folder, "--replace"}));
    EXPECT_EQ(1, failed.exit_status);
    EXPECT_NE(std::string::npos, failed.errors.find("File too large")) << failed.errors;
    EXPECT_EQ(earlier, snapshot(dir.path));
  }
}

// ------------------------------------------------- a read-only file system

// The reason of the step that failed: the system's refusal to write a
// read-only file system, not a denied permission. A read-only bind mount
// needs a user and mount namespace of its own (unshare -rm).
TEST(ReadOnlyFileSystem, TheReasonIsTheFileSystemsOwn) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("ro"));
  write_file(dir.file("ro/old.csv"), "an old table\n");
  write_file(dir.file("ro/old.svg"), "an old plot\n");
  ASSERT_EQ(0, spectrum(dir, with(kSite, {"-o", "q.txt"})).exit_status);
  const std::string mount = "unshare -rm sh -c 'mount --bind ro ro && mount -o remount,bind,ro ro && ";
  if (in_shell(dir, mount + "! touch ro/probe 2>/dev/null'").exit_status != 0) {
    GTEST_SKIP() << "no read-only bind mount here (unshare -rm and mount refused)";
  }
  const Snapshot before = snapshot(dir.path);
  const struct {
    const char* command;
    const char* errors;
  } cases[] = {
      {"$SPECTRUM -a 1 -v 48 -d 36 -f csv -o ro/old.csv",
       "quor-spectrum: cannot create ro/old.csv: Read-only file system\n"},
      {"$SPECTRUM -a 1 -v 48 -d 36 -f csv -o ro/new.csv",
       "quor-spectrum: cannot create ro/new.csv: Read-only file system\n"},
      {"$PLOT --output ro/old.svg q.txt", "quor-plot: cannot create ro/old.svg: Read-only file system\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const ProcessResult run = in_shell(dir, mount + "exec " + c.command + "'");
    EXPECT_EQ(1, run.exit_status);
    EXPECT_EQ(c.errors, run.errors);
  }
  EXPECT_EQ(before, snapshot(dir.path));
}

// ------------------------------------------------ a reader that leaves

// CPU seconds of one run of quor-spectrum with standard output `out` and
// standard error into `errors`; its exit status in `status`.
double cpu_seconds(const TempDir& dir, const Arguments& arguments, int out, const std::string& errors, int& status) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGPIPE, SIG_DFL);  // as a shell starts it
    const int error_file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (chdir(dir.path.c_str()) != 0 || error_file < 0) _exit(126);
    dup2(out, 1);
    dup2(error_file, 2);
    std::vector<char*> argv = {const_cast<char*>(QUOR_SPECTRUM_BINARY)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  rusage usage{};
  status = -1;
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Once standard output cannot be written (here a pipe whose reader has
// gone, as after `| head -1`), the run stops: the failure is reported
// once, and the rest of the spectra are not computed. The work is compared
// with the same run to /dev/null, as a share of it, not as a time.
TEST(ReaderLeaves, TheRunStopsAtTheFirstFailedWrite) {
  TempDir dir;
  std::string sites = kSitesHeader;
  for (int i = 0; i < 4000; ++i) sites += "s" + std::to_string(i) + ",1,48,36\n";
  write_file(dir.file("sites.csv"), sites);
  const Arguments arguments = {"--sites", "sites.csv", "-f", "csv"};
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  int pipe_ends[2];
  ASSERT_GE(null, 0);
  ASSERT_EQ(0, pipe2(pipe_ends, O_CLOEXEC));
  close(pipe_ends[0]);  // the reader has gone before the first write
  int whole_status = 0, stopped_status = 0;
  const double whole = cpu_seconds(dir, arguments, null, dir.file("whole.err"), whole_status);
  const double stopped = cpu_seconds(dir, arguments, pipe_ends[1], dir.file("stopped.err"), stopped_status);
  close(null);
  close(pipe_ends[1]);
  EXPECT_TRUE(WIFEXITED(whole_status) && WEXITSTATUS(whole_status) == 0) << read_file(dir.file("whole.err"));
  EXPECT_TRUE(WIFEXITED(stopped_status) && WEXITSTATUS(stopped_status) == 1);
  EXPECT_EQ("quor-spectrum: cannot write standard output: Broken pipe\n", read_file(dir.file("stopped.err")));
  ASSERT_GT(whole, 0);
  EXPECT_LT(stopped, whole / 4) << "stopped at " << stopped << " s of CPU, the whole run " << whole << " s";
}

// -------------------------------------------------------- "-" as output

// "-o -" writes what no -o writes, and no file named "-".
TEST(DashIsStandardOutput, ForBothPrograms) {
  TempDir dir;
  const std::string quor_file = spectrum(dir, kSite).output;
  ASSERT_EQ(0, spectrum(dir, with(kSite, {"-o", "q.txt"})).exit_status);
  const Arguments spectrum_program = {QUOR_SPECTRUM_BINARY}, plot_program = {QUOR_PLOT_BINARY};
  const struct {
    Arguments dash, plain;
  } cases[] = {
      {with(spectrum_program, with(kSite, {"-o", "-"})), with(spectrum_program, kSite)},
      {with(spectrum_program, with(kSite, {"-f", "csv", "--output=-"})), with(spectrum_program, with(kSite, {"-f", "csv"}))},
      {with(spectrum_program, with(kSite, {"-f", "svg", "-o-"})), with(spectrum_program, with(kSite, {"-f", "svg"}))},
      {with(plot_program, {"--output", "-", "q.txt"}), with(plot_program, {"q.txt"})},
      {with(plot_program, {"--output=-", "-"}), with(plot_program, {"-"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dash[c.dash.size() - 2] + " " + c.dash.back());
    const ProcessResult dash = run_program(dir.path, c.dash, quor_file);
    const ProcessResult plain = run_program(dir.path, c.plain, quor_file);
    EXPECT_EQ(0, dash.exit_status) << dash.errors;
    EXPECT_FALSE(plain.output.empty());
    EXPECT_EQ(plain.output, dash.output);
    EXPECT_FALSE(file_exists(dir.file("-")));
  }
  // A folder run has no standard output to go to.
  const ProcessResult folder = spectrum(dir, with(kSite, {"-z", "0.02,0.05", "-o", "-"}));
  EXPECT_EQ(2, folder.exit_status);
  EXPECT_NE(std::string::npos, folder.errors.find("several spectra in quor format need -o FOLDER")) << folder.errors;
}

}  // namespace

}  // namespace quor
