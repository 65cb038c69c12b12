/*
 * Runs the map tool on the standard streams and returns its status.
 */
#include <iostream>

#include "files/files.h"
#include "level_map.h"

int main(int argc, char** argv) {
  files::TreatFileSizeLimitAsFullDisk();
  return RunMapTool(argc, argv, std::cout, std::cerr);
}
