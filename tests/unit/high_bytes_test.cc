// The bytes of 128 and above of a text: none, UTF-8 or not, whatever the pieces it comes in.
#include "text/high_bytes.h"

#include <gtest/gtest.h>

#include <string>

using namespace digweave;
using namespace std::string_literals;

namespace {

struct Case {
    const char* what;
    std::string text;
    bool seen;
    // Also true for a text without any high byte, since nothing in it speaks against UTF-8; the
    // two flags have to be read together.
    bool utf8;
};

// One scan goes through all pieces, so a sequence begun in one piece can be completed in the next.
// The piece size must not be zero, or the loop would never advance; substr shortens the last piece
// by itself.
HighBytes scanned_in_pieces(const std::string& text, std::size_t piece) {
    HighBytes scan;
    for (std::size_t pos = 0; pos < text.size(); pos += piece) {
        scan_high_bytes(scan, std::string_view(text).substr(pos, piece));
    }
    // Only the end of the text shows that an open sequence will not be completed: "ok \xe2\x80" is
    // not UTF-8, although no byte in it is wrong by itself.
    end_high_bytes(scan);
    return scan;
}

TEST(HighBytes, TellsUtf8FromOtherSets) {
    // Longer than the largest fixed piece of 33, so that some pieces are ASCII throughout.
    const std::string ascii_run(100, 'a');
    // The text with a NUL needs the s suffix, as a plain literal would end at the NUL when made
    // into a string.
    const Case cases[] = {
        {"empty", "", false, true},
        {"ASCII, NUL and controls", "a\0\x1f\x7f\n"s + ascii_run, false, true},
        {"two bytes", "caf\xc3\xa9 \xc2\xb7", true, true},
        {"three bytes", "\xe2\x80\x94 \xe6\x97\xa5", true, true},
        {"four bytes", "\xf0\x9f\x98\x80", true, true},
        {"the highest code point", "\xf4\x8f\xbf\xbf", true, true},
        {"behind a long ASCII run", ascii_run + "\xc3\xa9" + ascii_run, true, true},
        {"Latin-1", "caf\xe9", true, false},
        {"windows-1252 quotes", "\x93quoted\x94", true, false},
        {"a lone continuation byte", "\x80", true, false},
        {"overlong two bytes", "\xc0\xaf", true, false},
        {"overlong three bytes", "\xe0\x80\xaf", true, false},
        {"overlong four bytes", "\xf0\x80\x80\xaf", true, false},
        {"a surrogate", "\xed\xa0\x80", true, false},
        {"above U+10FFFF", "\xf4\x90\x80\x80", true, false},
        {"no lead byte", "\xf5\x80\x80\x80", true, false},
        {"a sequence cut by ASCII", "\xc3x", true, false},
        {"a sequence cut by a line end", "\xe2\x80\n\x94", true, false},
        {"a sequence cut by the end", "ok \xe2\x80", true, false},
        {"UTF-8, then a Latin-1 byte", "\xc3\xa9 \xe9", true, false},
        {"a Latin-1 byte, then UTF-8", "\xe9 \xc3\xa9", true, false},
    };
    for (const Case& c : cases) {
        // Pieces of one to three bytes split the multi-byte sequences at their inner positions.
        // The last size takes the text in one piece, and its added one keeps it above zero for the
        // empty text.
        for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                  std::size_t{33}, c.text.size() + 1}) {
            HighBytes scan = scanned_in_pieces(c.text, piece);
            EXPECT_EQ(scan.seen, c.seen) << c.what << ", in pieces of " << piece;
            EXPECT_EQ(scan.utf8, c.utf8) << c.what << ", in pieces of " << piece;
        }
    }
}

}  // namespace
