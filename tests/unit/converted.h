// A whole conversion of texts in memory, for the tests that look at its page or its counts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// The names of a FAQ's files in the tests: faq.txt, part2.txt, part3.txt and so on.
inline std::vector<std::string> file_names(std::size_t count) {
    std::vector<std::string> names{"faq.txt"};
    for (std::size_t i = 1; i < count; ++i) {
        names.push_back("part" + std::to_string(i + 1) + ".txt");
    }
    return names;
}

// A FAQ of several files, read in turn.
inline Converted convert_files(const std::string& config, const std::vector<std::string>& files,
                               std::size_t read_bytes = READ_CHUNK) {
    Converted result;
    std::vector<std::string_view> texts(files.begin(), files.end());
    std::vector<std::string> names = file_names(files.size());
    PageNames page_names{names.front(), "faq.HTML",
                         std::vector<std::string>(names.begin() + 1, names.end())};
    result.outcome = convert_files_in_memory(config, texts, page_names, result.page, result.stats,
                                             result.settings, read_bytes);
    return result;
}

// The FAQ's blocks as the tests write them.
inline const std::string END_LINE = std::string(70, '-') + "\n";
inline const std::string SEPARATOR = std::string(30, '-') + "\n";

}  // namespace digweave
