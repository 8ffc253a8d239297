// The bytes of 128 and above of a text: none, UTF-8, or some other character set. A page
// that holds them reads right only when it declares which, so the driver learns it from
// the FAQ's bytes as they go by, in pieces of any size.
#pragma once

#include <string_view>

namespace digweave {

struct HighBytes {
    bool seen = false;
    bool utf8 = true;                 // false once a byte breaks a UTF-8 sequence
    unsigned char continuations = 0;  // still due in the sequence begun
    unsigned char next_low = 0x80;    // the range of the next of them
    unsigned char next_high = 0xBF;
};

// The next piece of the text.
void scan_high_bytes(HighBytes& scan, std::string_view bytes);

// The end of the text: a sequence begun there and not finished is no UTF-8.
void end_high_bytes(HighBytes& scan);

}  // namespace digweave
