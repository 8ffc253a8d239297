// The loose contents lookup: real entries against the headings they name, and the lines
// that name none.
#include "toc/loose_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace digweave;

TEST(LooseMatch, Placeholder) {
    LooseHeadings headings;
    add_loose_heading(headings, "1.2) Title here");
    finish_loose_headings(headings);
    EXPECT_EQ(loose_heading_of(headings, "[1-2] Title"), std::optional<std::size_t>(0));
}
