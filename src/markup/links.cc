/*
 * Writes a link's address twice, as target and as text: copied straight into the writer's buffer
 * when it holds no ampersand and there is room, else piece by piece with ampersands escaped.
 */
#include "markup/links.h"

#include <algorithm>

namespace digweave {

namespace {

constexpr std::string_view MAIL_OPEN = "<A HREF=\"mailto:";
constexpr std::string_view URL_OPEN = "<A HREF=\"";
constexpr std::string_view TARGET_END = "\">";
constexpr std::string_view CLOSE = "</A>";

// `amp` must be the first ampersand's position in `address`, or npos: for "a&b" it is 1, so "a"
// and the escape go out, and the remaining "b" is written after the loop.
void write_address(Writer& out, std::string_view address, std::size_t amp) {
    for (; amp != std::string_view::npos; amp = address.find('&')) {
        write_markup(out, address.substr(0, amp));
        write_markup(out, "&amp;");
        address.remove_prefix(amp + 1);
    }
    write_markup(out, address);
}

}  // namespace

void write_link(Writer& out, std::string_view line, const Link& link) {
    std::string_view address = line.substr(link.begin, link.end - link.begin);
    std::string_view open = link.mail ? MAIL_OPEN : URL_OPEN;
    std::size_t amp = address.find('&');
    // Sized by the longer opening, so it covers both kinds: a 10-byte URL asks for 16 + 20 + 2 + 4
    // = 42 bytes and fills 35.
    char* to =
        room_for(out, MAIL_OPEN.size() + 2 * address.size() + TARGET_END.size() + CLOSE.size());
    if (amp == std::string_view::npos && to != nullptr) {
        // Most links: the pieces go straight into the buffer, the fixed ones as constants.
        if (link.mail) {
            to = std::copy(MAIL_OPEN.begin(), MAIL_OPEN.end(), to);
        } else {
            to = std::copy(URL_OPEN.begin(), URL_OPEN.end(), to);
        }
        to = std::copy(address.begin(), address.end(), to);
        to = std::copy(TARGET_END.begin(), TARGET_END.end(), to);
        to = std::copy(address.begin(), address.end(), to);
        to = std::copy(CLOSE.begin(), CLOSE.end(), to);
        used_up_to(out, to);
        return;
    }
    write_markup(out, open);
    write_address(out, address, amp);
    write_markup(out, TARGET_END);
    write_address(out, address, amp);
    write_markup(out, CLOSE);
}

}  // namespace digweave
