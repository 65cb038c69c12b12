// Browser keys reach the game as the desktop hosts' virtual-key codes.
#include <gtest/gtest.h>

#include "platform/web/page_host.h"

namespace {

TEST(WebKeys, LettersFollowTheLayoutWhateverTheShift) {
  EXPECT_EQ(VirtualKeyOfBrowserKey("KeyA", "a"), 65u);
  EXPECT_EQ(VirtualKeyOfBrowserKey("KeyA", "A"), 65u);
  EXPECT_EQ(VirtualKeyOfBrowserKey("KeyZ", "z"), 90u);
  // A French layout's A sits where others have Q.
  EXPECT_EQ(VirtualKeyOfBrowserKey("KeyQ", "a"), 65u);
  // A letter key giving another character (a dead key, AltGr) keeps its place.
  EXPECT_EQ(VirtualKeyOfBrowserKey("KeyE", "Dead"), 69u);
  EXPECT_EQ(VirtualKeyOfBrowserKey("KeyQ", "@"), 81u);
}

TEST(WebKeys, DigitsOfTheRowAndOfTheKeypadDiffer) {
  EXPECT_EQ(VirtualKeyOfBrowserKey("Digit0", "0"), 48u);
  EXPECT_EQ(VirtualKeyOfBrowserKey("Digit9", "("), 57u);
  EXPECT_EQ(VirtualKeyOfBrowserKey("Numpad0", "0"), 96u);
  EXPECT_EQ(VirtualKeyOfBrowserKey("Numpad9", "9"), 105u);
}

TEST(WebKeys, TheNamedKeysOfTheDesktop) {
  const struct {
    const char* code;
    uint32_t key;
  } named[] = {{"Enter", 13},      {"NumpadEnter", 13}, {"Backspace", 8},   {"Escape", 27},
               {"Space", 32},      {"ArrowLeft", 37},   {"ArrowUp", 38},    {"ArrowRight", 39},
               {"ArrowDown", 40},  {"F1", 112},         {"F4", 115},        {"F12", 123},
               {"NumpadAdd", 107}, {"NumpadSubtract", 109}, {"Equal", 187}, {"Minus", 189}, {"PageUp", 33}, {"PageDown", 34}};
  for (const auto& k : named) EXPECT_EQ(VirtualKeyOfBrowserKey(k.code, ""), k.key) << k.code;
}

TEST(WebKeys, KeysTheGameHasNoUseForGiveNothing) {
  for (const char* code : {"Tab", "ShiftLeft", "ControlLeft", "F13", "F0", "F", "Key", "KeyAB", "Digit10", "Numpad",
                           "NumpadMultiply", "Backquote", ""}) {
    EXPECT_EQ(VirtualKeyOfBrowserKey(code, ""), 0u) << code;
  }
  EXPECT_EQ(VirtualKeyOfBrowserKey(nullptr, nullptr), 0u);
}

}  // namespace
