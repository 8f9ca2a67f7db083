// The sites file: what is accepted, read as a real file, and every kind of
// line that is rejected, each named by its line.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/shortest_number.h"
#include "core/sites_file.h"
#include "scratch_folder.h"

namespace quor {

namespace {

struct SitesRead {
  std::vector<std::string> sites;  // "name a v d z@line"
  std::vector<std::string> errors;
  std::size_t error_count = 0;
  bool has_damping = false;
};

SitesRead read_text(const std::string& bytes) {
  ScratchFolder folder;
  SitesRead result;
  std::FILE* in = std::fopen(folder.write("sites.csv", bytes).c_str(), "rb");
  if (in == nullptr) return result;
  SitesFile file;
  InputErrors errors;
  read_sites_file(in, "sites.csv", file, errors);
  (void)std::fclose(in);
  for (const SiteLine& site : file.sites) {
    const SpectrumRequest& r = site.request;
    result.sites.push_back(r.site + " " + shortest(r.acceleration) + " " + shortest(r.velocity) + " " +
                           shortest(r.displacement) + " " + shortest(r.damping) + "@" + std::to_string(site.line));
  }
  result.errors = errors.shown;
  result.error_count = errors.count;
  result.has_damping = file.has_damping;
  return result;
}

using Lines = std::vector<std::string>;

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
      {"NamesOfEveryAllowedCharacter", "site,acceleration,velocity,displacement\nz_9-Q.x,1,48,36\n-,1,48,36\n",
       {"z_9-Q.x 1 48 36 0@2", "- 1 48 36 0@3"}, false},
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
  const struct {
    const char* name;
    std::string text;
    Lines errors;
  } cases[] = {
      {"Empty", "", {"sites.csv: no header line"}},
      {"HeaderOnly", header + "\n", {"sites.csv: no sites after the header"}},
      {"UnknownColumn", "site,acc,velocity,displacement\nA,1,48,36\n",
       {"sites.csv line 1: header: unknown column \"acc\" (the columns are site, acceleration, velocity, "
        "displacement and optionally damping)"}},
      {"MissingColumn", "site,acceleration,velocity\nA,1,48\n",
       {"sites.csv line 1: header: no displacement column in the header"}},
      {"ColumnTwice", "site,acceleration,velocity,displacement,Site\n",
       {"sites.csv line 1: header: column \"Site\" named twice"}},
      {"TooFewAndTooManyFields", header + "A,1,48\nB,1,48,36,0.05\n",
       {"sites.csv line 2: 3 fields where the header has 4", "sites.csv line 3: 5 fields where the header has 4"}},
      {"UnsafeNames", header + "../x,1,48,36\n.hidden,1,48,36\na b,1,48,36\n,1,48,36\n" + std::string(65, 'n') +
                          ",1,48,36\n",
       {"sites.csv line 2: site name \"../x\" is not 1 to 64 letters, digits, '.', '_' and '-' that do not start "
        "with '.'",
        "sites.csv line 3: site name \".hidden\" is not 1 to 64 letters, digits, '.', '_' and '-' that do not start "
        "with '.'",
        "sites.csv line 4: site name \"a b\" is not 1 to 64 letters, digits, '.', '_' and '-' that do not start "
        "with '.'",
        "sites.csv line 5: site name \"\" is not 1 to 64 letters, digits, '.', '_' and '-' that do not start with "
        "'.'",
        "sites.csv line 6: site name \"" + std::string(65, 'n') +
            "\" is not 1 to 64 letters, digits, '.', '_' and '-' that do not start with '.'"}},
      {"DuplicateIgnoringCase", header + "Alpha,1,48,36\nbeta,1,48,36\nALPHA,1,48,36\n",
       {"sites.csv line 4: site ALPHA repeats the site of line 2 (names must differ in more than letter case)"}},
      // Each repeat names the earliest line of its name; repeats are
      // reported after the other errors, name by name.
      {"SeveralRepeats", header + "b,1,48,36\nA,1,48,36\na,1,48,36\nB,1,48,36\nA,1,48,36\nc,x,48,36\n",
       {"sites.csv line 7: site c: acceleration \"x\" is not a finite decimal number",
        "sites.csv line 4: site a repeats the site of line 3 (names must differ in more than letter case)",
        "sites.csv line 6: site A repeats the site of line 3 (names must differ in more than letter case)",
        "sites.csv line 5: site B repeats the site of line 2 (names must differ in more than letter case)"}},
      {"BadNumbers", header + "A,48abc,48,36\nB,1,inf,36\nC,1,48,\nD,1,48,nan\n",
       {"sites.csv line 2: site A: acceleration \"48abc\" is not a finite decimal number",
        "sites.csv line 3: site B: velocity \"inf\" is not a finite decimal number",
        "sites.csv line 4: site C: displacement \"\" is not a finite decimal number",
        "sites.csv line 5: site D: displacement \"nan\" is not a finite decimal number"}},
      {"ControlBytesEscaped", header + "\x1b[2J,1,48,36\nA,1\x7f,48,36\n",
       {"sites.csv line 2: site name \"\\x1b[2J\" is not 1 to 64 letters, digits, '.', '_' and '-' that do not "
        "start with '.'",
        "sites.csv line 3: site A: acceleration \"1\\x7f\" is not a finite decimal number"}},
      {"Quotes", header + "\"A,1,48,36\n\"B\"x,1,48,36\n",
       {"sites.csv line 2: the quote at column 1 is never closed",
        "sites.csv line 3: text after the closing quote, at column 4"}},
      {"LineTooLong", header + "A,1,48," + std::string(kLongestSitesLine, '3') + "\nB,1,48,36\n",
       {"sites.csv line 2: longer than 4096 bytes"}},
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
  EXPECT_EQ(kShownInputErrors, read.errors.size());
  EXPECT_EQ(25u, read.error_count);
  EXPECT_EQ("sites.csv line 3: site bad0: acceleration \"x\" is not a finite decimal number", read.errors.front());
  EXPECT_EQ((Lines{"first 1 48 36 0@2", "last 1 48 36 0@28"}), read.sites);
}

TEST(SplitCsvLine, Fields) {
  const struct {
    const char* line;
    Lines fields;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"", {""}},
      {"a,", {"a", ""}},
      {",", {"", ""}},
      {" a , b ", {"a", "b"}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"say \"\"x\"\"\"", {"say \"x\""}},
      {"\"\"", {""}},
      {"\" kept \"", {" kept "}},
  };
  for (const auto& c : cases) {
    Lines fields;
    std::string error;
    EXPECT_TRUE(split_csv_line(c.line, fields, error)) << c.line;
    EXPECT_EQ(c.fields, fields) << c.line;
  }
}

}  // namespace

}  // namespace quor
