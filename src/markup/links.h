// A link that a linker found in a line of text, and how the page writes it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "io/page_writer.h"

namespace digweave {

// The bytes from `begin` up to `end` of a line are the link's address and its text.
struct Link {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool mail = false;  // a "mailto:" link, else a URL
};

// A line's links, left to right; they never overlap.
using Links = std::vector<Link>;

// <A HREF="[mailto:]X">X</A>: the link is the program's markup, whatever bytes it was made of;
// of the bytes it may hold, only a URL's "&" would be read as markup, and is written "&amp;".
void write_link(Writer& out, std::string_view line, const Link& link);

}  // namespace digweave
