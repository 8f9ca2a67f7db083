// Answers, read as scanf's "%d", "%lf" and "%s" read them. Each skips white
// space first and leaves the first character that cannot continue the
// answer unread. On failure the field keeps its value. A sign or point
// taken before a failure is lost. Memory stays bounded whatever the length
// of an answer.
#ifndef QUOR_CONSOLE_INPUT_READER_H_
#define QUOR_CONSOLE_INPUT_READER_H_

#include <cstddef>
#include <cstdio>
#include <string>

namespace quor {

bool read_number(std::FILE* in, int& value);
bool read_number(std::FILE* in, double& value);
// Of a token longer than `longest` bytes only the first `longest` + 1 are
// kept, enough to tell that it was longer; the rest is read and dropped.
bool read_token(std::FILE* in, std::string& token, std::size_t longest);

}  // namespace quor

#endif  // QUOR_CONSOLE_INPUT_READER_H_
