#pragma once
// Shared by the platform halves of the file seam.

#include <string>

namespace files {

// Eight letters and digits, different at every call in every process: the
// unique part of temporary names.
std::string UniqueTag();

// Makes one folder, owner-only when asked; false when anything is there
// already or it cannot be made.
bool CreateFolder(const std::string& path, bool ownerOnly);
// Removes a folder only when it is empty.
bool RemoveEmptyFolder(const std::string& path);

}  // namespace files
