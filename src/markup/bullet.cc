#include "markup/bullet.h"

#include "driver/line_input.h"

namespace digweave {

void substitute_bullet(std::string& line, std::string_view marker, std::string_view replacement) {
    std::size_t start = skip_white_space(line, 0);
    if (!has_prefix_nocase(std::string_view(line).substr(start), marker)) {
        return;
    }
    line.replace(0, start + marker.size(), replacement);
}

}  // namespace digweave
