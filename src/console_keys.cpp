// The decision from one Windows console key event to the code a console
// key read gives. It is plain data in and out, so it is compiled and tested
// on every platform.
#include "console.h"

namespace {

constexpr int kExtendedKey = 224;
constexpr int kFunctionKey = 0;

// Virtual-key codes of the keys that have an extended code.
constexpr unsigned kVkPageUp = 0x21;  // then Page Down, End, Home, the arrows
constexpr unsigned kVkDown = 0x28;
constexpr unsigned kVkInsert = 0x2d;
constexpr unsigned kVkDelete = 0x2e;
constexpr unsigned kVkF1 = 0x70;
constexpr unsigned kVkF10 = 0x79;
constexpr unsigned kVkF11 = 0x7a;
constexpr unsigned kVkF12 = 0x7b;

bool is_navigation_key(unsigned vk) {
  return (vk >= kVkPageUp && vk <= kVkDown) || vk == kVkInsert || vk == kVkDelete;
}

}  // namespace

int console_key_code(const ConsoleKeyEvent& event) {
  if (!event.key_down) return kSkippedKey;
  if (event.character != 0) return event.character;
  if (event.virtual_key >= kVkF1 && event.virtual_key <= kVkF10) return kFunctionKey;
  if (event.virtual_key == kVkF11 || event.virtual_key == kVkF12) return kExtendedKey;
  // The grey keys give 224; the same keys on the keypad, Num Lock off, 0.
  if (is_navigation_key(event.virtual_key)) return event.enhanced ? kExtendedKey : kFunctionKey;
  // Shift, Ctrl, Alt, Caps Lock and the like, pressed alone.
  return kSkippedKey;
}
