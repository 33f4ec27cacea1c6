#pragma once
// The shipped assets with the stage replaced by one built from the figure's table: every part
// and layer with exactly the frames the game relies on, and placements that differ from the
// start state where the start script has to set it. Tests of the start-up and the figure run on
// it whatever state the drawn figure is in.
#include <filesystem>

#include "tests/support/figure_table.h"

namespace startup_test {

using testing_support::figure_table;

/// A folder holding that manifest (art shared with the shipped assets); made once per run.
std::filesystem::path world_dir();

}  // namespace startup_test
