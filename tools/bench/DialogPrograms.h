// The dialog programs that the benchmark starts, by path.
#pragma once

#include <string>

struct DialogPrograms {
    std::string picker;
    // The picker's dialog doing only the work its contract mandates: the floor.
    std::string mandated;
    // A dialog with no controls, no icon and no move: for information.
    std::string bare;
};
