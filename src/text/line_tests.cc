#include "text/line_tests.h"

#include <algorithm>

namespace digweave {

void fold_to_upper(std::string& text) {
    std::transform(text.begin(), text.end(), text.begin(), fold_upper);
}

bool has_prefix_nocase_rest(std::string_view line, std::string_view text) {
    for (std::size_t i = 1; i < text.size(); ++i) {
        // Most bytes that match are the same byte: folding is for the others.
        if (line[i] != text[i] && fold_lower(line[i]) != fold_lower(text[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace digweave
