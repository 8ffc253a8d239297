#include "markup/bullet.h"

namespace digweave {

std::size_t bullet_end_past_first_byte(std::string_view line, std::string_view marker) {
    // The marker stands after the line's leading white space.
    std::size_t start = skip_white_space(line, 0);
    if (!has_prefix_nocase(line.substr(start), marker)) {
        return std::string_view::npos;
    }
    return start + marker.size();
}

}  // namespace digweave
