// What the fuzz targets share, and what the link targets check: taking every link out of a
// rewritten line gives the line back exactly, as it stands and as ESCAPE_TEXT writes it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "io/page_writer.h"
#include "markup/rewrites.h"
#include "text/line_tests.h"

namespace digweave_fuzz {

constexpr std::string_view LINK_OPEN = "<A HREF=\"";

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The text a link stands for: the linker writes every "&" of it "&amp;", so that the page
// shows it as the line held it. Aborts when an "&" stands alone.
inline std::string unescaped_link_text(std::string_view x) {
    std::string text;
    for (std::size_t amp = x.find('&'); amp != std::string_view::npos; amp = x.find('&')) {
        if (x.substr(amp, 5) != "&amp;") {
            std::abort();  // an "&" that a browser would read as markup
        }
        text.append(x.substr(0, amp + 1));
        x.remove_prefix(amp + 5);
    }
    text.append(x);
    return text;
}

// True when a link's text is whole: a mail address ends in no "." or "-"; a URL has no
// refused scheme and ends in none of ". , ; : ? !" and in no ")" or "]" more than the part
// behind its "://" opened, unless nothing but the separator is left.
inline bool ends_whole(std::string_view x, std::string_view required) {
    if (required == "@") {
        return x.back() != '.' && x.back() != '-';
    }
    std::size_t separator = x.find(required);
    std::string scheme(x.substr(0, separator));
    for (char& c : scheme) {
        c = digweave::fold_lower(c);
    }
    if (scheme == "javascript" || scheme == "vbscript" || scheme == "data") {
        return false;  // a link that would run a script or show inline data
    }
    std::string_view rest = x.substr(separator + required.size());
    if (rest.empty()) {
        return true;
    }
    if (std::string_view(".,;:?!").find(rest.back()) != std::string_view::npos) {
        return false;
    }
    std::ptrdiff_t parentheses = 0;
    std::ptrdiff_t brackets = 0;
    for (char c : rest) {
        parentheses += (c == '(') - (c == ')');
        brackets += (c == '[') - (c == ']');
    }
    return (rest.back() != ')' || parentheses >= 0) && (rest.back() != ']' || brackets >= 0);
}

// The text between two links of a line written with ESCAPE_TEXT: every "&", "<" and ">" of
// it stood there as an entity. Aborts at a "<" or ">" of its own, or at an "&" that begins
// no entity of the three.
inline std::string unescaped_text(std::string_view text) {
    constexpr std::string_view ENTITIES[] = {"&amp;", "&lt;", "&gt;"};
    constexpr char BYTES[] = {'&', '<', '>'};
    std::string restored;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<' || text[i] == '>') {
            std::abort();  // a "<" or ">" of the FAQ's on the page
        }
        if (text[i] != '&') {
            restored.push_back(text[i++]);
            continue;
        }
        bool known = false;
        for (std::size_t e = 0; e < 3 && !known; ++e) {
            if (text.substr(i, ENTITIES[e].size()) == ENTITIES[e]) {
                restored.push_back(BYTES[e]);
                i += ENTITIES[e].size();
                known = true;
            }
        }
        if (!known) {
            std::abort();  // an "&" of the FAQ's left as it stood
        }
    }
    return restored;
}

// Undoes every `<A HREF="{target_prefix}X">X</A>` of `rewritten`, where X holds `required`
// and no quote or angle bracket and ends whole, and aborts unless that gives `original` back.
// With `escaped` (the line as written with ESCAPE_TEXT), the text between the links is
// unescaped as well, and can hold no LINK_OPEN of the FAQ's; without, only for an original
// line without LINK_OPEN of its own, so that every one in `rewritten` is a link the rewrite
// made.
inline void check_links_undo(std::string_view original, std::string_view rewritten,
                             std::string_view target_prefix, std::string_view required,
                             bool escaped) {
    std::string restored;
    std::size_t pos = 0;
    auto restore_text = [&restored, escaped](std::string_view text) {
        restored.append(escaped ? unescaped_text(text) : std::string(text));
    };
    for (std::size_t open = rewritten.find(LINK_OPEN); open != std::string_view::npos;
         open = rewritten.find(LINK_OPEN, pos)) {
        restore_text(rewritten.substr(pos, open - pos));
        std::size_t target = open + LINK_OPEN.size();
        if (rewritten.substr(target, target_prefix.size()) != target_prefix) {
            std::abort();  // a link of another kind
        }
        target += target_prefix.size();
        std::size_t target_end = rewritten.find("\">", target);
        if (target_end == std::string_view::npos) {
            std::abort();  // an unclosed link
        }
        std::string_view x = rewritten.substr(target, target_end - target);
        if (x.find(required) == std::string_view::npos ||
            x.find_first_of("\"<>") != std::string_view::npos) {
            std::abort();  // a link to something that is no address of its kind
        }
        std::string text = unescaped_link_text(x);
        if (!ends_whole(text, required)) {
            std::abort();  // a link that takes the sentence's punctuation, or a script
        }
        std::string tail = "\">";
        tail.append(x);
        tail.append("</A>");
        if (rewritten.substr(target_end, tail.size()) != tail) {
            std::abort();  // the link text is not its target
        }
        restored.append(text);
        pos = target_end + tail.size();
    }
    restore_text(rewritten.substr(pos));
    if (restored != original) {
        std::abort();  // the rewrite changed text outside its links
    }
}

// The next line of `input` from `pos` on (split at "\n", which the sections cut before a
// rewrite); false when no line is left.
inline bool next_line(std::string_view input, std::size_t& pos, std::string_view& line) {
    if (pos > input.size()) {
        return false;
    }
    std::size_t end = input.find('\n', pos);
    if (end == std::string_view::npos) {
        end = input.size();
    }
    line = input.substr(pos, end - pos);
    pos = end + 1;
    return true;
}

enum class LinkKind { Url, Mail };

// The line as the page gets it with the rewrites, with ESCAPE_TEXT or without; `page` and `out`
// are reused from line to line.
inline std::string_view rewritten_line(std::string_view line, const digweave::Rewrites& rewrites,
                                       bool whole_line, bool escape_text,
                                       digweave::RewrittenLine& rewritten, std::string& page,
                                       digweave::Writer& out) {
    page.clear();
    out.escape_text = escape_text;
    if (whole_line) {
        digweave::rewrite_whole_line(rewritten, line, rewrites);
    } else {
        digweave::rewrite_line(rewritten, line, rewrites, digweave::LinkHints{});
    }
    digweave::write_rewritten_line(out, rewritten);
    digweave::flush_writer(out);
    return page;
}

// One writer for every input: its buffer is large, and costly to make under the sanitizers.
inline digweave::Writer& fuzz_writer(std::string& page) {
    static digweave::Writer out;
    if (!out.buffer) {
        digweave::open_string_writer(out, page);
    }
    return out;
}

// Rewrites each line of `input` with the linker of `kind` and checks that its links come out
// again, from the line as written and as written with ESCAPE_TEXT, with no "<" or ">" of the
// FAQ's left as it stood in the second.
inline void check_link_rewrites(std::string_view input, LinkKind kind) {
    static std::string page;
    digweave::Writer& out = fuzz_writer(page);
    digweave::RewrittenLine rewritten;
    digweave::Rewrites rewrites;
    rewrites.mail = kind == LinkKind::Mail;
    rewrites.url = kind == LinkKind::Url;
    std::string_view target_prefix = kind == LinkKind::Url ? "" : "mailto:";
    std::string_view required = kind == LinkKind::Url ? "://" : "@";
    std::string_view original;
    for (std::size_t pos = 0; next_line(input, pos, original);) {
        if (original.find(LINK_OPEN) == std::string_view::npos) {
            std::string line(
                rewritten_line(original, rewrites, false, false, rewritten, page, out));
            check_links_undo(original, line, target_prefix, required, false);
        }
        std::string escaped(rewritten_line(original, rewrites, false, true, rewritten, page, out));
        check_links_undo(original, escaped, target_prefix, required, true);
    }
}

}  // namespace digweave_fuzz
