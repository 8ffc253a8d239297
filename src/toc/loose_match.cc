#include "toc/loose_match.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

#include "text/line_tests.h"
#include "text/section_numbers.h"

namespace digweave {

namespace {

constexpr std::size_t FEWEST_BEGINNING_WORDS = 3;
constexpr std::uint64_t HASH_START = 0xcbf29ce484222325ULL;
constexpr std::uint64_t HASH_PRIME = 0x100000001b3ULL;
constexpr std::uint64_t RUN_FACTOR = 0x9e3779b97f4a7c15ULL;
constexpr std::uint64_t ELLIPSIS_HASH = 0x2e2e2eULL;
constexpr std::uint64_t SPREAD_FACTOR = 0xff51afd7ed558ccdULL;
constexpr std::string_view FLAGS[] = {"revised", "new", "updated"};

bool is_space(char c) {
    return is_white_space(static_cast<unsigned char>(c));
}

// By byte: the byte a word holds it as (letters folded to lower case), 0 for a byte that is
// no part of a word. Bytes of 128 and up are letters of some 8-bit or UTF-8 text.
constexpr std::array<char, 256> word_bytes() {
    std::array<char, 256> bytes{};
    for (std::size_t b = 0; b < bytes.size(); ++b) {
        if ((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || b >= 128) {
            bytes[b] = static_cast<char>(b);
        } else if (b >= 'A' && b <= 'Z') {
            bytes[b] = static_cast<char>(b - 'A' + 'a');
        }
    }
    return bytes;
}
constexpr std::array<char, 256> WORD_BYTES = word_bytes();

char word_byte(char c) {
    return WORD_BYTES[static_cast<unsigned char>(c)];
}

bool is_word_byte(char c) {
    return word_byte(c) != 0;
}

// A text's words, folded, in `text` from `words[first]` on.
struct Words {
    const std::string* text = nullptr;
    const LooseWord* words = nullptr;
    std::size_t count = 0;
};

bool is_ellipsis(const LooseWord& word) {
    return word.length == 0;
}

bool same_word(const Words& a, std::size_t i, const Words& b, std::size_t j) {
    const LooseWord& x = a.words[i];
    const LooseWord& y = b.words[j];
    return x.hash == y.hash && x.length == y.length && !is_ellipsis(x) &&
           std::memcmp(a.text->data() + x.offset, b.text->data() + y.offset, x.length) == 0;
}

// Two texts without ellipses, word for word.
bool same_words(const Words& a, const Words& b) {
    if (a.count != b.count) {
        return false;
    }
    for (std::size_t i = 0; i < a.count; ++i) {
        if (!same_word(a, i, b, i)) {
            return false;
        }
    }
    return true;
}

std::size_t real_words(const Words& w) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < w.count; ++i) {
        n += is_ellipsis(w.words[i]) ? 0 : 1;
    }
    return n;
}

std::uint64_t byte_hash(std::uint64_t h, char c) {
    return (h ^ static_cast<unsigned char>(c)) * HASH_PRIME;
}

std::uint64_t key_hash(std::string_view key) {
    return std::accumulate(key.begin(), key.end(), HASH_START, byte_hash);
}

std::uint64_t extend_hash(std::uint64_t run, std::uint64_t word) {
    return (run ^ word) * RUN_FACTOR + 1;
}

std::uint64_t run_hash(const Words& w, std::size_t begin, std::size_t end) {
    std::uint64_t h = HASH_START;
    for (std::size_t i = begin; i < end; ++i) {
        h = extend_hash(h, w.words[i].hash);
    }
    return h;
}

// An index sized for `count` hashes: at most half its cells taken.
void size_index(std::vector<LooseIndexCell>& index, std::size_t count) {
    std::size_t cells = 1;
    while (cells < 2 * count) {
        cells *= 2;
    }
    index.assign(cells, LooseIndexCell{});
}

// The cell that holds `hash`, or the empty one where it goes. The index has an empty cell.
std::size_t cell_of(const std::vector<LooseIndexCell>& index, std::uint64_t hash) {
    const std::size_t mask = index.size() - 1;
    std::uint64_t spread = (hash ^ (hash >> 33)) * SPREAD_FACTOR;
    auto at = static_cast<std::size_t>(spread ^ (spread >> 33)) & mask;
    while (index[at].value != NO_LOOSE_SLOT && index[at].hash != hash) {
        at = (at + 1) & mask;
    }
    return at;
}

// What `hash` leads to in the index; NO_LOOSE_SLOT when it is not there.
std::size_t index_value(const std::vector<LooseIndexCell>& index, std::uint64_t hash) {
    return index.empty() ? NO_LOOSE_SLOT : index[cell_of(index, hash)].value;
}

// The cell of `hash`, taken for it if it was empty.
LooseIndexCell& index_cell(std::vector<LooseIndexCell>& index, std::uint64_t hash) {
    LooseIndexCell& cell = index[cell_of(index, hash)];
    cell.hash = hash;
    return cell;
}

// What normalising a text found: its section number's key as written ("1-2"), if any, and
// where its words begin.
struct Normalised {
    std::string_view key;
    bool numbered = false;
    bool has_ellipsis = false;
    std::size_t start = 0;
};

// The section number a text begins with: at its start, or after the punctuation in front
// of it ("!01.02" marks a changed entry, "... 0.1" a subsection).
std::optional<SectionNumber> leading_number(std::string_view text, std::size_t& shift) {
    shift = 0;
    if (auto number = section_number_at(text)) {
        return number;
    }
    std::size_t p = 0;
    while (p < text.size() && !is_word_byte(text[p])) {
        ++p;
    }
    if (p == 0 || p == text.size()) {
        return std::nullopt;
    }
    auto number = section_number_at(text.substr(p));
    if (number) {
        shift = p;
    }
    return number;
}

// The first half of normalising: the section number, and where the words after it begin.
Normalised number_of(std::string_view text) {
    Normalised result;
    std::size_t shift = 0;
    if (auto number = leading_number(text, shift)) {
        result.key = number->key;
        result.numbered = true;
        result.start = shift + number->title;
    }
    return result;
}

bool is_flag(std::string_view word) {
    return std::find(std::begin(FLAGS), std::end(FLAGS), word) != std::end(FLAGS);
}

// The second half: appends the words of `text` from `n.start` on to `out` and `words`:
// folded, an ellipsis as a word without bytes, none at either end, a trailing flag dropped.
void normalise_words(std::string_view text, Normalised& n, std::string& out,
                     std::vector<LooseWord>& words) {
    const std::size_t first = words.size();
    const std::size_t size = text.size();
    // The folded words take no more bytes than the text: room once, written in place.
    std::size_t put = out.size();
    out.resize(put + (size - n.start));
    char* bytes = &out[0];
    std::size_t ellipses = 0;
    std::size_t i = n.start;
    while (i < size) {
        char c = word_byte(text[i]);
        if (c != 0) {
            LooseWord word{put, 0, HASH_START};
            do {
                bytes[put++] = c;
                word.hash = byte_hash(word.hash, c);
                ++i;
            } while (i < size && (c = word_byte(text[i])) != 0);
            word.length = put - word.offset;
            words.push_back(word);
        } else if (text[i] == '.' && i + 2 < size && text[i + 1] == '.' && text[i + 2] == '.') {
            if (words.size() > first && !is_ellipsis(words.back())) {
                words.push_back(LooseWord{put, 0, ELLIPSIS_HASH});
                ++ellipses;
            }
            while (i < size && text[i] == '.') {
                ++i;
            }
        } else {
            ++i;
        }
    }
    out.resize(put);
    auto drop_ellipsis = [&] {
        if (words.size() > first && is_ellipsis(words.back())) {
            words.pop_back();
            --ellipses;
        }
    };
    drop_ellipsis();
    if (words.size() > first + 1) {
        const LooseWord& last = words.back();
        if (is_flag(std::string_view(out).substr(last.offset, last.length))) {
            out.resize(last.offset);
            words.pop_back();
            drop_ellipsis();
        }
    }
    n.has_ellipsis = ellipses > 0;
}

std::string_view heading_title(const LooseHeadings& headings, std::size_t slot) {
    const LooseHeading& h = headings.headings[slot];
    return std::string_view(headings.titles).substr(h.title_offset, h.title_length);
}

std::string_view heading_key(const LooseHeadings& headings, std::size_t slot) {
    const LooseHeading& h = headings.headings[slot];
    return std::string_view(headings.keys).substr(h.key_offset, h.key_length);
}

// The first heading whose key may be `key` (compared form); the next ones by next_with_key.
std::size_t first_with_key(const LooseHeadings& headings, std::string_view key) {
    return index_value(headings.by_key, key_hash(key));
}

// The slot set of the headings whose words hash to `hash`, made if there was none.
LooseSlots& slots_of(LooseHeadings& headings, std::vector<LooseIndexCell>& index,
                     std::uint64_t hash) {
    LooseIndexCell& cell = index_cell(index, hash);
    if (cell.value == NO_LOOSE_SLOT) {
        cell.value = headings.slot_sets_taken++;
    }
    return headings.slot_sets[cell.value];
}

Words heading_words(const LooseHeadings& headings, std::size_t slot) {
    const LooseHeading& h = headings.headings[slot];
    return Words{&headings.text, headings.words.data() + h.first_word, h.word_count};
}

// With the words every heading shares: what a number's title is compared with.
Words whole_heading_words(const LooseHeadings& headings, std::size_t slot) {
    Words w = heading_words(headings, slot);
    w.words -= headings.shared_words;
    w.count += headings.shared_words;
    return w;
}

void take_slot(LooseSlots& slots, std::size_t slot, bool numbered) {
    if (slots.first == NO_LOOSE_SLOT) {
        slots.first = slot;
    } else if (slots.second == NO_LOOSE_SLOT) {
        slots.second = slot;
    }
    if (numbered) {
        return;
    }
    if (slots.first_unnumbered == NO_LOOSE_SLOT) {
        slots.first_unnumbered = slot;
    } else if (slots.second_unnumbered == NO_LOOSE_SLOT) {
        slots.second_unnumbered = slot;
    }
}

// How an entry's words are laid against a heading's, ellipses standing for any words.
enum class Fit { same, beginning, held };

// Whether `entry` is `heading` (same), begins it (beginning), or holds it (held). In
// `held`, an ellipsis of the entry stands for nothing of the heading: the heading lies in
// the entry's words. Returns how many words matched, 0 for no match.
std::size_t fit_words(const Words& entry, const Words& heading, Fit fit, std::vector<char>& reach) {
    const std::size_t n = entry.count;
    const std::size_t m = heading.count;
    // reach[i * (m + 1) + j]: the entry's first i words match the heading's first j.
    reach.assign((n + 1) * (m + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> char& { return reach[i * (m + 1) + j]; };
    for (std::size_t i = 0; i <= n; ++i) {
        bool entry_gap = i > 0 && is_ellipsis(entry.words[i - 1]);
        if (fit == Fit::held || i == 0 || (entry_gap && at(i - 1, 0) != 0)) {
            at(i, 0) = 1;
        }
        for (std::size_t j = 1; j <= m; ++j) {
            bool gap_h = is_ellipsis(heading.words[j - 1]);
            bool ok = false;
            if (i > 0 && same_word(entry, i - 1, heading, j - 1)) {
                ok = at(i - 1, j - 1) != 0;
            }
            if (!ok && gap_h) {
                ok = at(i, j - 1) != 0 || (i > 0 && at(i - 1, j) != 0);
            }
            if (!ok && fit != Fit::held && entry_gap) {
                ok = at(i - 1, j) != 0 || at(i, j - 1) != 0;
            }
            at(i, j) = ok ? 1 : 0;
        }
    }
    switch (fit) {
        case Fit::same:
            return at(n, m) != 0 ? real_words(heading) : 0;
        case Fit::beginning:
            if (real_words(entry) < FEWEST_BEGINNING_WORDS) {
                return 0;
            }
            for (std::size_t j = 1; j < m; ++j) {
                if (at(n, j) != 0 && !is_ellipsis(heading.words[j - 1])) {
                    return real_words(entry);
                }
            }
            return 0;
        case Fit::held:
            for (std::size_t i = 0; i <= n; ++i) {
                if (at(i, m) != 0) {
                    return real_words(heading);
                }
            }
            return 0;
    }
    return 0;
}

// The most words of `entry` and `heading` that one of the three fits matches; 0: none.
std::size_t text_match(const Words& entry, const Words& heading, std::vector<char>& reach) {
    std::size_t best = fit_words(entry, heading, Fit::same, reach);
    if (best == 0) {
        best = std::max(fit_words(entry, heading, Fit::beginning, reach),
                        fit_words(entry, heading, Fit::held, reach));
    }
    return best;
}

// True when two texts have the same words in the same places, ellipses included: their
// lengths and hashes, then their bytes at once, as the words of a text lie end to end.
bool same_word_run(const Words& a, const Words& b) {
    if (a.count != b.count || a.count == 0) {
        return false;
    }
    for (std::size_t i = 0; i < a.count; ++i) {
        if (a.words[i].hash != b.words[i].hash || a.words[i].length != b.words[i].length) {
            return false;
        }
    }
    const std::size_t bytes =
        a.words[a.count - 1].offset + a.words[a.count - 1].length - a.words[0].offset;
    return std::memcmp(a.text->data() + a.words[0].offset, b.text->data() + b.words[0].offset,
                       bytes) == 0;
}

// How many of the entry's words occur in the heading.
std::size_t shared_word_count(const Words& entry, const Words& heading) {
    if (same_word_run(entry, heading)) {
        return real_words(entry);
    }
    std::size_t count = 0;
    for (std::size_t i = 0; i < entry.count; ++i) {
        for (std::size_t j = 0; j < heading.count; ++j) {
            if (same_word(entry, i, heading, j)) {
                ++count;
                break;
            }
        }
    }
    return count;
}

struct Best {
    std::size_t slot = NO_LOOSE_SLOT;
    bool same_key = false;
    std::size_t length = 0;
};

void consider(Best& best, std::size_t slot, bool same_key, std::size_t length) {
    if (slot == NO_LOOSE_SLOT || length == 0) {
        return;
    }
    bool better = best.slot == NO_LOOSE_SLOT || (same_key && !best.same_key) ||
                  (same_key == best.same_key &&
                   (length > best.length || (length == best.length && slot < best.slot)));
    if (better) {
        best = Best{slot, same_key, length};
    }
}

// The lowest slot of `slots` the entry may name.
std::size_t allowed_slot(const LooseSlots& slots, bool unnumbered_only, std::size_t excluded) {
    std::size_t first = unnumbered_only ? slots.first_unnumbered : slots.first;
    std::size_t second = unnumbered_only ? slots.second_unnumbered : slots.second;
    return first != excluded ? first : second;
}

}  // namespace

void add_loose_heading(LooseHeadings& headings, std::string_view text) {
    LooseHeading heading;
    heading.first_word = headings.words.size();
    Normalised n = number_of(text);
    heading.title_offset = headings.titles.size();
    heading.title_length = text.size() - n.start;
    headings.titles.append(text.substr(n.start));
    normalise_words(text, n, headings.text, headings.words);
    if (n.numbered) {
        heading.key_offset = headings.keys.size();
        append_section_key(headings.keys, n.key);
        heading.key_length = headings.keys.size() - heading.key_offset;
    }
    heading.word_count = headings.words.size() - heading.first_word;
    heading.has_ellipsis = n.has_ellipsis;
    headings.headings.push_back(heading);
}

void finish_loose_headings(LooseHeadings& headings) {
    std::vector<LooseHeading>& all = headings.headings;
    // The words every heading begins with, each heading keeping one at least.
    std::size_t shared = 0;
    if (all.size() >= 2) {
        Words first = heading_words(headings, 0);
        shared = first.count;
        for (std::size_t s = 0; s < all.size() && shared > 0; ++s) {
            Words w = heading_words(headings, s);
            std::size_t k = 0;
            while (k < shared && k < w.count && same_word(first, k, w, k)) {
                ++k;
            }
            shared = (k == w.count) ? k - std::min(k, std::size_t{1}) : k;
        }
    }
    headings.shared_words = shared;
    // Each heading's words up to its first ellipsis, and what the indexes will hold.
    std::vector<std::size_t> run_ends(all.size(), 0);
    std::size_t numbered = 0;
    std::size_t texts = 0;
    std::size_t beginnings = 0;
    std::size_t runs = 0;
    for (std::size_t slot = 0; slot < all.size(); ++slot) {
        LooseHeading& h = all[slot];
        h.first_word += shared;
        h.word_count -= std::min(shared, h.word_count);
        Words w = heading_words(headings, slot);
        headings.most_words = std::max(headings.most_words, w.count);
        numbered += h.key_length > 0 ? 1 : 0;
        if (w.count == 0) {
            continue;
        }
        std::size_t run_end = 0;
        while (run_end < w.count && !is_ellipsis(w.words[run_end])) {
            ++run_end;
        }
        run_ends[slot] = run_end;
        std::size_t longest_beginning = std::min(run_end, w.count - 1);
        if (longest_beginning >= FEWEST_BEGINNING_WORDS) {
            beginnings += longest_beginning - FEWEST_BEGINNING_WORDS + 1;
        }
        texts += h.has_ellipsis ? 0 : 1;
        runs += h.has_ellipsis ? 1 : 0;
    }
    size_index(headings.by_key, numbered);
    size_index(headings.by_text, texts);
    size_index(headings.by_beginning, beginnings);
    size_index(headings.by_run, runs);
    // As many as there may be, so that taking one is a count.
    headings.slot_sets.assign(texts + beginnings, LooseSlots{});
    headings.slot_sets_taken = 0;
    // The lists of by_key and by_run run from the last slot down.
    for (std::size_t slot = 0; slot < all.size(); ++slot) {
        LooseHeading& h = all[slot];
        Words w = heading_words(headings, slot);
        bool numbered_heading = h.key_length > 0;
        if (numbered_heading) {
            LooseIndexCell& cell =
                index_cell(headings.by_key, key_hash(heading_key(headings, slot)));
            h.next_with_key = cell.value;
            cell.value = slot;
        }
        if (w.count == 0) {
            continue;
        }
        // Its beginnings, up to its first ellipsis.
        std::uint64_t hash = HASH_START;
        for (std::size_t k = 0; k < run_ends[slot]; ++k) {
            hash = extend_hash(hash, w.words[k].hash);
            if (k + 1 >= FEWEST_BEGINNING_WORDS && k + 1 < w.count) {
                take_slot(slots_of(headings, headings.by_beginning, hash), slot, numbered_heading);
            }
        }
        if (!h.has_ellipsis) {
            take_slot(slots_of(headings, headings.by_text, hash), slot, numbered_heading);
            continue;
        }
        std::size_t best_begin = 0;
        std::size_t best_length = 0;
        std::size_t begin = 0;
        while (begin < w.count) {
            std::size_t end = begin;
            while (end < w.count && !is_ellipsis(w.words[end])) {
                ++end;
            }
            if (end - begin > best_length) {
                best_begin = begin;
                best_length = end - begin;
            }
            begin = end + 1;
        }
        LooseIndexCell& cell =
            index_cell(headings.by_run, run_hash(w, best_begin, best_begin + best_length));
        h.next_in_run = cell.value;
        cell.value = slot;
    }
}

std::optional<std::size_t> loose_heading_of(LooseHeadings& headings, std::string_view entry,
                                            std::size_t excluded) {
    std::string& text = headings.entry_text;
    std::vector<LooseWord>& words = headings.entry_words;
    text.clear();
    words.clear();
    Normalised n = number_of(entry);
    std::string& key = headings.entry_key;
    key.clear();
    if (n.numbered) {
        append_section_key(key, n.key);
        // The one heading with its key, its title written as the entry's: its words are the
        // entry's, and nothing else can do better.
        std::size_t only = NO_LOOSE_SLOT;
        std::size_t with_key = 0;
        for (std::size_t slot = first_with_key(headings, key); slot != NO_LOOSE_SLOT;
             slot = headings.headings[slot].next_with_key) {
            if (slot != excluded && heading_key(headings, slot) == key) {
                only = slot;
                ++with_key;
            }
        }
        if (with_key == 1 && whole_heading_words(headings, only).count > 0 &&
            heading_title(headings, only) == entry.substr(n.start)) {
            return only;
        }
    }
    normalise_words(entry, n, text, words);
    Words e{&text, words.data(), words.size()};
    std::size_t count = real_words(e);
    if (count == 0) {
        return std::nullopt;
    }
    Best best;
    if (n.numbered) {
        for (std::size_t slot = first_with_key(headings, key); slot != NO_LOOSE_SLOT;
             slot = headings.headings[slot].next_with_key) {
            if (slot == excluded || heading_key(headings, slot) != key) {
                continue;
            }
            std::size_t shared = shared_word_count(e, whole_heading_words(headings, slot));
            if (shared * 2 >= count) {
                consider(best, slot, true, shared);
            }
        }
    }
    if (best.same_key) {
        return best.slot;
    }
    // A numbered entry names by its words only headings without a number.
    const bool unnumbered_only = n.numbered;
    auto may_name = [&](std::size_t slot) {
        return slot != excluded && (!unnumbered_only || headings.headings[slot].key_length == 0);
    };
    // Every run of the entry's words that a heading's text (or longest run) may be.
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::uint64_t hash = HASH_START;
        for (std::size_t j = i; j < words.size() && j - i < headings.most_words; ++j) {
            if (is_ellipsis(words[j])) {
                break;
            }
            hash = extend_hash(hash, words[j].hash);
            std::size_t same = index_value(headings.by_text, hash);
            if (same != NO_LOOSE_SLOT) {
                std::size_t slot =
                    allowed_slot(headings.slot_sets[same], unnumbered_only, excluded);
                if (slot != NO_LOOSE_SLOT) {
                    Words h = heading_words(headings, slot);
                    Words run{&text, words.data() + i, j - i + 1};
                    if (same_words(run, h)) {
                        consider(best, slot, false, h.count);
                    }
                }
            }
            for (std::size_t slot = index_value(headings.by_run, hash); slot != NO_LOOSE_SLOT;
                 slot = headings.headings[slot].next_in_run) {
                if (may_name(slot)) {
                    consider(best, slot, false,
                             text_match(e, heading_words(headings, slot), headings.reach));
                }
            }
        }
    }
    // The headings that the entry's words before any ellipsis begin.
    std::size_t run_end = 0;
    std::uint64_t hash = HASH_START;
    while (run_end < words.size() && !is_ellipsis(words[run_end])) {
        hash = extend_hash(hash, words[run_end].hash);
        ++run_end;
    }
    if (run_end >= FEWEST_BEGINNING_WORDS) {
        std::size_t begun = index_value(headings.by_beginning, hash);
        if (begun != NO_LOOSE_SLOT) {
            std::size_t slot = allowed_slot(headings.slot_sets[begun], unnumbered_only, excluded);
            if (slot != NO_LOOSE_SLOT) {
                consider(best, slot, false,
                         text_match(e, heading_words(headings, slot), headings.reach));
            }
        }
    }
    if (best.slot == NO_LOOSE_SLOT) {
        return std::nullopt;
    }
    return best.slot;
}

bool has_unknown_key(const LooseHeadings& headings, std::string_view entry) {
    Normalised n = number_of(entry);
    if (!n.numbered) {
        return false;
    }
    std::string compared;
    append_section_key(compared, n.key);
    for (std::size_t slot = first_with_key(headings, compared); slot != NO_LOOSE_SLOT;
         slot = headings.headings[slot].next_with_key) {
        if (heading_key(headings, slot) == compared) {
            return false;
        }
    }
    return true;
}

namespace {

// The column of the first byte of `line` that is no white space, or of its end when there is
// none (`blank`), with tab stops every 8 columns.
std::size_t indent_column(std::string_view line, bool& blank) {
    std::size_t column = 0;
    for (char c : line) {
        if (!is_space(c)) {
            blank = false;
            return column;
        }
        column = column_after(column, c);
    }
    blank = true;
    return column;
}

}  // namespace

std::pair<std::size_t, std::size_t> entry_link_span(std::string_view first_line) {
    std::size_t first_begin = 0;
    while (first_begin < first_line.size() && !is_word_byte(first_line[first_begin])) {
        ++first_begin;
    }
    if (first_begin == first_line.size()) {
        return {0, 0};
    }
    std::size_t last_end = first_line.size();
    while (!is_word_byte(first_line[last_end - 1])) {
        --last_end;
    }
    // A section number there begins at the first byte that is no white space and, but for
    // "Section 3", ends before the white space after it: when that byte begins the first
    // word and words follow, the span is theirs whatever the number is.
    std::size_t lead = 0;
    while (is_space(first_line[lead])) {
        ++lead;
    }
    if (lead == first_begin && first_line[lead] != 's' && first_line[lead] != 'S') {
        std::size_t token_end = lead;
        while (token_end < first_line.size() && !is_space(first_line[token_end])) {
            ++token_end;
        }
        if (last_end > token_end) {
            return {first_begin, last_end};
        }
    }
    std::size_t shift = 0;
    if (auto number = leading_number(first_line, shift)) {
        return {shift + number->begin, std::max(last_end, shift + number->end)};
    }
    return {first_begin, last_end};
}

bool continues_entry(std::string_view first_line, std::string_view line) {
    bool blank = true;
    std::size_t column = indent_column(line, blank);
    if (blank) {
        return false;
    }
    return column > indent_column(first_line, blank);
}

}  // namespace digweave
