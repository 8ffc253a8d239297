// digweave_loose_match_truth: the loose contents lookup alone, on lines read from standard
// input, for bench/loose_match_truth.py. Each line is "H<TAB>heading" (the next slot),
// "E<TAB>entry" (looked up: prints the slot, or -1) or "F<TAB>name" (a new FAQ: the
// headings so far are dropped). The headings are finished at the first entry after them.
#include <cstdio>
#include <iostream>
#include <string>

#include "toc/loose_match.h"

int main() {
    digweave::LooseHeadings headings;
    bool finished = false;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.size() < 2 || line[1] != '\t') {
            continue;
        }
        std::string_view text = std::string_view(line).substr(2);
        if (line[0] == 'F') {
            headings = digweave::LooseHeadings{};
            finished = false;
        } else if (line[0] == 'H') {
            digweave::add_loose_heading(headings, text);
        } else if (line[0] == 'E') {
            if (!finished) {
                digweave::finish_loose_headings(headings);
                finished = true;
            }
            auto slot = digweave::loose_heading_of(headings, text);
            std::printf("%ld\n", slot ? static_cast<long>(*slot) : -1L);
        }
    }
    return 0;
}
