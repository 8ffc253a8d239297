#include "markup/bullet.h"

#include <algorithm>
#include <cstring>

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
    std::size_t cut = bullet_end(line, marker);
    if (cut == std::string_view::npos) {
        return;
    }
    // In place: the rest moves once, by the difference in length.
    std::size_t rest = line.size() - cut;
    if (replacement.size() > cut) {
        line.append(replacement.size() - cut, '\0');
    }
    std::memmove(line.data() + replacement.size(), line.data() + cut, rest);
    std::copy(replacement.begin(), replacement.end(), line.begin());
    if (replacement.size() < cut) {
        line.erase(replacement.size() + rest);
    }
    replace_origin_prefix(origin, cut, replacement.size());
}

std::size_t bullet_end_past_first_byte(std::string_view line, std::string_view marker) {
    std::size_t start = marker_position(line);
    if (!has_prefix_nocase(line.substr(start), marker)) {
        return std::string_view::npos;
    }
    return start + marker.size();
}

}  // namespace digweave
