#include "markup/bullet.h"

#include "text/line_tests.h"

namespace digweave {

namespace {

// Where the marker would stand: after the line's leading white space.
std::size_t marker_position(std::string_view line) {
    return skip_white_space(line, 0);
}

}  // namespace

void substitute_bullet(std::string& line, std::string_view marker, std::string_view replacement,
                       LineOrigin* origin) {
    std::size_t start = marker_position(line);
    if (!has_prefix_nocase(std::string_view(line).substr(start), marker)) {
        return;
    }
    line.replace(0, start + marker.size(), replacement);
    replace_origin_prefix(origin, start + marker.size(), replacement.size());
}

bool bullet_applies(std::string_view line, std::string_view marker) {
    return has_prefix_nocase(line.substr(marker_position(line)), marker);
}

}  // namespace digweave
