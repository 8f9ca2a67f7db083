// The dialogue's literals, for building expected transcripts.
#ifndef QUOR_TESTS_TRANSCRIPT_H_
#define QUOR_TESTS_TRANSCRIPT_H_

#include <string>

namespace quor {

// Builds the exact text a run of the dialogue should print, so that a test can compare whole
// transcripts. The question set, the two periods and the closing vary by run; the banner and
// prompts are fixed. Both run builders start from questions_and_periods and then branch into the
// error text or the file question and closing. The spacing and line feeds in each literal are part
// of the expected value.
inline const std::string kBanner =
    "\n\n quor, ver 1.0,  Aug 3, 2002 \n"
    "\n by the quor developers, quor@example.org "
    "\n\n This program calculates an elastic design spectrum. "
    "\n Reference: Varnik, Dynamics of Structures \n"
    "\n Select units "
    "\n 1= English  2= metric \n";

inline const std::string kEnglishQuestions =
    "\n\n Enter the peak ground acceleration (G) \n"
    "\n\n Enter the peak ground velocity (in/sec) \n"
    "\n\n Enter the peak ground displacement (in) \n"
    "\n\n Enter the damping ratio \n";

// Displacement is asked in mm but velocity in m/sec, so 900 here means 0.9 m when the periods are
// worked out.
inline const std::string kMetricQuestions =
    "\n\n Enter the peak ground acceleration (m/sec^2) \n"
    "\n\n Enter the peak ground velocity (m/sec) \n"
    "\n\n Enter the peak ground displacement (mm) \n"
    "\n\n Enter the damping ratio \n";

// Both periods go in verbatim, so the caller passes them already padded, such as "   0.781" and "
// 4.712".
inline std::string crossover(const std::string& t1, const std::string& t2) {
  return "\n\n Cross-over period 1 = " + t1 + " sec  " + "\n Cross-over period 2 = " + t2 + " sec\n";
}

inline const std::string kFileQuestion = "\n\n Enter the output filename. \n";
inline const std::string kInputError = "\n Input error. \n";
inline const std::string kPressAnyKey = "\n Press any key to exit. \n";

inline const std::string kColumns =
    "\n Please call the output file into your own graphics program. \n"
    "\n The output file has four columns. \n"
    "\n period   ground     median    1 sigma "
    "\n          velocity   velocity  velocity ";
// The closing ends with the key prompt, so accepted_run must not add it again. kColumns and
// kPressAnyKey have to stay defined above, since they are initialized in that order.
inline const std::string kEnglishClosing =
    kColumns + "\n  (sec)   (in/sec)   (in/sec)   (in/sec) \n" + kPressAnyKey;
inline const std::string kMetricClosing = kColumns + "\n  (sec)   (m/sec)   (m/sec)   (m/sec) \n" + kPressAnyKey;

// Everything up to the input check's verdict.
inline std::string questions_and_periods(const std::string& questions, const std::string& t1,
                                         const std::string& t2) {
  return kBanner + questions + crossover(t1, t2);
}

// The whole transcript of a run that the input check rejects.
inline std::string rejected_run(const std::string& questions, const std::string& t1, const std::string& t2) {
  return questions_and_periods(questions, t1, t2) + kInputError + kPressAnyKey;
}

// The whole transcript of a run that writes its file.
inline std::string accepted_run(const std::string& questions, const std::string& t1, const std::string& t2,
                                const std::string& closing) {
  return questions_and_periods(questions, t1, t2) + kFileQuestion + closing;
}

// With no terminal the final key read fails: -1, so the status is 255.
constexpr int kNoConsoleStatus = 255;

}  // namespace quor

#endif  // QUOR_TESTS_TRANSCRIPT_H_
