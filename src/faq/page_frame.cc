#include "faq/page_frame.h"

namespace digweave {

namespace {

constexpr std::string_view DEFAULT_TITLE = "Frequently Asked Questions";

// A file name inside a comment of the page head: no two hyphens stand together, so that no
// name can end the comment, and a control byte shows as "?", so that none starts a line.
void write_comment_name(Writer& out, std::string_view name) {
    constexpr unsigned char FIRST_PRINTABLE = 32;
    std::size_t written = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        bool hyphens = name[i] == '-' && i + 1 < name.size() && name[i + 1] == '-';
        bool control = static_cast<unsigned char>(name[i]) < FIRST_PRINTABLE;
        if (!hyphens && !control) {
            continue;
        }
        write_text(out, name.substr(written, i - written));
        write_text(out, hyphens ? "- " : "?");
        written = i + 1;
    }
    write_text(out, name.substr(written));
}

}  // namespace

void write_page_head(Writer& out, const PageNames& names, const Settings& settings) {
    write_text(out, "<HTML>\n<!-- Created by DIGWEAVE Version ");
    write_text(out, VERSION_TEXT);
    write_text(out, " -->\n<!-- Original file: ");
    write_comment_name(out, names.faq_name);
    write_text(out, " -->\n<!-- HTML version : ");
    write_comment_name(out, names.output_name);
    write_text(out, " -->\n");
    write_text(out, "<!-- DIGWEAVE turns digest FAQs into HTML; by the DIGWEAVE developers -->\n");
    write_text(out,
               "<!-- Copies come with the DIGWEAVE sources and their releases         -->\n\n");
    write_text(out, "<HEAD>\n");
    if (declares_charset(settings)) {
        write_text(out, "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=");
        write_text(out, *settings.charset);
        write_text(out, "\">\n");
    }
    write_text(out, "<TITLE>");
    write_text(out, settings.faq_title ? std::string_view(*settings.faq_title) : DEFAULT_TITLE);
    write_text(out, "</TITLE>\n</HEAD>\n\n<BODY>\n");
}

void write_page_end(Writer& out) {
    write_text(out, "</BODY>\n</HTML>\n");
}

}  // namespace digweave
