// Browser keys to the virtual-key codes the desktop hosts deliver.
#include <cstring>

#include "platform/web/page_host.h"
#include "shell/keys.h"

namespace {

struct NamedKey {
  const char* code;
  uint32_t key;
};

// Keys by their place on the keyboard (KeyboardEvent.code).
constexpr NamedKey kPlaces[] = {
    {"Enter", KEY_RETURN},          {"NumpadEnter", KEY_RETURN}, {"Backspace", KEY_BACKSPACE},
    {"Escape", KEY_ESCAPE},         {"Space", KEY_SPACE},        {"ArrowLeft", KEY_LEFT},
    {"ArrowUp", KEY_UP},            {"ArrowRight", KEY_RIGHT},   {"ArrowDown", KEY_DOWN},
    {"NumpadAdd", KEY_ADD},         {"NumpadSubtract", KEY_SUBTRACT},
    {"Equal", KEY_OEM_PLUS},        {"Minus", KEY_OEM_MINUS},
    {"PageUp", KEY_PAGE_UP},        {"PageDown", KEY_PAGE_DOWN},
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
    if (c >= 'a' && c <= 'z') return uint32_t('A' + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return uint32_t(c);
  }
  int n = Suffixed(code, "Key", 'A', 'Z');
  if (n >= 0) return uint32_t('A' + n);
  n = Suffixed(code, "Digit", '0', '9');
  if (n >= 0) return uint32_t('0' + n);
  // Keypad digits have codes of their own, so name entry takes none of them.
  n = Suffixed(code, "Numpad", '0', '9');
  if (n >= 0) return uint32_t(KEY_PAD_0 + n);
  if (const int f = FunctionKey(code)) return uint32_t(KEY_F1 + (f - 1));
  for (const NamedKey& place : kPlaces) {
    if (std::strcmp(code, place.code) == 0) return place.key;
  }
  return 0;
}
