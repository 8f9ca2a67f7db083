// quor-plot's command line, in the ordinary style: long options with their
// value after a blank or "=", the files after them, "--" to end options.
#include <string>
#include <vector>

#include "core/printable.h"
#include "quor-plot/plot_command.h"

namespace {

bool takes_value(const std::string& name) { return name == "--units" || name == "--output" || name == "--title"; }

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

PlotCommand parse_plot_arguments(const std::vector<std::string>& args, PlotCommandLine& options, std::string& error) {
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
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
    // "--name=value" or "--name value".
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (!takes_value(name)) {
      error = "unknown option " + printable(arg);
      return PlotCommand::UsageError;
    }
    if (equals == std::string::npos && i + 1 >= args.size()) {
      error = "option " + printable(name) + " needs a value";
      return PlotCommand::UsageError;
    }
    const std::string value = equals == std::string::npos ? args[++i] : arg.substr(equals + 1);
    if (name == "--units") {
      if (value != "english" && value != "metric") {
        error = "--units must be english or metric, not \"" + printable(value) + "\"";
        return PlotCommand::UsageError;
      }
      options.plot.units = value == "english" ? UnitSystem::English : UnitSystem::Metric;
    } else if (name == "--output") {
      options.output = value;
    } else {
      options.plot.title = value;
    }
  }
  if (options.files.empty()) {
    error = "no spectrum file given";
    return PlotCommand::UsageError;
  }
  return PlotCommand::Draw;
}
