/*
 * Key input is turned into the single integer code of a key press, and the tables here pin that
 * translation at three points: console key events, the byte sequences a terminal sends, and a
 * queued line feed. The rows are literal data passed straight to the functions under test, so no
 * console or terminal is needed. Keys without a character are expected as 224 or 0, and events
 * that are no key press as kSkippedKey.
 */
#include <string>

#include <gtest/gtest.h>

#include "console/console_keys.h"

namespace quor {

namespace {

// Virtual-key codes as the console reports them.
enum : unsigned {
  // These number keys, not characters: kKeyA serves for both "a" and "A", and the rows tell the
  // two apart by the character alone.
  kShift = 0x10, kControl = 0x11, kMenu = 0x12, kCapital = 0x14, kPrior = 0x21, kNext = 0x22, kEnd = 0x23,
  kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kInsert = 0x2d, kDelete = 0x2e,
  kKeyA = 0x41, kF1 = 0x70, kF5 = 0x74, kF10 = 0x79, kF11 = 0x7a, kF12 = 0x7b, kReturn = 0x0d, kBack = 0x08,
  kEscape = 0x1b, kNumLock = 0x90, kLeftWindows = 0x5b,
};

// The defaults describe a key that gives no character and is not enhanced. So down(kUp) is the
// keypad's Up, expected as 0, and only the third argument makes it the grey Up, expected as 224.
ConsoleKeyEvent down(unsigned vk, unsigned char character = 0, bool enhanced = false) {
  ConsoleKeyEvent event;
  event.key_down = true;
  event.virtual_key = vk;
  event.character = character;
  event.enhanced = enhanced;
  return event;
}

// Only the key_down flag differs from a press. The release of "a" still carries its character, so
// that row shows that the flag alone gets it skipped.
ConsoleKeyEvent up(unsigned vk, unsigned char character = 0) {
  ConsoleKeyEvent event = down(vk, character);
  event.key_down = false;
  return event;
}

// The character is an unsigned char so that 0xe9 is expected as 233 and 0xff as 255; read as
// signed bytes they would be -23 and -1.
TEST(ConsoleKeyCode, TableOfEvents) {
  const struct {
    const char* what;
    ConsoleKeyEvent event;
    int code;
  } cases[] = {
      {"Enter", down(kReturn, '\r'), 13},
      {"a", down(kKeyA, 'a'), 97},
      {"A with Shift", down(kKeyA, 'A'), 65},
      {"Ctrl+C", down(0x43, 3), 3},
      {"Backspace", down(kBack, 8), 8},
      {"Esc", down(kEscape, 27), 27},
      {"e acute in the code page", down(0xde, 0xe9), 233},
      {"byte 255", down(0xde, 0xff), 255},
      {"F1", down(kF1), 0},
      {"F5", down(kF5), 0},
      {"F10", down(kF10), 0},
      {"F11", down(kF11), 224},
      {"F12", down(kF12), 224},
      {"grey Up", down(kUp, 0, true), 224},
      {"grey Left", down(kLeft, 0, true), 224},
      {"grey Right", down(kRight, 0, true), 224},
      {"grey Down", down(kDown, 0, true), 224},
      {"grey Home", down(kHome, 0, true), 224},
      {"grey End", down(kEnd, 0, true), 224},
      {"grey Page Up", down(kPrior, 0, true), 224},
      {"grey Page Down", down(kNext, 0, true), 224},
      {"grey Insert", down(kInsert, 0, true), 224},
      {"grey Delete", down(kDelete, 0, true), 224},
      {"keypad Up, Num Lock off", down(kUp), 0},
      {"keypad Home, Num Lock off", down(kHome), 0},
      {"keypad Delete, Num Lock off", down(kDelete), 0},
      {"keypad Insert, Num Lock off", down(kInsert), 0},
      {"Shift alone", down(kShift), kSkippedKey},
      {"Ctrl alone", down(kControl), kSkippedKey},
      {"Alt alone", down(kMenu), kSkippedKey},
      {"Caps Lock alone", down(kCapital), kSkippedKey},
      {"Num Lock alone", down(kNumLock), kSkippedKey},
      {"Windows key alone", down(kLeftWindows, 0, true), kSkippedKey},
      {"release of a", up(kKeyA, 'a'), kSkippedKey},
      {"release of Up", up(kUp), kSkippedKey},
      {"release of F1", up(kF1), kSkippedKey},
  };
  for (const auto& c : cases) EXPECT_EQ(c.code, console_key_code(c.event)) << c.what;
}

}  // namespace

// The terminal's bytes for one key press, decoded as the key read does;
// the end of the bytes stands for a pause. `consumed` shows that a key's
// whole sequence is taken and nothing of the next key.
TEST(TerminalKeyCode, TableOfByteSequences) {
  const int kErase = 0x7f;
  const struct {
    const char* name;
    // The Alt row splits its literal in two because a hexadecimal escape takes every hex digit
    // after it, and the "a" would join the 1b.
    std::string bytes;
    // A two-byte character folds to one code: c3 a9 gives 3 * 64 + 41 = 233. The euro sign, 8364,
    // does not fit in 255 and becomes "?".
    int code;
    // Up gives 224 with or without a letter after it; the count of 3 in both rows shows that the
    // letter is left unread. The byte c1 can start no valid UTF-8 character, so it counts as one
    // byte by itself.
    std::size_t consumed;
  } cases[] = {
      {"nothing", "", -1, 0},
      {"Enter", "\r", 13, 1},
      {"a letter, then the next key", "ab", 97, 1},
      {"Ctrl+C", "\x03", 3, 1},
      {"the erase character is Backspace", "\x7f", 8, 1},
      {"Ctrl+H is Backspace too", "\x08", 8, 1},
      {"Esc alone", "\x1b", 27, 1},
      {"Up", "\x1b[A", 224, 3},
      {"Up, then a letter", "\x1b[Ax", 224, 3},
      {"Left in application mode", "\x1bOD", 224, 3},
      {"Home as a tilde key", "\x1b[1~", 224, 4},
      {"rxvt's End", "\x1b[8~", 224, 4},
      {"Page Down", "\x1b[6~", 224, 4},
      {"F1", "\x1bOP", 0, 3},
      {"F1 on the Linux console", "\x1b[[A", 0, 4},
      {"F5", "\x1b[15~", 0, 5},
      {"F11", "\x1b[23~", 224, 5},
      {"Ctrl+Right", "\x1b[1;5C", 224, 6},
      {"Ctrl+F5", "\x1b[15;5~", 0, 7},
      {"Shift+Tab", "\x1b[Z", 0, 3},
      {"an unknown sequence", "\x1b[99;99y", 0, 8},
      {"a sequence cut short", "\x1b[1;5", 0, 5},
      {"keypad Enter in application mode", "\x1bOM", 13, 3},
      {"keypad 7 in application mode", "\x1bOw", '7', 3},
      {"Alt and a letter", "\x1b" "a", 97, 2},
      {"Alt and Up", "\x1b\x1b[A", 224, 4},
      {"e acute", "\xc3\xa9", 233, 2},
      {"a lead byte alone is its own code", "\xc3", 0xc3, 1},
      {"a character beyond 255", "\xe2\x82\xac", '?', 3},
      {"a character cut short", "\xe2\x82", '?', 2},
      {"a lead byte before a plain byte", "\xc3x", '?', 2},
      {"an overlong form", "\xc1\x81", 0xc1, 1},
      {"an emoji", "\xf0\x9f\x98\x80", '?', 4},
  };
  for (const auto& c : cases) {
    const DecodedKey key = decode_terminal_key(c.bytes, kErase);
    EXPECT_EQ(c.code, key.code) << c.name;
    EXPECT_EQ(c.consumed, key.consumed) << c.name;
  }
}

// No byte equals -1, so 0x7f keeps its own code 127, while 0x08 is Backspace whatever the erase
// character is.
TEST(TerminalKeyCode, NoEraseCharacter) {
  EXPECT_EQ(0x7f, decode_terminal_key("\x7f", -1).code);
  EXPECT_EQ(8, decode_terminal_key("\x08", -1).code);
}

// Only a line feed with the flag set changes, to a carriage return; the other rows come back as
// they went in.
TEST(TerminalKeyCode, QueuedLineFeedIsEnterOnlyWhenEnterWasTranslated) {
  const struct {
    int byte;
    bool translated;
    int key_byte;
  } cases[] = {
      {'\n', true, '\r'}, {'\n', false, '\n'}, {'\r', true, '\r'}, {'\r', false, '\r'}, {'a', true, 'a'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.key_byte, queued_key_byte(c.byte, c.translated)) << c.byte << " " << c.translated;
  }
}

}  // namespace quor
