// Browser keys to the virtual-key codes the desktop hosts deliver.
#include <cstring>

#include "platform/web/page_host.h"

namespace {

struct NamedKey {
  const char* code;
  uint32_t key;
};

// Keys by their place on the keyboard (KeyboardEvent.code).
constexpr NamedKey kPlaces[] = {
    {"Enter", 13},      {"NumpadEnter", 13}, {"Backspace", 8},     {"Escape", 27},    {"Space", 32},
    {"ArrowLeft", 37},  {"ArrowUp", 38},     {"ArrowRight", 39},   {"ArrowDown", 40}, {"NumpadAdd", 107},
    {"NumpadSubtract", 109}, {"Equal", 187}, {"Minus", 189},
};

// "Prefix" followed by one character of `first`..`last`: its offset, else -1.
int Suffixed(const char* code, const char* prefix, char first, char last) {
  const size_t n = std::strlen(prefix);
  if (std::strncmp(code, prefix, n) != 0 || code[n] == '\0' || code[n + 1] != '\0') return -1;
  const char c = code[n];
  return c >= first && c <= last ? c - first : -1;
}

// "F1".."F12": 1..12, else 0.
int FunctionKey(const char* code) {
  if (code[0] != 'F') return 0;
  int n = 0;
  for (const char* p = code + 1; *p; ++p) {
    if (*p < '0' || *p > '9' || n > 12) return 0;
    n = n * 10 + (*p - '0');
  }
  return n >= 1 && n <= 12 ? n : 0;
}

}  // namespace

uint32_t VirtualKeyOfBrowserKey(const char* code, const char* key) {
  if (!code) code = "";
  // A letter as the layout has it, whatever the shift state.
  if (key && key[0] != '\0' && key[1] == '\0') {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return uint32_t(65 + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return uint32_t(65 + (c - 'A'));
  }
  int n = Suffixed(code, "Key", 'A', 'Z');
  if (n >= 0) return uint32_t(65 + n);
  n = Suffixed(code, "Digit", '0', '9');
  if (n >= 0) return uint32_t(48 + n);
  // Keypad digits have codes of their own, so name entry takes none of them.
  n = Suffixed(code, "Numpad", '0', '9');
  if (n >= 0) return uint32_t(96 + n);
  if (const int f = FunctionKey(code)) return uint32_t(111 + f);
  for (const NamedKey& place : kPlaces) {
    if (std::strcmp(code, place.code) == 0) return place.key;
  }
  return 0;
}
