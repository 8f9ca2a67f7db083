// quor-plot's command line, in the ordinary style: long options with their
// value after a blank or "=", the files after them, "--" to end options.
#include <string>
#include <vector>

#include "plot.h"

namespace {

// The value of an option given as "--name=value" or "--name value".
bool option_value(const std::vector<std::string>& args, std::size_t& i, const std::string& name, std::string& value,
                  bool& matched, std::string& error) {
  const std::string& arg = args[i];
  // Requiring the "=" right after the name keeps a longer word such as "--unitsx" from matching
  // "--units".
  matched = arg == name || arg.rfind(name + "=", 0) == 0;
  // True with `matched` false means "some other option", so the caller tests the result first and
  // `matched` second; false is kept for a missing value.
  if (!matched) return true;
  // A match longer than the name is the "=" form: "--title=a=b" gives "a=b", and "--title=" gives
  // an empty value.
  if (arg.size() > name.size()) {
    value = arg.substr(name.size() + 1);
    return true;
  }
  if (i + 1 >= args.size()) {
    error = "option " + name + " needs a value";
    return false;
  }
  // Moving the caller's index on makes its loop skip the value. The value is taken even when it
  // starts with "-": "--title --help" sets the title to "--help".
  value = args[++i];
  return true;
}

}  // namespace

std::string plot_usage() {
  return "Usage: quor-plot [OPTION]... FILE...\n"
         "Draw spectrum files written by quor as a tripartite plot in SVG.\n"
         "Several files are drawn over each other, for example one for each damping ratio.\n"
         "\n"
         "  --units english|metric  the units the files were computed in: in/sec or m/sec\n"
         "                          (default english)\n"
         "  --output FILE           write the plot to FILE instead of standard output\n"
         "  --title TEXT            the plot's title (default \"Elastic design spectrum\")\n"
         "  --help                  show this help and exit\n"
         "  --version               show the version and exit\n";
}

// Reads from left to right and returns at the first help, version or error, so what follows is not
// looked at and `options` may be partly filled.
PlotCommand parse_plot_arguments(const std::vector<std::string>& args, PlotOptions& options, std::string& error) {
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument and a lone "-" count as files, as does everything after "--".
    if (options_ended || arg.empty() || arg[0] != '-' || arg == "-") {
      options.files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") return PlotCommand::Help;
    if (arg == "--version") return PlotCommand::Version;
    std::string value;
    bool matched = false;
    if (!option_value(args, i, "--units", value, matched, error)) return PlotCommand::UsageError;
    if (matched) {
      if (value != "english" && value != "metric") {
        error = "--units must be english or metric, not \"" + value + "\"";
        return PlotCommand::UsageError;
      }
      // A repeated option overwrites the earlier value, so the last one wins.
      options.units = value == "english" ? UnitSystem::English : UnitSystem::Metric;
      continue;
    }
    if (!option_value(args, i, "--output", value, matched, error)) return PlotCommand::UsageError;
    if (matched) {
      options.output = value;
      continue;
    }
    if (!option_value(args, i, "--title", value, matched, error)) return PlotCommand::UsageError;
    if (matched) {
      options.title = value;
      continue;
    }
    error = "unknown option " + arg;
    return PlotCommand::UsageError;
  }
  // Checked after the loop, since files may stand before, between or after the options.
  if (options.files.empty()) {
    error = "no spectrum file given";
    return PlotCommand::UsageError;
  }
  return PlotCommand::Draw;
}
