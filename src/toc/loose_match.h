// Contents entries matched to headings as people write them. (Stand-in until the matcher lands.)
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace digweave {

struct LooseHeadings {
    std::vector<std::string> texts;
};

void add_loose_heading(LooseHeadings& headings, std::string_view text);
void finish_loose_headings(LooseHeadings& headings);
std::optional<std::size_t> loose_heading_of(const LooseHeadings& headings, std::string_view entry,
                                            std::size_t excluded = std::string_view::npos);
std::pair<std::size_t, std::size_t> entry_link_span(std::string_view first_line);
bool continues_entry(std::string_view first_line, std::string_view line);

}  // namespace digweave
