// What the fuzz targets and the unit tests check of a page made with ESCAPE_TEXT from a
// configuration whose HTML is the program's own (the one --suggest-config prints): every tag
// in it is one the program or that configuration writes, so the FAQ's text made none, no
// link runs a script, and no link opens inside another.
#pragma once

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "link_nesting.h"

namespace digweave_check {

enum class FaqMarkup {
    None,
    Element,       // a tag, or a "<", that neither the program nor the configuration writes
    EventHandler,  // such a tag, or a link's tag, that holds an attribute such as ONERROR=
    ScriptLink,    // a link to a javascript:, vbscript: or data: address
    NestedLink,    // a link opened before the one before it is closed
};

struct MarkupFound {
    FaqMarkup kind = FaqMarkup::None;
    std::size_t at = std::string_view::npos;  // where its "<" stands in the page
};

namespace markup_detail {

inline char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

inline bool starts_nocase(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) {
        return false;
    }
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (lower(text[i]) != lower(start[i])) {
            return false;
        }
    }
    return true;
}

// True when the inside of a tag holds an attribute whose name begins "on", as a browser reads
// it: after white space, "/" or a quote, letters, then "=" (white space around it allowed).
inline bool holds_event_handler(std::string_view tag) {
    for (std::size_t i = 1; i + 2 < tag.size(); ++i) {
        char before = tag[i - 1];
        bool boundary = std::isspace(static_cast<unsigned char>(before)) || before == '/' ||
                        before == '"' || before == '\'';
        if (!boundary || !starts_nocase(tag.substr(i), "on")) {
            continue;
        }
        std::size_t end = i + 2;
        while (end < tag.size() && std::isalpha(static_cast<unsigned char>(tag[end]))) {
            ++end;
        }
        while (end < tag.size() && std::isspace(static_cast<unsigned char>(tag[end]))) {
            ++end;
        }
        if (end > i + 2 && end < tag.size() && tag[end] == '=') {
            return true;
        }
    }
    return false;
}

// A link's target as a browser reads it: its character references decoded, the tabs and
// line ends inside it and the spaces and control bytes before it dropped, in lower case.
inline std::string target_as_read(std::string_view target) {
    std::string read;
    for (std::size_t i = 0; i < target.size(); ++i) {
        char c = target[i];
        if (c == '&') {
            std::size_t end = target.find(';', i);
            std::string name =
                end == std::string_view::npos ? "" : std::string(target.substr(i + 1, end - i - 1));
            for (char& n : name) {
                n = lower(n);
            }
            long code = -1;
            if (name.size() > 1 && name[0] == '#') {
                bool hex = name[1] == 'x';
                code = std::strtol(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
            }
            const std::pair<const char*, char> named[] = {
                {"amp", '&'},   {"lt", '<'},   {"gt", '>'},      {"quot", '"'},
                {"colon", ':'}, {"tab", '\t'}, {"newline", '\n'}};
            for (const auto& [text, byte] : named) {
                code = name == text ? static_cast<unsigned char>(byte) : code;
            }
            if (code >= 0 && code < 256) {
                c = static_cast<char>(code);
                i = end;
            }
        }
        if (c == '\t' || c == '\n' || c == '\r' ||
            (read.empty() && static_cast<unsigned char>(c) <= 32)) {
            continue;
        }
        read.push_back(lower(c));
    }
    return read;
}

inline bool runs_script(std::string_view target) {
    std::string read = target_as_read(target);
    for (std::string_view scheme : {"javascript:", "vbscript:", "data:"}) {
        if (read.compare(0, scheme.size(), scheme) == 0) {
            return true;
        }
    }
    return false;
}

// The page's own tags, each as it is written.
constexpr std::string_view TAGS[] = {"<HTML>",    "</HTML>", "<HEAD>",  "</HEAD>", "<TITLE>",
                                     "</TITLE>",  "<BODY>",  "</BODY>", "<PRE>",   "</PRE>",
                                     "<H2>",      "</H2>",   "<HR>",    "<BR>",    "<CENTER>",
                                     "</CENTER>", "</A>"};
constexpr std::string_view CHARSET_TAG =
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=";

}  // namespace markup_detail

// The first markup in `page` that the FAQ's text made; kind None when there is none. The
// comments of the head (before "<HEAD>") are the program's.
inline MarkupFound faq_markup_in(std::string_view page) {
    using namespace markup_detail;
    MarkupFound found;
    std::size_t head = page.find("<HEAD>");
    for (std::size_t i = page.find('<'); i != std::string_view::npos; i = page.find('<', i)) {
        std::string_view rest = page.substr(i);
        std::size_t taken = 0;
        for (std::string_view tag : TAGS) {
            taken = taken == 0 && rest.substr(0, tag.size()) == tag ? tag.size() : taken;
        }
        if (taken == 0 && i < head && rest.substr(0, 4) == "<!--" &&
            rest.find("-->") != std::string_view::npos) {
            taken = rest.find("-->") + 3;
        }
        if (taken == 0 && rest.substr(0, CHARSET_TAG.size()) == CHARSET_TAG) {
            std::size_t end = CHARSET_TAG.size();
            while (end < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[end])) ||
                                         rest[end] == '-' || rest[end] == '_')) {
                ++end;
            }
            taken = rest.substr(end, 2) == "\">" ? end + 2 : 0;
        }
        bool href = rest.substr(0, 9) == "<A HREF=\"";
        if (taken == 0 && (href || rest.substr(0, 9) == "<A NAME=\"")) {
            std::size_t end = rest.find('"', 9);
            std::string_view target = rest.substr(9, end == std::string_view::npos ? end : end - 9);
            std::size_t inner = target.find('<');
            if (inner != std::string_view::npos) {
                // A tag inside the target: looked at as a tag of its own.
                i += 9 + inner;
                continue;
            }
            if (href && runs_script(target)) {
                return {FaqMarkup::ScriptLink, i};
            }
            taken = end != std::string_view::npos && rest.substr(end, 2) == "\">" ? end + 2 : 0;
        }
        if (taken == 0) {
            std::size_t end = rest.find('>');
            std::string_view tag = rest.substr(0, end);
            found = {holds_event_handler(tag) ? FaqMarkup::EventHandler : FaqMarkup::Element, i};
            break;
        }
        i += taken;
    }
    std::size_t nested = nested_link_at(page);
    if (nested != std::string_view::npos && nested < found.at) {
        found = {FaqMarkup::NestedLink, nested};
    }
    return found;
}

}  // namespace digweave_check
