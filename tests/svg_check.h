// quor-plot's SVG read by expat, a strict XML parser independent of the
// program: whether the document is well-formed, whether every coordinate
// is a finite number, and the texts it carries.
#ifndef QUOR_TESTS_SVG_CHECK_H_
#define QUOR_TESTS_SVG_CHECK_H_

#include <string>
#include <vector>

namespace quor {

struct SvgReading {
  std::string problem;  // empty when well-formed with finite coordinates
  std::string title;    // the <title> element's text
  std::vector<std::string> texts;       // every <text> element's text
  std::vector<std::string> data_files;  // every curve's data-file
  int curves = 0;
};

SvgReading read_svg(const std::string& svg);

}  // namespace quor

#endif  // QUOR_TESTS_SVG_CHECK_H_
