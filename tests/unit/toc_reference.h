// The table-of-contents lookup as its rules read, slot after slot: the lowest slot whose text
// occurs in the folded line, at its leftmost occurrence. The automaton must agree with it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "text/line_tests.h"
#include "toc/automaton.h"

namespace digweave {

// `entries` are folded already, as the table keeps them.
inline std::optional<TocMatch> reference_lookup(const std::vector<std::string>& entries,
                                                std::string line) {
    fold_to_upper(line);
    for (std::size_t slot = 0; slot < entries.size(); ++slot) {
        std::size_t at = line.find(entries[slot]);
        if (at != std::string::npos) {
            return TocMatch{slot, at, entries[slot].size()};
        }
    }
    return std::nullopt;
}

}  // namespace digweave
