#include <iostream>

#include "level_map.h"

int main(int argc, char** argv) { return RunMapTool(argc, argv, std::cout, std::cerr); }
