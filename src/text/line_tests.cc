#include "text/line_tests.h"

#include <algorithm>

namespace digweave {

void fold_to_upper(std::string& text) {
    std::transform(text.begin(), text.end(), text.begin(), fold_upper);
}

bool has_prefix_nocase_rest(std::string_view line, std::string_view text) {
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (fold_lower(line[i]) != fold_lower(text[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace digweave
