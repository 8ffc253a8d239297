// Bullets: the line becomes the replacement followed by its text behind the marker (its
// leading white space and the marker gone), or stays as it was; and with the linkers on, the
// line linked behind a replacement that stands apart is the line the rewrites give on the
// whole line, with ESCAPE_TEXT or without.
// Input: the marker's line, the replacement's line, then the lines to rewrite.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "link_check.h"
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
    digweave::StringPair bullet{
        std::string(input.substr(0, marker_end)),
        std::string(input.substr(marker_end + 1, replacement_end - marker_end - 1))};
    const std::string& marker = *bullet.first;
    const std::string& replacement = *bullet.second;
    static std::string page;
    digweave::Writer& out = digweave_fuzz::fuzz_writer(page);
    digweave::RewrittenLine rewritten;
    digweave::Rewrites alone;
    alone.bullet = &bullet;
    digweave::Rewrites linked = alone;
    linked.mail = true;
    linked.url = true;
    std::string_view original;
    std::string_view lines = input.substr(replacement_end + 1);
    for (std::size_t pos = 0; digweave_fuzz::next_line(lines, pos, original);) {
        std::size_t text = digweave::skip_white_space(original, 0);
        std::string expected(original);
        if (digweave::has_prefix_nocase(original.substr(text), marker)) {
            expected = replacement;
            expected.append(original.substr(text + marker.size()));
        }
        if (digweave_fuzz::rewritten_line(original, alone, false, false, rewritten, page, out) !=
            expected) {
            std::abort();
        }
        for (bool escape : {false, true}) {
            std::string whole(digweave_fuzz::rewritten_line(original, linked, true, escape,
                                                            rewritten, page, out));
            if (digweave_fuzz::rewritten_line(original, linked, false, escape, rewritten, page,
                                              out) != whole) {
                std::abort();  // linked behind its replacement otherwise than as a whole line
            }
        }
    }
    return 0;
}
