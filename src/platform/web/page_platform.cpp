// The page's side of the platform seam, and what the page asks of the
// game's rules.
#include <emscripten/emscripten.h>

#include <cstring>

#include "platform/web/page_host.h"
#include "rules/character.h"
#include "rules/character_file.h"
#include "shell/platform.h"

// A browser gives a page no thread priorities.
void RaiseThreadPriority() {}

std::unique_ptr<IWindowHost> CreateWindowHost() { return std::make_unique<CWebHost>(); }

std::unique_ptr<ISoundBackend> CreateSoundBackend() { return std::make_unique<CWebAudioBackend>(); }

std::unique_ptr<IClock> CreateRealClock() { return std::make_unique<CRealClock>(); }

extern "C" {

// No more of a character file than this is ever read: the page imports no
// larger file.
EMSCRIPTEN_KEEPALIVE int mirk_web_character_file_limit() { return int(kMaxCharacterFileBytes); }

// The name a character file holds, into `name` (20 bytes), when the game
// would read the file; 0 when it would refuse it. The page imports a file
// under this name.
EMSCRIPTEN_KEEPALIVE int mirk_web_character_name(const uint8_t* data, int size, char* name) {
  if (!data || size <= 0 || !name) return 0;
  CCharacter character;
  // A name the reader takes is one the game can store.
  if (!DecodeCharacterFile(character, data, size_t(size))) return 0;
  std::strncpy(name, character.name, kMaxStoredNameLength + 1);
  name[kMaxStoredNameLength] = '\0';
  return int(std::strlen(name));
}

}  // extern "C"
