// link_urls: taking out every link it made gives the line back exactly.
#include <cstdint>
#include <string>

#include "link_check.h"
#include "markup/url_links.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string line;
    std::string scratch;  // reused from line to line, as the sections do
    digweave_fuzz::for_each_line(
        digweave_fuzz::as_text(data, size), [&](std::string_view original) {
            line.assign(original);
            digweave::link_urls(line, scratch);
            if (original.find(digweave_fuzz::LINK_OPEN) == std::string_view::npos) {
                digweave_fuzz::check_links_undo(original, line, "", "://");
            }
        });
    return 0;
}
