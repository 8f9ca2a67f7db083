#include <gtest/gtest.h>

#include "console.h"

namespace {

// Virtual-key codes as the console reports them.
enum : unsigned {
  kShift = 0x10, kControl = 0x11, kMenu = 0x12, kCapital = 0x14, kPrior = 0x21, kNext = 0x22, kEnd = 0x23,
  kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kInsert = 0x2d, kDelete = 0x2e,
  kKeyA = 0x41, kF1 = 0x70, kF5 = 0x74, kF10 = 0x79, kF11 = 0x7a, kF12 = 0x7b, kReturn = 0x0d, kBack = 0x08,
  kEscape = 0x1b, kNumLock = 0x90, kLeftWindows = 0x5b,
};

ConsoleKeyEvent down(unsigned vk, unsigned char character = 0, bool enhanced = false) {
  ConsoleKeyEvent event;
  event.key_down = true;
  event.virtual_key = vk;
  event.character = character;
  event.enhanced = enhanced;
  return event;
}

ConsoleKeyEvent up(unsigned vk, unsigned char character = 0) {
  ConsoleKeyEvent event = down(vk, character);
  event.key_down = false;
  return event;
}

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
