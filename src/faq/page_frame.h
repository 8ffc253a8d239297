// The frame of the page: its head, with the comments that name the program and the files and
// with the title, before the sections; its end after them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "io/page_writer.h"

namespace digweave {

// The build sets it (CMakeLists.txt), so that the program and its tests show one version.
constexpr std::string_view VERSION_TEXT = DIGWEAVE_VERSION_TEXT;

struct PageNames {
    // As typed, for the messages; the head's comments write them so that none ends its comment.
    std::string faq_name;     // for the "Original file" comment
    std::string output_name;  // for the "HTML version" comment
    // A FAQ of several files: those after the first, each in an "Original file" comment.
    std::vector<std::string> later_faq_names{};
};

void write_page_head(Writer& out, const PageNames& names, const Settings& settings);

void write_page_end(Writer& out);

}  // namespace digweave
