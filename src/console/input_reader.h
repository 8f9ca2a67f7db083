// Answers, read as scanf's "%d", "%lf" and "%s" read them. Each skips white
// space first and leaves the first character that cannot continue the
// answer unread. On failure the field keeps its value. A sign or point
// taken before a failure is lost.
#ifndef QUOR_CONSOLE_INPUT_READER_H_
#define QUOR_CONSOLE_INPUT_READER_H_

#include <cstdio>
#include <string>

bool read_number(std::FILE* in, int& value);
bool read_number(std::FILE* in, double& value);
bool read_token(std::FILE* in, std::string& token);

#endif  // QUOR_CONSOLE_INPUT_READER_H_
