// The inline rewrites of a line of text in their fixed order (a bullet's replacement, mail
// links, URL links), and the writer of the pieces they cut the line into: the configuration's
// replacement and the program's links as markup, the FAQ's bytes as text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "io/page_writer.h"
#include "markup/links.h"
#include "text/line_tests.h"

namespace digweave {

// True when `rule.first` is set and `line` begins with it.
inline bool is_rule_line(std::string_view line, const StringPair& rule) {
    return rule.first && has_prefix_exact(line, *rule.first);
}

// The line that takes a rule line's place: `rule.second`, empty when absent.
void write_rule_replacement(Writer& out, const StringPair& rule);

// Which rewrites a section's lines get.
struct Rewrites {
    const StringPair* bullet = nullptr;  // its marker set: a bullet is looked for
    bool mail = false;
    bool url = false;
};

// What a line holds for the linkers, where the caller knows it; unknown, it is looked for.
struct LinkHints {
    bool known = false;
    bool at_sign = false;
    bool url_separator = false;
};

// A line as the page gets it: `replacement`, then `text` with its links. A bullet's
// replacement that can neither hold a link nor join one of the text behind it stands apart;
// one that may is joined to the text, whose first `joined` bytes it then is, and the links are
// found in the two together (the one case where the configuration's bytes meet the FAQ's).
struct RewrittenLine {
    std::string_view replacement;
    std::string_view text;
    std::size_t joined = 0;
    Links mail_links;
    Links url_links;
    std::string joined_line;  // holds a joined line
    // The FAQ's text is known to hold no "&", "<" or ">": written as it stands.
    bool plain_text = false;
};

// Rewrites `line`, a view that must outlast `out` (or that the caller copies first).
void rewrite_line(RewrittenLine& out, std::string_view line, const Rewrites& rewrites,
                  const LinkHints& hints);

// The same with the replacement always joined: the rewrites as they read, on the whole line.
void rewrite_whole_line(RewrittenLine& out, std::string_view line, const Rewrites& rewrites);

// A link that the caller places around bytes of the line's text that lie outside every other
// link and outside a joined replacement: a table-of-contents entry.
struct InnerLink {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string_view open;  // its opening tag; "</A>" closes it
};

// The line's pieces, without its line end.
void write_rewritten_line(Writer& out, const RewrittenLine& line, const InnerLink* inner = nullptr);

}  // namespace digweave
