// A whole conversion of texts in memory, for the tests that look at its page or its counts.
#pragma once

#include <cstddef>
#include <string>

#include "convert.h"

namespace digweave {

struct Converted {
    RunOutcome outcome = RunOutcome::Done;
    std::string page;
    SectionStats stats;
    Settings settings;
};

inline Converted convert(const std::string& config, const std::string& faq,
                         std::size_t read_bytes = READ_CHUNK, bool byte_counts = true) {
    Converted result;
    result.stats.byte_counts = byte_counts;
    result.outcome = convert_in_memory(config, faq, PageNames{"faq.txt", "faq.HTML"}, result.page,
                                       result.stats, result.settings, read_bytes);
    return result;
}

// The FAQ's blocks as the tests write them.
inline const std::string END_LINE = std::string(70, '-') + "\n";
inline const std::string SEPARATOR = std::string(30, '-') + "\n";

}  // namespace digweave
