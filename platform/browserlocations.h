// Where each browser keeps its profiles on this system: the folders of its
// usual install first, then those of its Flatpak and Snap packages.
#pragma once

#include <filesystem>
#include <vector>

#include "browsers/browsersource.h"

std::vector<std::filesystem::path> ProfileRoots(Browser browser);
