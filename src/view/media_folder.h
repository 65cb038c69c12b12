#pragma once
// The game names its media the way its catalogue does ("MEDIA/IMAGES/...");
// the media folder says where that MEDIA folder lies on this machine: beside
// the program, or in the installed data folder. Tests and tools run in a game
// folder and keep the plain relative name.

#include <string>

inline constexpr const char* kMediaFolder = "MEDIA";

// `catalogueName` ("MEDIA/...") with its MEDIA part replaced by `mediaFolder`;
// a name outside MEDIA is returned as it is.
std::string MediaFile(const std::string& mediaFolder, const std::string& catalogueName);
