#pragma once
// Shared by the platform halves of the file seam.

#include <string>

namespace files {

// Eight letters and digits, different at every call in every process: the
// unique part of temporary names.
std::string UniqueTag();

}  // namespace files
