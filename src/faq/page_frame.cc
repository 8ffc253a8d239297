/*
 * Writes the fixed HTML around the page's sections. write_page_head leaves BODY and HTML open and
 * write_page_end closes them, so each is called once, the head first. File names go out through
 * write_comment_name, since a name as typed could end its comment early.
 */
#include "faq/page_frame.h"

namespace digweave {

namespace {

constexpr std::string_view DEFAULT_TITLE = "Frequently Asked Questions";

// A file name inside a comment of the page head: no two hyphens stand together, so that no
// name can end the comment, and a control byte shows as "?", so that none starts a line.
void write_comment_name(Writer& out, std::string_view name) {
    // The cast to unsigned char below matters where char is signed: bytes from 128 up would be
    // negative there and show as "?".
    constexpr unsigned char FIRST_PRINTABLE = 32;
    std::size_t written = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Only the first hyphen of a pair is replaced, by "- ", and the second is then judged
        // against what follows it: "a--b" becomes "a- -b", and "---" becomes "- - -". A hyphen
        // that ends the name stays, because each caller writes a space before the closing "-->".
        bool hyphens = name[i] == '-' && i + 1 < name.size() && name[i + 1] == '-';
        bool control = static_cast<unsigned char>(name[i]) < FIRST_PRINTABLE;
        if (!hyphens && !control) {
            continue;
        }
        write_markup(out, name.substr(written, i - written));
        write_markup(out, hyphens ? "- " : "?");
        written = i + 1;
    }
    write_markup(out, name.substr(written));
}

}  // namespace

void write_page_head(Writer& out, const PageNames& names, const Settings& settings) {
    write_markup(out, "<HTML>\n<!-- Created by DIGWEAVE Version ");
    write_markup(out, VERSION_TEXT);
    write_markup(out, " -->\n<!-- Original file: ");
    write_comment_name(out, names.faq_name);
    for (const std::string& name : names.later_faq_names) {
        write_markup(out, " -->\n<!-- Original file: ");
        write_comment_name(out, name);
    }
    write_markup(out, " -->\n<!-- HTML version : ");
    write_comment_name(out, names.output_name);
    write_markup(out, " -->\n");
    write_markup(out,
                 "<!-- DIGWEAVE turns digest FAQs into HTML; by the DIGWEAVE developers -->\n");
    write_markup(out,
                 "<!-- Copies come with the DIGWEAVE sources and their releases         -->\n\n");
    write_markup(out, "<HEAD>\n");
    // The charset is dereferenced without a test of its own, so declares_charset may hold only
    // where one is set.
    if (declares_charset(settings)) {
        write_markup(out, "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=");
        write_markup(out, *settings.charset);
        write_markup(out, "\">\n");
    }
    write_markup(out, "<TITLE>");
    write_markup(out, settings.faq_title ? std::string_view(*settings.faq_title) : DEFAULT_TITLE);
    write_markup(out, "</TITLE>\n</HEAD>\n\n<BODY>\n");
}

void write_page_end(Writer& out) {
    write_markup(out, "</BODY>\n</HTML>\n");
}

}  // namespace digweave
