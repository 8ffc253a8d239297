// substitute_bullet: the line becomes the replacement followed by its text behind the marker
// (its leading white space and the marker gone), or stays as it was.
// Input: the marker's line, the replacement's line, then the lines to rewrite.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "link_check.h"
#include "markup/bullet.h"
#include "text/line_tests.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = digweave_fuzz::as_text(data, size);
    std::size_t marker_end = input.find('\n');
    if (marker_end == std::string_view::npos) {
        return 0;
    }
    std::size_t replacement_end = input.find('\n', marker_end + 1);
    if (replacement_end == std::string_view::npos) {
        return 0;
    }
    std::string marker(input.substr(0, marker_end));
    std::string replacement(input.substr(marker_end + 1, replacement_end - marker_end - 1));
    std::string line;
    std::string_view original;
    std::string_view lines = input.substr(replacement_end + 1);
    for (std::size_t pos = 0; digweave_fuzz::next_line(lines, pos, original);) {
        line.assign(original);
        digweave::substitute_bullet(line, marker, replacement);
        std::size_t text = digweave::skip_white_space(original, 0);
        std::string expected(original);
        if (digweave::has_prefix_nocase(original.substr(text), marker)) {
            expected = replacement;
            expected.append(original.substr(text + marker.size()));
        }
        if (line != expected) {
            std::abort();
        }
    }
    return 0;
}
