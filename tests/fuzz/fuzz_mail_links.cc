// Mail links: taking out every link they made gives the line back exactly.
#include <cstdint>

#include "link_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    digweave_fuzz::check_link_rewrites(digweave_fuzz::as_text(data, size),
                                       digweave_fuzz::LinkKind::Mail);
    return 0;
}
