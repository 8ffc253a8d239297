#include "text/high_bytes.h"

#include <cstdint>
#include <cstring>

namespace digweave {

namespace {

constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ULL;
constexpr std::size_t BLOCK = 64;

std::uint64_t word_at(const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

// Bytes of 128 and above are rare in most FAQs: the ASCII before the next one goes by eight
// words at a time.
std::size_t skip_ascii(std::string_view bytes, std::size_t pos) {
    const char* data = bytes.data();
    while (pos + BLOCK <= bytes.size()) {
        const char* p = data + pos;
        std::uint64_t any = word_at(p) | word_at(p + 8) | word_at(p + 16) | word_at(p + 24) |
                            word_at(p + 32) | word_at(p + 40) | word_at(p + 48) | word_at(p + 56);
        if ((any & HIGH_BITS) != 0) {
            break;
        }
        pos += BLOCK;
    }
    while (pos < bytes.size() && static_cast<unsigned char>(data[pos]) < 0x80) {
        ++pos;
    }
    return pos;
}

// The first byte of a sequence: how many bytes follow it, and the range of the first of them
// (which rules out overlong forms, surrogates and code points above U+10FFFF); false for a
// byte that begins none.
bool begin_sequence(HighBytes& scan, unsigned char lead) {
    scan.next_low = 0x80;
    scan.next_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        scan.continuations = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        scan.continuations = 2;
        if (lead == 0xE0) {
            scan.next_low = 0xA0;
        } else if (lead == 0xED) {
            scan.next_high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        scan.continuations = 3;
        if (lead == 0xF0) {
            scan.next_low = 0x90;
        } else if (lead == 0xF4) {
            scan.next_high = 0x8F;
        }
    } else {
        return false;
    }
    return true;
}

}  // namespace

void scan_high_bytes(HighBytes& scan, std::string_view bytes) {
    std::size_t pos = 0;
    // Once a byte is no UTF-8, nothing later can change what the text is.
    while (scan.utf8 && pos < bytes.size()) {
        if (scan.continuations == 0) {
            pos = skip_ascii(bytes, pos);
            if (pos == bytes.size()) {
                return;
            }
            scan.seen = true;
            scan.utf8 = begin_sequence(scan, static_cast<unsigned char>(bytes[pos++]));
            continue;
        }
        auto c = static_cast<unsigned char>(bytes[pos++]);
        if (c < scan.next_low || c > scan.next_high) {
            scan.seen = true;
            scan.utf8 = false;
            return;
        }
        --scan.continuations;
        scan.next_low = 0x80;
        scan.next_high = 0xBF;
    }
}

void end_high_bytes(HighBytes& scan) {
    if (scan.continuations != 0) {
        scan.utf8 = false;
        scan.continuations = 0;
    }
}

}  // namespace digweave
