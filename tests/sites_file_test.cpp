// The sites file: what is accepted, read as a real file, and every kind of
// line that is rejected, each named by its line.
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/shortest_number.h"
#include "core/sites_file.h"
#include "scratch_folder.h"

namespace quor {

namespace {

// What one reading gave, flattened to strings and plain values so that a whole result can be
// compared with one expected list and a mismatch prints readably.
struct SitesRead {
  std::vector<std::string> sites;  // "name a v d z@line"
  std::vector<std::string> errors;
  // Kept apart from the list of errors because it goes on counting when that list is full.
  std::size_t error_count = 0;
  bool has_damping = false;
};

std::string site_text(const SiteLine& site) {
  const SpectrumRequest& r = site.request;
  return r.site + " " + shortest(r.acceleration) + " " + shortest(r.velocity) + " " + shortest(r.displacement) + " " +
         shortest(r.damping) + "@" + std::to_string(site.line);
}

// The sites a source gives, from its start.
std::vector<std::string> sites_of(SiteSource& source) {
  source.rewind();
  std::vector<std::string> sites;
  SiteLine site;
  while (source.next(site)) sites.push_back(site_text(site));
  return sites;
}

// The file read whole into memory, and read from disk again for each use,
// which must find the same sites and the same faults in the same words
// and order, on each pass.
SitesRead read_text(const std::string& bytes) {
  ScratchFolder folder;
  SitesRead result;
  const std::string path = folder.write("sites.csv", bytes);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return result;
  SitesFile file;
  InputErrors errors;
  read_sites_file(in, "sites.csv", file, errors);
  (void)std::fclose(in);
  for (const SiteLine& site : file.sites) result.sites.push_back(site_text(site));
  result.errors = errors.shown;
  result.error_count = errors.count;
  result.has_damping = file.has_damping;
  SitesOnDisk on_disk;
  InputErrors disk_errors;
  EXPECT_EQ(0, on_disk.open(path, "sites.csv", disk_errors));
  EXPECT_EQ(result.errors, disk_errors.shown);
  EXPECT_EQ(result.error_count, disk_errors.count);
  EXPECT_EQ(result.has_damping, on_disk.has_damping());
  if (errors.count == 0) {
    for (int pass = 0; pass < 2; ++pass) EXPECT_EQ(result.sites, sites_of(on_disk)) << "pass " << pass;
    EXPECT_FALSE(on_disk.changed());
  }
  return result;
}

using Lines = std::vector<std::string>;

// A flatfile's names with their unit stand for the three peak columns, and
// the header says which unit system they name, however the file is read;
// the run refuses them in the other.
TEST(SitesFile, ColumnNamesWithTheirUnits) {
  const struct {
    std::string text;
    UnitSystem units;
  } cases[] = {
      {"site,PGA_g,pgv_in_sec,pgd_in\nA,1,48,36\n", UnitSystem::English},
      {"pgd_mm,site,pga_m_sec2,pgv_m_sec\n900,A,9.81,1.2\n", UnitSystem::Metric},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ScratchFolder folder;
    const std::string path = folder.write("sites.csv", c.text);
    SitesOnDisk on_disk;
    InputErrors errors;
    ASSERT_EQ(0, on_disk.open(path, "sites.csv", errors));
    EXPECT_EQ(0u, errors.count) << (errors.shown.empty() ? "" : errors.shown.front());
    EXPECT_TRUE(on_disk.header().units_named);
    EXPECT_EQ(c.units, on_disk.header().units);
    EXPECT_EQ("", sites_units_refusal(on_disk.header(), c.units));
    const UnitSystem other = c.units == UnitSystem::English ? UnitSystem::Metric : UnitSystem::English;
    EXPECT_NE("", sites_units_refusal(on_disk.header(), other));
    const SitesRead read = read_text(c.text);
    ASSERT_EQ(1u, read.sites.size());
  }
  // The plain names name no unit, and fit either system.
  ScratchFolder folder;
  SitesOnDisk plain;
  InputErrors errors;
  ASSERT_EQ(0, plain.open(folder.write("s.csv", "site,acceleration,velocity,displacement\nA,1,48,36\n"), "s.csv", errors));
  EXPECT_FALSE(plain.header().units_named);
  EXPECT_EQ("", sites_units_refusal(plain.header(), UnitSystem::Metric));
}

TEST(SitesFile, AcceptedForms) {
  const struct {
    const char* name;
    std::string text;
    Lines sites;
    bool has_damping;
  } cases[] = {
      {"Plain", "site,acceleration,velocity,displacement\nA,1,48,36\nB,0.5,24,18\n",
       {"A 1 48 36 0@2", "B 0.5 24 18 0@3"}, false},
      {"AnyOrderAndCase", "Velocity,SITE,displacement,Acceleration\n48,A,36,1\n", {"A 1 48 36 0@2"}, false},
      {"DampingColumn", "site,acceleration,velocity,displacement,damping\nA,1,48,36,0.02\n",
       {"A 1 48 36 0.02@2"}, true},
      {"CrlfAndNoFinalLineFeed", "site,acceleration,velocity,displacement\r\nA,1,48,36\r\nB,1,48,36",
       {"A 1 48 36 0@2", "B 1 48 36 0@3"}, false},
      {"BlankLinesCountedInLineNumbers", "\nsite,acceleration,velocity,displacement\n\n  \nA,1,48,36\n\n",
       {"A 1 48 36 0@5"}, false},
      {"ByteOrderMark", "\xEF\xBB\xBFsite,acceleration,velocity,displacement\nA,1,48,36\n", {"A 1 48 36 0@2"}, false},
      {"QuotesAndBlanks", "\"site\", \"acceleration\" ,velocity,displacement\n \"A.1\" , 1e0 ,4.8e1,\"36\"\n",
       {"A.1 1 48 36 0@2"}, false},
      {"NamesOfEveryAllowedCharacter", "site,acceleration,velocity,displacement\nz_9-Q.x,1,48,36\n_-,1,48,36\n",
       {"z_9-Q.x 1 48 36 0@2", "_- 1 48 36 0@3"}, false},
      // A name is kept as written, blanks inside it included; its file
      // name has '_' for each blank.
      {"NamesWithBlanks", "site,acceleration,velocity,displacement\nSan Francisco,1,48,36\n\"two  blanks\",1,48,36\n",
       {"San Francisco 1 48 36 0@2", "two  blanks 1 48 36 0@3"}, false},
      // Close to a device name of Windows, but none.
      {"NearDeviceNames",
       "site,acceleration,velocity,displacement\nCONSOLE,1,48,36\nCOM10,1,48,36\nLPT,1,48,36\nxnul,1,48,36\n"
       "CON_1.x,1,48,36\n",
       {"CONSOLE 1 48 36 0@2", "COM10 1 48 36 0@3", "LPT 1 48 36 0@4", "xnul 1 48 36 0@5", "CON_1.x 1 48 36 0@6"},
       false},
      {"PlusSigns", "site,acceleration,velocity,displacement,damping\nA,+1,+48,+3.6e1,+0.05\n",
       {"A 1 48 36 0.05@2"}, true},
      {"LongestName", "site,acceleration,velocity,displacement\n" + std::string(64, 'n') + ",1,48,36\n",
       {std::string(64, 'n') + " 1 48 36 0@2"}, false},
      // The input check is not the reader's: a negative value is read.
      {"NegativeValuesAreRead", "site,acceleration,velocity,displacement\nA,-1,48,36\n", {"A -1 48 36 0@2"}, false},
  };
  for (const auto& c : cases) {
    const SitesRead read = read_text(c.text);
    EXPECT_EQ(c.sites, read.sites) << c.name;
    EXPECT_EQ(Lines{}, read.errors) << c.name;
    EXPECT_EQ(c.has_damping, read.has_damping) << c.name;
  }
}

TEST(SitesFile, RejectedLinesAreEachReported) {
  const std::string header = "site,acceleration,velocity,displacement\n";
  const std::string kNameRule = "is not 1 to 64 letters, digits, '.', '_' and '-' that start with neither '.' nor '-'";
  const std::string kDeviceRule =
      "is a device name on Windows (CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9, with any extension, in any "
      "letter case)";
  const struct {
    const char* name;
    std::string text;
    Lines errors;
  } cases[] = {
      {"Empty", "", {"sites.csv: no header line"}},
      {"HeaderOnly", header + "\n", {"sites.csv: no sites after the header"}},
      {"UnknownColumn", "site,acc,velocity,displacement\nA,1,48,36\n",
       {"sites.csv line 1: header: unknown column \"acc\" (the columns are site, acceleration, velocity, "
        "displacement and optionally damping; or pga_g, pgv_in_sec, pgd_in in English units, pga_m_sec2, "
        "pgv_m_sec, pgd_mm in metric)"}},
      // A flatfile's bare names: in g, cm/sec and cm, which no run takes.
      {"BarePeakNames", "site,PGA,PGV,PGD\nA,0.4,20,15\n", {"sites.csv line 1: header: unknown column \"PGA\" (the columns are site, acceleration, velocity, "
        "displacement and optionally damping; or pga_g, pgv_in_sec, pgd_in in English units, pga_m_sec2, "
        "pgv_m_sec, pgd_mm in metric)"}},
      {"UnitsOfBothSystems", "site,pga_g,pgv_m_sec,pgd_in\nA,1,48,36\n",
       {"sites.csv line 1: header: column \"pgv_m_sec\" is in metric units, and another in english"}},
      // A spreadsheet's "CSV" of another locale.
      {"SemicolonSeparated", "site;acceleration;velocity;displacement\nA;1;48;36\n",
       {"sites.csv line 1: header: the columns are separated by ';': the sites file is separated by commas (save "
        "it as CSV with ',' between the fields, and '.' as the decimal point)"}},
      {"MissingColumn", "site,acceleration,velocity\nA,1,48\n",
       {"sites.csv line 1: header: no displacement column in the header"}},
      {"ColumnTwice", "site,acceleration,velocity,displacement,Site\n",
       {"sites.csv line 1: header: column \"Site\" named twice"}},
      {"TooFewAndTooManyFields", header + "A,1,48\nB,1,48,36,0.05\n",
       {"sites.csv line 2: 3 fields where the header has 4", "sites.csv line 3: 5 fields where the header has 4"}},
      // The file name is checked: its length and characters, and its
      // start, so that it can be neither hidden nor read as an option.
      {"UnsafeNames",
       header + "../x,1,48,36\n.hidden,1,48,36\na/b c,1,48,36\n,1,48,36\n" + std::string(65, 'n') +
           ",1,48,36\n-x,1,48,36\n\"  \",1,48,36\n" + std::string(32, 'a') + " " + std::string(32, 'b') +
           ",1,48,36\n\"A \",1,48,36\n",
       {"sites.csv line 2: site name \"../x\" " + kNameRule, "sites.csv line 3: site name \".hidden\" " + kNameRule,
        "sites.csv line 4: site name \"a/b c\" (file name \"a/b_c\") " + kNameRule,
        "sites.csv line 5: site name \"\" " + kNameRule,
        "sites.csv line 6: site name \"" + std::string(65, 'n') + "\" " + kNameRule,
        "sites.csv line 7: site name \"-x\" " + kNameRule,
        "sites.csv line 8: site name \"  \" (file name \"__\") starts or ends with a blank",
        "sites.csv line 9: site name \"" + std::string(32, 'a') + " " + std::string(32, 'b') + "\" (file name \"" +
            std::string(32, 'a') + "_" + std::string(32, 'b') + "\") " + kNameRule,
        "sites.csv line 10: site name \"A \" (file name \"A_\") starts or ends with a blank"}},
      // Refused on every platform, so that a sites file runs everywhere.
      {"DeviceNamesOfWindows",
       header + "CON,1,48,36\nnul.txt,1,48,36\nAux.tar.gz,1,48,36\ncom1,1,48,36\nCOM9.x,1,48,36\nLpt0,1,48,36\n"
                "prn,1,48,36\ncom0.,1,48,36\nlpt9,1,48,36\n",
       {"sites.csv line 2: site name \"CON\" " + kDeviceRule, "sites.csv line 3: site name \"nul.txt\" " + kDeviceRule,
        "sites.csv line 4: site name \"Aux.tar.gz\" " + kDeviceRule, "sites.csv line 5: site name \"com1\" " + kDeviceRule,
        "sites.csv line 6: site name \"COM9.x\" " + kDeviceRule, "sites.csv line 7: site name \"Lpt0\" " + kDeviceRule,
        "sites.csv line 8: site name \"prn\" " + kDeviceRule, "sites.csv line 9: site name \"com0.\" " + kDeviceRule,
        "sites.csv line 10: site name \"lpt9\" " + kDeviceRule}},
      {"DuplicateIgnoringCase", header + "Alpha,1,48,36\nbeta,1,48,36\nALPHA,1,48,36\n",
       {"sites.csv line 4: site name \"ALPHA\" has the file name of the site \"Alpha\" of line 2 (file names must "
        "differ in more than letter case)"}},
      // Two names that differ in a blank and a '_' name the same files.
      {"DuplicateFileName", header + "San Francisco,1,48,36\nsan_francisco,1,48,36\n",
       {"sites.csv line 3: site name \"san_francisco\" has the file name of the site \"San Francisco\" of line 2 "
        "(file names must differ in more than letter case)"}},
      // Each repeat names the earliest line of its name; repeats are
      // reported after the other errors, name by name.
      {"SeveralRepeats", header + "b,1,48,36\nA,1,48,36\na,1,48,36\nB,1,48,36\nA,1,48,36\nc,x,48,36\n",
       {"sites.csv line 7: site c: acceleration \"x\" is not a finite decimal number",
        "sites.csv line 4: site name \"a\" has the file name of the site \"A\" of line 3 (file names must differ in "
        "more than letter case)",
        "sites.csv line 6: site name \"A\" has the file name of the site \"A\" of line 3 (file names must differ in "
        "more than letter case)",
        "sites.csv line 5: site name \"B\" has the file name of the site \"b\" of line 2 (file names must differ in "
        "more than letter case)"}},
      {"BadNumberOfANameWithABlank", header + "San Francisco,x,48,36\n",
       {"sites.csv line 2: site \"San Francisco\": acceleration \"x\" is not a finite decimal number"}},
      {"BadNumbers", header + "A,48abc,48,36\nB,1,inf,36\nC,1,48,\nD,1,48,nan\nE,++1,48,36\nF,1,+-48,36\n",
       {"sites.csv line 2: site A: acceleration \"48abc\" is not a finite decimal number",
        "sites.csv line 3: site B: velocity \"inf\" is not a finite decimal number",
        "sites.csv line 4: site C: displacement \"\" is not a finite decimal number",
        "sites.csv line 5: site D: displacement \"nan\" is not a finite decimal number",
        "sites.csv line 6: site E: acceleration \"++1\" is not a finite decimal number",
        "sites.csv line 7: site F: velocity \"+-48\" is not a finite decimal number"}},
      {"ControlBytesEscaped", header + "\x1b[2J,1,48,36\nA,1\x7f,48,36\n",
       {"sites.csv line 2: site name \"\\x1b[2J\" " + kNameRule,
        "sites.csv line 3: site A: acceleration \"1\\x7f\" is not a finite decimal number"}},
      {"Quotes", header + "\"A,1,48,36\n\"B\"x,1,48,36\n",
       {"sites.csv line 2: the quote at column 1 is never closed",
        "sites.csv line 3: text after the closing quote, at column 4"}},
      // Reading ends at a line too long: the line after it, with its own
      // fault, is not read.
      {"LineTooLong", header + "A,1,48," + std::string(kLongestSitesLine, '3') + "\nB,x,48,36\n",
       {"sites.csv line 2: longer than 4096 bytes; reading stops there"}},
      {"HeaderTooLong", std::string(kLongestSitesLine + 1, 's') + "\n",
       {"sites.csv line 1: longer than 4096 bytes; reading stops there"}},
  };
  for (const auto& c : cases) {
    const SitesRead read = read_text(c.text);
    EXPECT_EQ(c.errors, read.errors) << c.name;
    EXPECT_EQ(c.errors.size(), read.error_count) << c.name;
  }
}

// Good lines around bad ones are still read, so that the caller can check
// them too; every error is counted, the first 20 kept.
TEST(SitesFile, ErrorsCountedBeyondThoseKept) {
  std::string text = "site,acceleration,velocity,displacement\nfirst,1,48,36\n";
  for (int i = 0; i < 25; ++i) text += "bad" + std::to_string(i) + ",x,48,36\n";
  text += "last,1,48,36\n";
  const SitesRead read = read_text(text);
  // 20 of the 25 messages are kept, and the earliest ones: the first is still that of bad0.
  EXPECT_EQ(kShownInputErrors, read.errors.size());
  EXPECT_EQ(25u, read.error_count);
  EXPECT_EQ("sites.csv line 3: site bad0: acceleration \"x\" is not a finite decimal number", read.errors.front());
  EXPECT_EQ((Lines{"first 1 48 36 0@2", "last 1 48 36 0@28"}), read.sites);
}

// Many sites with names repeated ignoring letter case at random, from
// disk and from memory: the repeats found by their hashes are the ones a
// comparison of every name finds, reported in the same order.
TEST(SitesOnDisk, FindsTheRepeatsOfManySitesAsReadingThemWholeDoes) {
  std::mt19937 random(20261218);
  std::string text = "site,acceleration,velocity,displacement\n";
  for (int i = 0; i < 3000; ++i) {
    std::string name = "S" + std::to_string(random() % 2500);
    if (random() % 2 == 0) name[0] = 's';
    text += name + ",1,48,36\n";
  }
  const SitesRead read = read_text(text);
  EXPECT_GT(read.error_count, 100u);  // about 500 names repeat
}

// A file that changes after it was checked is not read as if it had not.
TEST(SitesOnDisk, AFileChangedAfterItsCheckIsNoticed) {
  ScratchFolder folder;
  const std::string path = folder.write("sites.csv", "site,acceleration,velocity,displacement\nA,1,48,36\nB,1,48,36\n");
  SitesOnDisk sites;
  InputErrors errors;
  ASSERT_EQ(0, sites.open(path, "sites.csv", errors));
  ASSERT_EQ(0u, errors.count);
  EXPECT_EQ((std::vector<std::string>{"A 1 48 36 0@2", "B 1 48 36 0@3"}), sites_of(sites));
  EXPECT_FALSE(sites.changed());
  folder.write("sites.csv", "site,acceleration,velocity,displacement\nA,1,48,36\nB,2,48,36\n");
  (void)sites_of(sites);
  EXPECT_TRUE(sites.changed());
}

TEST(SitesOnDisk, AFileThatCannotBeOpenedGivesItsErrorNumber) {
  SitesOnDisk sites;
  InputErrors errors;
  EXPECT_EQ(ENOENT, sites.open("/nonexistent/sites.csv", "sites.csv", errors));
  SiteLine site;
  EXPECT_FALSE(sites.next(site));
}

}  // namespace

}  // namespace quor
