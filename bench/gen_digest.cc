// digweave_gen_digest: writes a synthetic FAQ in digest form, for the benchmarks.
//
//   digweave_gen_digest [--size BYTES] [--messages COUNT] [--seed N] OUTPUT
//
// BYTES takes the suffixes k, M, G (powers of 1000) and Ki, Mi, Gi (powers of 1024).
// With --size alone, messages are added until the digest reaches that size; with
// --messages alone, the digest holds that many messages of lines about 64 bytes wide;
// with both, it holds that many messages and its text lines are widened or narrowed so
// that it comes out near that size. The same arguments always give the same bytes.
//
// The digest: a USENET header block, an answer header block, a preamble that lists every
// subject and ends with a line of 70 hyphens, the messages (an empty line, a "Subject: "
// line, an empty line, 5 to 30 lines of text with mail addresses, URLs, bullet lines and
// rule lines), 30-hyphen separators between them, and the end of the digest. On standard
// output it prints what it wrote: "bytes N", "messages N", "subject_bytes N" (the text
// after "Subject: " of every message, summed).

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t FLUSH_AT = 1 << 20;
constexpr std::size_t DEFAULT_WIDTH = 64;
constexpr std::size_t MIN_WIDTH = 16;
constexpr std::uint64_t DEFAULT_SEED = 1;
constexpr int MIN_TEXT_LINES = 5;
constexpr int MAX_TEXT_LINES = 30;
constexpr int MESSAGES_PER_SECTION = 100;

constexpr std::string_view SEPARATOR = "------------------------------";
constexpr std::string_view PREAMBLE_END =
    "----------------------------------------------------------------------";

constexpr std::string_view WORDS[] = {
    "the",      "a",        "of",      "to",        "and",       "in",       "is",      "it",
    "you",      "that",     "for",     "on",        "with",      "as",       "are",     "this",
    "be",       "by",       "not",     "or",        "from",      "file",     "program", "version",
    "system",   "message",  "server",  "mailer",    "digest",    "list",     "folder",  "command",
    "option",   "default",  "header",  "window",    "terminal",  "compile",  "install", "release",
    "source",   "patch",    "network", "address",   "library",   "manual",   "page",    "format",
    "editor",   "keyboard", "buffer",  "memory",    "disk",      "kernel",   "user",    "answer",
    "question", "archive",  "posting", "newsgroup", "moderator", "usually",  "works",   "fails",
    "reads",    "writes",   "prints",  "sends",     "expects",   "supports",
};
constexpr std::string_view VERBS[] = {
    "install", "configure", "compile", "remove",  "upgrade", "debug",  "print",
    "search",  "sort",      "filter",  "forward", "archive", "encode", "decode",
};
constexpr std::string_view NOUNS[] = {
    "mailer", "newsreader", "digest",  "folder",   "alias file", "signature",
    "server", "terminal",   "keymap",  "manual",   "library",    "spool directory",
    "header", "attachment", "printer", "database", "compiler",   "window manager",
};
constexpr std::string_view PLATFORMS[] = {"Unix",  "VMS",   "MS-DOS", "the Mac", "OS/2",
                                          "Amiga", "Linux", "NeXT",   "BSD"};
constexpr std::string_view HOSTS[] = {"mail.example.org", "lists.example.org", "cs.example.edu",
                                      "host.example.org", "news.example.net",  "ftp.example.com"};
constexpr std::string_view USERS[] = {"jdoe", "admin", "faq-maint",  "r.smith",
                                      "help", "info",  "postmaster", "k_lee"};
constexpr std::string_view URL_PREFIXES[] = {
    "http://www.example.com/", "http://faq.example.org/", "ftp://ftp.example.net/pub/",
    "https://docs.example.edu/", "gopher://gopher.example.org/"};

// splitmix64: small, fast, and the same stream on every platform.
struct Random {
    std::uint64_t state = 0;
};

std::uint64_t next(Random& random) {
    random.state += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = random.state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// A number from 0 to bound - 1 (the slight bias of the modulo does not matter here).
std::size_t below(Random& random, std::size_t bound) {
    return static_cast<std::size_t>(next(random) % bound);
}

template <std::size_t N>
std::string_view pick(Random& random, const std::string_view (&words)[N]) {
    return words[below(random, N)];
}

// Every message draws from its own stream, so that the preamble can list a subject before
// its message is written and the sizing pass sees the very messages that are written.
Random message_random(std::uint64_t seed, std::size_t index) {
    Random random{seed * 0x2545f4914f6cdd1dULL + index};
    next(random);
    return random;
}

struct Options {
    std::uint64_t size = 0;  // 0: not given
    std::uint64_t messages = 0;
    bool messages_given = false;
    std::uint64_t seed = DEFAULT_SEED;
    std::string output;
};

struct Counts {
    std::uint64_t total = 0;       // bytes of the digest
    std::uint64_t text_bytes = 0;  // of the text lines, the part that the width scales
    std::uint64_t subject_bytes = 0;
};

void append_number(std::string& out, std::uint64_t n) {
    out += std::to_string(n);
}

void append_mail_address(std::string& out, Random& random) {
    out += pick(random, USERS);
    append_number(out, below(random, 1000));
    out += '@';
    out += pick(random, HOSTS);
}

void append_url(std::string& out, Random& random) {
    out += pick(random, URL_PREFIXES);
    out += pick(random, VERBS);
    out += '/';
    out += "page";
    append_number(out, below(random, 500));
    out += ".html";
}

// The subject text of message `index`: numbered, so that subjects rarely repeat.
void append_subject(std::string& out, Random& random, std::size_t index) {
    append_number(out, index / MESSAGES_PER_SECTION + 1);
    out += '.';
    append_number(out, index % MESSAGES_PER_SECTION + 1);
    out += ") ";
    switch (below(random, 4)) {
        case 0:
            out += "How do I ";
            out += pick(random, VERBS);
            out += " the ";
            out += pick(random, NOUNS);
            out += '?';
            break;
        case 1:
            out += "Why does the ";
            out += pick(random, NOUNS);
            out += " fail on ";
            out += pick(random, PLATFORMS);
            out += '?';
            break;
        case 2:
            out += "Where can I get a ";
            out += pick(random, NOUNS);
            out += " for ";
            out += pick(random, PLATFORMS);
            out += '?';
            break;
        default:
            out += "What is the ";
            out += pick(random, NOUNS);
            out += " and how do I ";
            out += pick(random, VERBS);
            out += " it?";
            break;
    }
}

// Words until the line is about `width` bytes wide; sometimes with an address or a URL.
void append_text_line(std::string& out, Random& random, std::size_t width) {
    std::size_t start = out.size();
    std::size_t kind = below(random, 100);
    std::size_t goal = width - below(random, width / 4 + 1);
    if (kind < 8) {
        out += "  * ";
    } else if (kind < 11) {
        // A rule line.
        out.append(5 + below(random, width - 4), '=');
        out += '\n';
        return;
    }
    bool mail = kind >= 11 && kind < 20;
    bool url = kind >= 17 && kind < 27;
    bool first = true;
    while (out.size() - start < goal) {
        if (!first) {
            out += ' ';
        }
        first = false;
        std::size_t what = below(random, 8);
        if (mail && what == 0) {
            append_mail_address(out, random);
            mail = false;
        } else if (url && what == 1) {
            append_url(out, random);
            url = false;
        } else {
            out += pick(random, WORDS);
        }
    }
    if (below(random, 3) == 0) {
        out += '.';
    }
    out += '\n';
}

// One message, with its leading empty line; no separator.
void append_message(std::string& out, Counts& counts, std::uint64_t seed, std::size_t index,
                    std::size_t width) {
    Random random = message_random(seed, index);
    out += "\nSubject: ";
    std::size_t subject_start = out.size();
    append_subject(out, random, index);
    counts.subject_bytes += out.size() - subject_start;
    out += "\n\n";
    int lines =
        MIN_TEXT_LINES + static_cast<int>(below(random, MAX_TEXT_LINES - MIN_TEXT_LINES + 1));
    std::size_t text_start = out.size();
    for (int i = 0; i < lines; ++i) {
        append_text_line(out, random, width);
    }
    counts.text_bytes += out.size() - text_start;
}

void append_preamble_line(std::string& out, std::uint64_t seed, std::size_t index) {
    Random random = message_random(seed, index);
    out += "     ";
    append_subject(out, random, index);
    out += '\n';
}

void append_head(std::string& out, std::uint64_t seed) {
    out += "From: digest-request@lists.example.org (Foo Digest Moderator)\n";
    out += "Newsgroups: comp.foo.digest,comp.answers,news.answers\n";
    out += "Subject: Foo Digest V1 #";
    append_number(out, seed);
    out += " -- Frequently Asked Questions\n";
    out += "Date: Sun, 20 Dec 2026 03:00:00 GMT\n";
    out += "Message-ID: <foo-digest-";
    append_number(out, seed);
    out += "@lists.example.org>\n";
    out += "Followup-To: comp.foo.digest\n";
    out += "\n";
    out += "Archive-name: foo-faq/digest\n";
    out += "Posting-frequency: monthly\n";
    out += "URL: http://www.example.com/foo/faq.html\n";
    out += "\n";
    out += "Foo Digest              Sunday, 20 Dec 2026          Volume 1 : Issue ";
    append_number(out, seed);
    out += "\n\nToday's Topics:\n\n";
}

void append_preamble_tail(std::string& out) {
    out += "\n=====================================================================\n";
    out += "Send contributions to foo-digest@lists.example.org and administrative\n";
    out += "mail to foo-digest-request@lists.example.org. Archives:\n";
    out += "  * http://www.example.com/foo/archive/index.html\n";
    out += "  * ftp://ftp.example.net/pub/foo/digests/\n";
    out += PREAMBLE_END;
    out += '\n';
}

void append_end(std::string& out) {
    out += SEPARATOR;
    out += "\n\nEnd of Foo Digest\n******************************\n";
}

struct Sink {
    std::FILE* file = nullptr;  // nullptr: only count
    std::string buffer;
    std::uint64_t written = 0;
    bool failed = false;
};

void drain(Sink& sink, bool all) {
    if (!all && sink.buffer.size() < FLUSH_AT) {
        return;
    }
    sink.written += sink.buffer.size();
    if (sink.file != nullptr && !sink.buffer.empty() &&
        std::fwrite(sink.buffer.data(), 1, sink.buffer.size(), sink.file) != sink.buffer.size()) {
        sink.failed = true;
    }
    sink.buffer.clear();
}

// Writes (or, without a file, only measures) the digest of `messages` messages.
Counts emit_digest(Sink& sink, std::uint64_t seed, std::uint64_t messages, std::size_t width) {
    Counts counts;
    append_head(sink.buffer, seed);
    for (std::uint64_t i = 0; i < messages; ++i) {
        append_preamble_line(sink.buffer, seed, i);
        drain(sink, false);
    }
    append_preamble_tail(sink.buffer);
    for (std::uint64_t i = 0; i < messages; ++i) {
        if (i > 0) {
            sink.buffer += SEPARATOR;
            sink.buffer += '\n';
        }
        append_message(sink.buffer, counts, seed, i, width);
        drain(sink, false);
    }
    append_end(sink.buffer);
    drain(sink, true);
    counts.total = sink.written;
    return counts;
}

// How many messages of the default width fill `size` bytes: the first count that reaches it.
std::uint64_t messages_for_size(std::uint64_t seed, std::uint64_t size) {
    std::string scratch;
    Counts counts;
    std::uint64_t total = 0;
    scratch.reserve(4096);
    append_head(scratch, seed);
    append_preamble_tail(scratch);
    append_end(scratch);
    total += scratch.size();
    std::uint64_t messages = 0;
    while (total < size) {
        scratch.clear();
        append_preamble_line(scratch, seed, messages);
        append_message(scratch, counts, seed, messages, DEFAULT_WIDTH);
        scratch += SEPARATOR;
        scratch += '\n';
        total += scratch.size();
        ++messages;
    }
    return messages;
}

bool parse_count(const char* text, std::uint64_t& value) {
    errno = 0;
    char* end = nullptr;
    unsigned long long n = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text || text[0] == '-') {
        return false;
    }
    std::string_view suffix(end);
    std::uint64_t scale = 1;
    if (suffix == "k" || suffix == "K") {
        scale = 1000;
    } else if (suffix == "M") {
        scale = 1000ULL * 1000;
    } else if (suffix == "G") {
        scale = 1000ULL * 1000 * 1000;
    } else if (suffix == "Ki") {
        scale = 1024;
    } else if (suffix == "Mi") {
        scale = 1024ULL * 1024;
    } else if (suffix == "Gi") {
        scale = 1024ULL * 1024 * 1024;
    } else if (!suffix.empty()) {
        return false;
    }
    value = n * scale;
    return true;
}

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        bool has_value = i + 1 < argc;
        if (arg == "--size" && has_value) {
            if (!parse_count(argv[++i], options.size) || options.size == 0) {
                return false;
            }
        } else if (arg == "--messages" && has_value) {
            if (!parse_count(argv[++i], options.messages)) {
                return false;
            }
            options.messages_given = true;
        } else if (arg == "--seed" && has_value) {
            if (!parse_count(argv[++i], options.seed)) {
                return false;
            }
        } else if (!arg.empty() && arg[0] != '-' && options.output.empty()) {
            options.output = std::string(arg);
        } else {
            return false;
        }
    }
    return !options.output.empty() && (options.size > 0 || options.messages_given);
}

// The width at which `messages` messages come out near `size` bytes; the text lines are
// the only part that grows with the width.
std::size_t width_for(std::uint64_t seed, std::uint64_t messages, std::uint64_t size) {
    Sink measure;
    Counts counts = emit_digest(measure, seed, messages, DEFAULT_WIDTH);
    std::uint64_t fixed = counts.total - counts.text_bytes;
    if (size <= fixed || counts.text_bytes == 0) {
        return MIN_WIDTH;
    }
    double scale = static_cast<double>(size - fixed) / static_cast<double>(counts.text_bytes);
    auto width = static_cast<std::size_t>(static_cast<double>(DEFAULT_WIDTH) * scale);
    return width < MIN_WIDTH ? MIN_WIDTH : width;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fputs(
            "usage: digweave_gen_digest [--size BYTES] [--messages COUNT] [--seed N] OUTPUT\n"
            "  (at least one of --size and --messages; BYTES may end in k, M, G, Ki, Mi, Gi)\n",
            stderr);
        return 2;
    }
    std::uint64_t messages = options.messages;
    std::size_t width = DEFAULT_WIDTH;
    if (!options.messages_given) {
        messages = messages_for_size(options.seed, options.size);
    } else if (options.size > 0) {
        width = width_for(options.seed, messages, options.size);
    }

    Sink sink;
    sink.file = std::fopen(options.output.c_str(), "wb");
    if (sink.file == nullptr) {
        std::fprintf(stderr, "digweave_gen_digest: cannot create %s\n", options.output.c_str());
        return 1;
    }
    Counts counts = emit_digest(sink, options.seed, messages, width);
    if (std::fclose(sink.file) != 0 || sink.failed) {
        std::fprintf(stderr, "digweave_gen_digest: cannot write %s\n", options.output.c_str());
        return 1;
    }
    std::printf("bytes %llu\nmessages %llu\nsubject_bytes %llu\n",
                static_cast<unsigned long long>(counts.total),
                static_cast<unsigned long long>(messages),
                static_cast<unsigned long long>(counts.subject_bytes));
    return 0;
}
