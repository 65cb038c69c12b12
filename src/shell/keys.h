#pragma once
// The game's key codes: the desktop's virtual-key numbering. Every host maps
// its keyboard to these, the game reads them and the recordings store them
// as numbers. Letters and the digit row are their own upper-case characters
// ('A', '0'); every other key has a name here.

#include <cstdint>

inline constexpr uint32_t KEY_BACKSPACE = 8;
inline constexpr uint32_t KEY_RETURN = 13;
inline constexpr uint32_t KEY_ESCAPE = 27;
inline constexpr uint32_t KEY_SPACE = 32;
inline constexpr uint32_t KEY_PAGE_UP = 33;
inline constexpr uint32_t KEY_PAGE_DOWN = 34;
inline constexpr uint32_t KEY_LEFT = 37;
inline constexpr uint32_t KEY_UP = 38;
inline constexpr uint32_t KEY_RIGHT = 39;
inline constexpr uint32_t KEY_DOWN = 40;
// Keypad digits n: KEY_PAD_0 + n.
inline constexpr uint32_t KEY_PAD_0 = 96;
inline constexpr uint32_t KEY_PAD_9 = 105;
inline constexpr uint32_t KEY_ADD = 107;       // keypad plus
inline constexpr uint32_t KEY_SUBTRACT = 109;  // keypad minus
inline constexpr uint32_t KEY_F1 = 112;
inline constexpr uint32_t KEY_F2 = 113;
inline constexpr uint32_t KEY_F3 = 114;
inline constexpr uint32_t KEY_F4 = 115;
inline constexpr uint32_t KEY_F5 = 116;
inline constexpr uint32_t KEY_F6 = 117;
inline constexpr uint32_t KEY_F7 = 118;
inline constexpr uint32_t KEY_F8 = 119;
inline constexpr uint32_t KEY_F9 = 120;
inline constexpr uint32_t KEY_F10 = 121;
inline constexpr uint32_t KEY_F11 = 122;
inline constexpr uint32_t KEY_F12 = 123;
inline constexpr uint32_t KEY_OEM_PLUS = 187;   // the '=' key, '+' shifted
inline constexpr uint32_t KEY_OEM_MINUS = 189;  // the '-' key of the main block

// No key: the window's close, handed to the game like a key where it is to
// save the hero first (save_on_close), so that a recording holds it too.
inline constexpr uint32_t KEY_CLOSE_REQUEST = 1u << 18;

// The digit row, '0'..'9'.
inline constexpr bool IsDigitKey(uint32_t key) { return key >= '0' && key <= '9'; }
// The letters, 'A'..'Z' (there is no lower-case key).
inline constexpr bool IsLetterKey(uint32_t key) { return key >= 'A' && key <= 'Z'; }
