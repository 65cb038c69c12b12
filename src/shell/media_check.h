#pragma once
// What is wrong with a picture or a sound file, in the game's own words, so
// that the player reads one plain line instead of a decoder's complaint (or
// nothing at all). Any thread; the file is read through the file seam.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The report words, written here alone. A file or folder the game cannot
// start without, for the error box: Missing or incorrect <kind>: "<name>"
// and then `remedy`.
std::string MissingOrIncorrect(const char* kind, const std::string& name, const std::string& remedy);
// A media file the game cannot start without (the title picture, a font).
std::string MissingMediaFileText(const std::string& path);
// The media folder `name`, found in none of the places `looked` (no places:
// beside the program).
std::string MissingMediaFolderText(const std::string& name, const std::vector<std::string>& looked);
// A media file the game goes on without, one line for standard error.
std::string MediaProblemText(const std::string& path, const std::string& problem);

// "" when the picture can be shown; else "missing", "not a regular file",
// "damaged (...)" and the like.
std::string PictureFileProblem(const std::string& path);

// "" when the sound is whole; else "missing", "damaged (...)", "cut short".
// Checks the file's structure (a WAV's chunks, an MP3's frames) without
// decoding it: a truncated sound that a decoder would play in part is found.
std::string SoundFileProblem(const std::string& path);
// The same check on bytes already read.
std::string SoundBytesProblem(const uint8_t* data, size_t size);

// One MPEG audio layer III frame, from its four header bytes.
struct Mp3Frame {
  int rate = 0;      // samples a second
  int channels = 0;  // 1 or 2
  int bitrate = 0;   // bits a second
  size_t bytes = 0;  // the whole frame, its padding byte included
  int padding = 0;   // 1 when the frame has the padding byte
};
// False when the four bytes at `header` are not such a frame's header.
bool ReadMp3Frame(const uint8_t* header, Mp3Frame& out);
// Where an MP3 file's frames begin: after its ID3v2 tag, if it has one
// (past `size` when the tag runs past the end).
size_t Mp3AudioStart(const uint8_t* data, size_t size);
