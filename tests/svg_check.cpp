/*
 * Checks an SVG text in one expat pass and gathers what a test wants to look at. read_svg hands
 * expat a State on its own stack, and the three handlers fill it in document order: a start tag
 * checks the attributes and chooses where text goes, character data is appended there, and an end
 * tag stops it. Of the problems found in attributes only the first is kept, but a parse error
 * replaces it.
 */
#include "svg_check.h"

#include <expat.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace quor {

namespace {

// Attributes that hold one number (a percentage allowed) and those that
// hold a list of numbers among letters and punctuation.
const char* const kNumbers[] = {"x", "y", "x1", "y1", "x2", "y2", "width", "height", "stroke-width", "font-size"};
const char* const kNumberLists[] = {"d", "viewBox", "transform"};

bool one_of(const char* name, const char* const* names, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (std::strcmp(name, names[i]) == 0) return true;
  }
  return false;
}

// Every number in the text finite, and no spelled-out infinity or NaN
// (which strtod would read but no SVG reader does). A single number may
// be a percentage.
bool finite_numbers(const std::string& text, bool single) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.find("inf") != std::string::npos || lower.find("nan") != std::string::npos) return false;
  const char* p = text.c_str();
  // The whole value must be used up: "50%" stops strtod at "%" and passes, while "50px" or an
  // empty value does not.
  if (single) {
    char* end = nullptr;
    const double value = std::strtod(p, &end);
    return end != p && std::isfinite(value) && (*end == '\0' || std::strcmp(end, "%") == 0);
  }
  while (*p != '\0') {
    // Only a digit, "-" or "." starts a number; the rest is skipped. "M10-5" gives 10, then -5,
    // since strtod stops at the second sign. A lone "-" converts nothing and fails, which also
    // keeps the loop from standing still.
    if (std::isdigit(static_cast<unsigned char>(*p)) == 0 && *p != '-' && *p != '.') {
      ++p;
      continue;
    }
    char* end = nullptr;
    const double value = std::strtod(p, &end);
    if (end == p || !std::isfinite(value)) return false;
    p = end;
  }
  return true;
}

struct State {
  SvgReading reading;
  // Points into `reading`, or is null when text is to be dropped.
  std::string* collecting = nullptr;
  int depth = 0;
};

void start_element(void* data, const XML_Char* name, const XML_Char** attributes) {
  State& state = *static_cast<State*>(data);
  if (state.depth++ == 0 && std::strcmp(name, "svg") != 0) state.reading.problem = "the root is " + std::string(name);
  const bool curve = std::strcmp(name, "path") == 0;
  bool curve_class = false;
  for (int i = 0; attributes[i] != nullptr; i += 2) {
    const char* key = attributes[i];
    const std::string value = attributes[i + 1];
    const bool single = one_of(key, kNumbers, std::size(kNumbers));
    if ((single || one_of(key, kNumberLists, std::size(kNumberLists))) && !finite_numbers(value, single) &&
        state.reading.problem.empty()) {
      state.reading.problem = std::string(name) + " " + key + "=\"" + value.substr(0, 200) + "\"";
    }
    if (curve && std::strcmp(key, "class") == 0 && value == "curve") curve_class = true;
    if (curve && std::strcmp(key, "data-file") == 0) state.reading.data_files.push_back(value);
  }
  if (curve_class) ++state.reading.curves;
  // Cleared before texts can grow, as growth may move the strings it points to. A child element
  // therefore ends its parent's text: what follows the child is not collected.
  state.collecting = nullptr;
  if (std::strcmp(name, "title") == 0) state.collecting = &state.reading.title;
  if (std::strcmp(name, "text") == 0) {
    state.reading.texts.emplace_back();
    state.collecting = &state.reading.texts.back();
  }
}

void end_element(void* data, const XML_Char*) {
  State& state = *static_cast<State*>(data);
  --state.depth;
  state.collecting = nullptr;
}

void character_data(void* data, const XML_Char* text, int length) {
  State& state = *static_cast<State*>(data);
  // Appended, because expat may deliver one run of text in several calls.
  if (state.collecting != nullptr) state.collecting->append(text, static_cast<std::size_t>(length));
}

}  // namespace

SvgReading read_svg(const std::string& svg) {
  State state;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(parser, start_element, end_element);
  XML_SetCharacterDataHandler(parser, character_data);
  if (XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), 1) == XML_STATUS_ERROR) {
    state.reading.problem = "not well-formed XML: " + std::string(XML_ErrorString(XML_GetErrorCode(parser))) +
                            " at line " + std::to_string(XML_GetCurrentLineNumber(parser));
  }
  XML_ParserFree(parser);
  // Comes last so that it replaces expat's own error for a document without elements.
  if (svg.empty()) state.reading.problem = "empty document";
  return state.reading;
}

}  // namespace quor
