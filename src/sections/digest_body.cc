#include "sections/digest_body.h"

namespace digweave {

void write_digest_body(LineReader& faq, std::string& line, Writer& out, const Settings& settings) {
    if (settings.body_html.first) {
        write_line(out, *settings.body_html.first);
    }
    while (read_line(faq, line)) {
        strip_newline(line);
        write_line(out, line);
    }
    if (settings.body_html.second) {
        write_line(out, *settings.body_html.second);
    }
}

}  // namespace digweave
