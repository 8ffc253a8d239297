#include "toc/toc_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <new>

#include "text/line_tests.h"

namespace digweave {

void add_toc_entry(TocTable& toc, std::string_view subject) {
    if (subject.empty()) {
        return;
    }
    if (subject.size() > UINT32_MAX - toc.texts.size()) {
        throw std::bad_alloc();  // where the texts lie is kept in 32 bits
    }
    auto offset = static_cast<std::uint32_t>(toc.texts.size());
    toc.texts += subject;
    std::transform(toc.texts.begin() + offset, toc.texts.end(), toc.texts.begin() + offset,
                   fold_upper);
    toc.entries.push_back(TocEntry{offset, static_cast<std::uint32_t>(subject.size())});
}

std::string_view toc_entry(const TocTable& toc, std::size_t slot) {
    const TocEntry& entry = toc.entries[slot];
    return std::string_view(toc.texts).substr(entry.offset, entry.length);
}

void finish_toc(TocTable& toc) {
    // The table is whole: what it grew by for more entries is of no use.
    toc.texts.shrink_to_fit();
    toc.entries.shrink_to_fit();
    build_toc_automaton(toc.lookup, toc.texts, toc.entries);
}

std::optional<TocMatch> find_toc_entry(std::string_view line, const TocTable& toc) {
    if (toc.lookup.lengths.size() != toc.entries.size()) {
        build_toc_automaton(toc.lookup, toc.texts, toc.entries);
    }
    return find_in_toc_automaton(toc.lookup, line);
}

namespace {

// The lowest slot in `stretch`, which begins at `offset` of the text, kept when it is lower
// than the best one so far.
void look_up_stretch(std::string_view text, std::size_t begin, std::size_t end, const TocTable& toc,
                     std::optional<TocMatch>& best) {
    if (begin >= end) {
        return;
    }
    std::optional<TocMatch> match =
        find_in_toc_automaton(toc.lookup, text.substr(begin, end - begin));
    if (match && (!best || match->slot < best->slot)) {
        match->offset += begin;
        best = match;
    }
}

}  // namespace

std::optional<TocMatch> find_toc_entry_in_text(const RewrittenLine& line, const TocTable& toc) {
    if (toc.lookup.lengths.size() != toc.entries.size()) {
        build_toc_automaton(toc.lookup, toc.texts, toc.entries);
    }
    std::string_view text = line.text;
    const Links& mail = line.mail_links;
    const Links& urls = line.url_links;
    std::optional<TocMatch> best;
    std::size_t from = line.joined;
    std::size_t m = 0;
    std::size_t u = 0;
    while (m < mail.size() || u < urls.size()) {
        bool take_mail = u == urls.size() || (m < mail.size() && mail[m].begin < urls[u].begin);
        const Link& link = take_mail ? mail[m++] : urls[u++];
        look_up_stretch(text, from, link.begin, toc, best);
        from = std::max(from, link.end);
    }
    look_up_stretch(text, from, text.size(), toc, best);
    return best;
}

namespace {

// Room for "LNK" and the digits of any slot number.
using AnchorName = std::array<char, 3 + std::numeric_limits<std::size_t>::digits10 + 1>;

// The name, filled from the array's end; the view lies in `name`.
std::string_view make_anchor_name(AnchorName& name, std::size_t slot) {
    constexpr std::size_t MIN_DIGITS = 3;
    constexpr std::size_t BASE = 10;
    constexpr std::string_view PREFIX = "LNK";
    std::size_t begin = name.size();
    do {
        name[--begin] = static_cast<char>('0' + slot % BASE);
        slot /= BASE;
    } while (slot != 0);
    while (name.size() - begin < MIN_DIGITS) {
        name[--begin] = '0';
    }
    begin -= PREFIX.size();
    PREFIX.copy(name.data() + begin, PREFIX.size());
    return std::string_view(name.data() + begin, name.size() - begin);
}

}  // namespace

std::string_view contents_link_tag(LinkTag& tag, std::size_t slot) {
    constexpr std::string_view OPEN = "<A HREF=\"#";
    constexpr std::string_view CLOSE = "\">";
    AnchorName name{};
    std::string_view anchor = make_anchor_name(name, slot);
    char* end = std::copy(OPEN.begin(), OPEN.end(), tag.data());
    end = std::copy(anchor.begin(), anchor.end(), end);
    end = std::copy(CLOSE.begin(), CLOSE.end(), end);
    return std::string_view(tag.data(), static_cast<std::size_t>(end - tag.data()));
}

void write_anchor_name(Writer& out, std::size_t slot) {
    AnchorName name{};
    write_markup(out, make_anchor_name(name, slot));
}

}  // namespace digweave
