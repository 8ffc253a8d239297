#include "toc/loose_match.h"

namespace digweave {

void add_loose_heading(LooseHeadings& headings, std::string_view text) {
    headings.texts.emplace_back(text);
}

void finish_loose_headings(LooseHeadings& /*headings*/) {}

std::optional<std::size_t> loose_heading_of(const LooseHeadings& headings, std::string_view entry,
                                            std::size_t excluded) {
    std::size_t b = entry.find_first_not_of(" \t");
    if (b == std::string_view::npos) {
        return std::nullopt;
    }
    entry = entry.substr(b, entry.find_last_not_of(" \t") + 1 - b);
    for (std::size_t i = 0; i < headings.texts.size(); ++i) {
        if (i != excluded && headings.texts[i] == entry) {
            return i;
        }
    }
    return std::nullopt;
}

std::pair<std::size_t, std::size_t> entry_link_span(std::string_view first_line) {
    std::size_t b = first_line.find_first_not_of(" \t");
    if (b == std::string_view::npos) {
        return {0, 0};
    }
    return {b, first_line.find_last_not_of(" \t") + 1};
}

bool continues_entry(std::string_view first_line, std::string_view line) {
    std::size_t a = first_line.find_first_not_of(" \t");
    std::size_t b = line.find_first_not_of(" \t");
    return b != std::string_view::npos && a != std::string_view::npos && b > a;
}

}  // namespace digweave
