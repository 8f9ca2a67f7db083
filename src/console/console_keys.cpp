// The decisions from key events and terminal bytes to the codes a console
// key read gives: a character's code, 224 for the grey navigation keys and
// F11/F12, 0 for the other function keys.
#include "console/console_keys.h"

namespace quor {

namespace {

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

constexpr int kEsc = 27;
constexpr int kBackspace = 8;
constexpr int kUnknownKey = kFunctionKey;
// A character the console's code page lacks.
constexpr int kUnmappableCharacter = '?';
constexpr int kHighestCharacterCode = 255;

using Following = std::function<int()>;

bool is_final_byte(int b) { return b >= 0x40 && b <= 0x7e; }

// "~" sequences: the parameter names the key.
int tilde_key_code(int key) {
  switch (key) {
    // Home, Insert, Delete, End, Page Up, Page Down, and rxvt's Home, End
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
    case 23: case 24:  // F11, F12
      return kExtendedKey;
    default:  // F1 to F10 and their shifted forms
      return kFunctionKey;
  }
}

int final_byte_code(int final_byte) {
  switch (final_byte) {
    case 'A': case 'B': case 'C': case 'D':  // arrows
    case 'H': case 'F':                      // Home, End
      return kExtendedKey;
    default:  // F1 to F4 (P to S), Shift+Tab (Z) and whatever is unknown
      return kFunctionKey;
  }
}

// After "ESC [": parameters, intermediates and one final byte. The Linux
// console's F1 to F5 are "ESC [ [" and one letter.
int csi_key_code(const Following& following) {
  int b = following();
  if (b == '[') {
    following();  // the letter that names the key
    return kFunctionKey;
  }
  int first_parameter = 0;
  bool in_first_parameter = true;
  for (; b >= 0 && !is_final_byte(b); b = following()) {
    if (b >= '0' && b <= '9' && in_first_parameter && first_parameter < 1000) {
      first_parameter = first_parameter * 10 + (b - '0');
    } else {
      in_first_parameter = false;
    }
  }
  if (b < 0) return kUnknownKey;
  return b == '~' ? tilde_key_code(first_parameter) : final_byte_code(b);
}

// After "ESC O": optional modifier digits, then the key's letter. The
// keypad's application keys stand for the characters they carry.
int ss3_key_code(const Following& following) {
  int b = following();
  while ((b >= '0' && b <= '9') || b == ';') b = following();
  if (b < 0) return kUnknownKey;
  if (b == 'M') return '\r';
  static const char kKeypad[] = "*+,-./0123456789";  // "ESC O j" to "ESC O y"
  if (b >= 'j' && b <= 'y') return kKeypad[b - 'j'];
  return final_byte_code(b);
}

int escaped_key_code(int erase, const Following& following) {
  const int b = following();
  if (b < 0) return kEsc;
  if (b == '[') return csi_key_code(following);
  if (b == 'O') return ss3_key_code(following);
  // Alt held: the key's own bytes follow, perhaps another sequence.
  return terminal_key_code(b, erase, following);
}

// The rest of a UTF-8 character whose first byte is `lead`. A lead byte
// that nothing follows is taken as a one-byte character of its own code.
int utf8_key_code(int lead, const Following& following) {
  const int length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
  int code = lead & (0x7f >> length);
  const int lowest[] = {0, 0, 0x80, 0x800, 0x10000};
  for (int i = 1; i < length; ++i) {
    const int b = following();
    if (b < 0) return i == 1 ? lead : kUnmappableCharacter;
    if ((b & 0xc0) != 0x80) return kUnmappableCharacter;
    code = (code << 6) | (b & 0x3f);
  }
  if (code < lowest[length] || code > kHighestCharacterCode) return kUnmappableCharacter;
  return code;
}

bool is_utf8_lead(int b) { return b >= 0xc2 && b <= 0xf4; }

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

int terminal_key_code(int first, int erase, const Following& following) {
  if (first == kEsc) return escaped_key_code(erase, following);
  if (is_utf8_lead(first)) return utf8_key_code(first, following);
  // The erase key is Backspace, whose code is 8 whatever byte it sends.
  if (first == erase) return kBackspace;
  return first;
}

int queued_key_byte(int byte, bool enter_became_line_feed) {
  return byte == '\n' && enter_became_line_feed ? '\r' : byte;
}

DecodedKey decode_terminal_key(std::string_view bytes, int erase) {
  DecodedKey key;
  if (bytes.empty()) return key;
  key.consumed = 1;
  const Following following = [&]() {
    return key.consumed < bytes.size() ? static_cast<unsigned char>(bytes[key.consumed++]) : -1;
  };
  key.code = terminal_key_code(static_cast<unsigned char>(bytes[0]), erase, following);
  return key;
}

}  // namespace quor
