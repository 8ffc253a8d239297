// Reads a configuration file of keyword lines and their value lines into Settings.
#pragma once

#include <string>

#include "config/settings.h"
#include "io/line_reader.h"

namespace digweave {

// Reads `config` to its end into `settings`; `line` is the caller's line buffer.
// Unknown lines are ignored; the only failure is a read error, left in config.failed.
void read_config(LineReader& config, std::string& line, Settings& settings);

}  // namespace digweave
