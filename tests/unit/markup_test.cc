// Tables of (line, the line as the page gets it) for the three inline rewrites.
#include <gtest/gtest.h>

#include <string>

#include "allocations.h"
#include "markup/bullet.h"
#include "markup/mail_links.h"
#include "markup/rewrites.h"
#include "markup/url_links.h"

using namespace digweave;
using namespace std::string_literals;

namespace {

struct Case {
    std::string line;
    std::string expected;
};

std::string repeated(const std::string& text, std::size_t count) {
    std::string all;
    for (std::size_t i = 0; i < count; ++i) {
        all += text;
    }
    return all;
}

std::string mail_link(const std::string& address) {
    return "<A HREF=\"mailto:" + address + "\">" + address + "</A>";
}

std::string url_link(const std::string& url) {
    return "<A HREF=\"" + url + "\">" + url + "</A>";
}

// The line as the page gets it, its line end left out: rewritten as `rewrites` say, on the
// whole line (as the rewrites read) or with a bullet's replacement apart where it can be.
std::string rendered(const std::string& line, const Rewrites& rewrites, bool whole_line = true,
                     bool escape_text = false, std::size_t* markup_lines = nullptr) {
    std::string page;
    Writer out;
    open_string_writer(out, page);
    out.escape_text = escape_text;
    out.count_markup = true;
    RewrittenLine rewritten;
    if (whole_line) {
        rewrite_whole_line(rewritten, line, rewrites);
    } else {
        rewrite_line(rewritten, line, rewrites, LinkHints{});
    }
    write_rewritten_line(out, rewritten);
    end_line(out);
    flush_writer(out);
    page.pop_back();
    if (markup_lines != nullptr) {
        *markup_lines = out.markup_lines;
    }
    return page;
}

Rewrites links(bool mail, bool url, const StringPair* bullet = nullptr) {
    Rewrites rewrites;
    rewrites.bullet = bullet;
    rewrites.mail = mail;
    rewrites.url = url;
    return rewrites;
}

std::string mailed(const std::string& line) {
    return rendered(line, links(true, false));
}

std::string urled(const std::string& line) {
    return rendered(line, links(false, true));
}

std::string bulleted(const std::string& line, const std::string& marker,
                     const std::string& replacement) {
    StringPair bullet{marker, replacement};
    return rendered(line, links(false, false, &bullet));
}

struct BulletCase {
    std::string marker;
    std::string replacement;
    std::string line;
    std::string expected;
};

TEST(SubstituteBullet, ReplacesTheMarkerAtTheStart) {
    const std::string long_replacement(9000, 'r');
    const BulletCase cases[] = {
        {"*", "<LI>", "* item", "<LI> item"},
        {"*", "<LI>", " \t\v\f\r* item", "<LI> item"},
        {"*", "<LI>", "*   item", "<LI>   item"},
        {"o", "<LI>", "  O point", "<LI> point"},
        {"Q:", "<B>Q:</B>", "q: why?", "<B>Q:</B> why?"},
        {"-", "<LI>", "--x", "<LI>-x"},
        {"*", "<LI>", "*word", "<LI>word"},
        {"*", "<LI>", "* a * b", "<LI> a * b"},
        {"*", "", "  * item", " item"},
        {"", "<LI>", "   text", "<LI>text"},
        {"", "<LI>", "", "<LI>"},
        {"", "<LI>", " \t ", "<LI>"},
        {"\xe9", "<LI>", "\xe9 x", "<LI> x"},
        {"*", "<LI>", "* \0x"s, "<LI> \0x"s},
        {"\0"s, "<LI>", "\0 x"s, "<LI> x"},
        {"*", long_replacement, "  * x", long_replacement + " x"},
    };
    for (const BulletCase& c : cases) {
        EXPECT_EQ(bulleted(c.line, c.marker, c.replacement), c.expected)
            << "marker \"" << c.marker << "\" on \"" << c.line << "\"";
    }
}

TEST(SubstituteBullet, LeavesOtherLinesAlone) {
    const BulletCase cases[] = {
        {"*", "<LI>", "  - item", ""},  {"*", "<LI>", "x * item", ""},
        {" *", "<LI>", " * item", ""},  {"**", "<LI>", "  *", ""},
        {"*", "<LI>", "   ", ""},       {"*", "<LI>", "", ""},
        {"\xe9", "<LI>", "\xc9 x", ""}, {"*", "<LI>", "\0* x"s, ""},
    };
    for (const BulletCase& c : cases) {
        EXPECT_EQ(bulleted(c.line, c.marker, c.replacement), c.line)
            << "marker \"" << c.marker << "\"";
    }
}

TEST(LinkMailAddresses, LinksAddressesThatPassTheTest) {
    const std::string long_local = std::string(300, 'x') + ".y";
    const std::string long_domain = "joe@" + repeated("ab.", 120) + "org";
    const Case cases[] = {
        {"mail joe@example.com today",
         R"(mail <A HREF="mailto:joe@example.com">joe@example.com</A> today)"},
        {"<joe@example.com>", R"(<<A HREF="mailto:joe@example.com">joe@example.com</A>>)"},
        {"(joe@example.com)", R"((<A HREF="mailto:joe@example.com">joe@example.com</A>))"},
        {"[joe@example.com]", R"([<A HREF="mailto:joe@example.com">joe@example.com</A>])"},
        {R"("joe@example.com")", R"("<A HREF="mailto:joe@example.com">joe@example.com</A>")"},
        {"'joe@example.com'", R"('<A HREF="mailto:joe@example.com">joe@example.com</A>')"},
        {"Write to joe@example.com.",
         R"(Write to <A HREF="mailto:joe@example.com">joe@example.com</A>.)"},
        {"joe.bloggs@localhost",
         R"(<A HREF="mailto:joe.bloggs@localhost">joe.bloggs@localhost</A>)"},
        {"my_name%x-y@host.net",
         R"(<A HREF="mailto:my_name%x-y@host.net">my_name%x-y@host.net</A>)"},
        {"joe.b@", R"(<A HREF="mailto:joe.b@">joe.b@</A>)"},
        {"joe.b@.", R"(<A HREF="mailto:joe.b@">joe.b@</A>.)"},
        {"a@b.c, d@e.f and g.h@i",
         R"(<A HREF="mailto:a@b.c">a@b.c</A>, <A HREF="mailto:d@e.f">d@e.f</A> and <A HREF="mailto:g.h@i">g.h@i</A>)"},
        // The next search starts behind the link, so "@e.f" has nothing in front of it.
        {"a@b.cd@e.f", R"(<A HREF="mailto:a@b.cd">a@b.cd</A>@e.f)"},
        {"ftp://anon@ftp.example.com/pub",
         R"(ftp://<A HREF="mailto:anon@ftp.example.com">anon@ftp.example.com</A>/pub)"},
        {"\xe9joe@example.com", "\xe9" + mail_link("joe@example.com")},
        {"j\xf6"
         "e.x@example.com",
         "j\xf6" + mail_link("e.x@example.com")},
        {"joe\0ann@example.com"s, "joe\0"s + mail_link("ann@example.com")},
        {"a@b.c\0d@e.f"s, mail_link("a@b.c") + "\0"s + mail_link("d@e.f")},
        {long_local + "@host", mail_link(long_local + "@host")},
        {long_domain + ".", mail_link(long_domain) + "."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mailed(c.line), c.expected) << c.line;
    }
}

TEST(LinkMailAddresses, LeavesCandidatesThatFailTheTest) {
    const Case cases[] = {
        {"no at sign here", ""},
        {"joe@localhost", ""},
        {"joe@ x", ""},
        {"%joe@example.com", ""},
        {"-joe@example.com", ""},
        {"_joe@example.com", ""},
        {"...joe@example.com", ""},
        {"see -joe@example.com", ""},
        {"@example.com", ""},
        {"mail @example.com", ""},
        {"@", ""},
        {"joe@ex\xe4mple.com", ""},
        {"joe@example\0.com"s, ""},
        {"ftp://anon@host/pub", ""},
        {std::string(300, '-') + "@example.com", ""},
        {"joe@home/", ""},
        {"joe@home @ x@y @", ""},
        // The inside of a message identifier.
        {"<342nvj$6e9@engnews2.Eng.Sun.COM>", ""},
        {"$joe@example.com", ""},
        {"!joe@example.com", ""},
        {"=joe@example.com", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mailed(c.line), c.line);
    }
}

// After a candidate that is no address, the search goes on behind its at sign, and the next
// local part reaches back no further.
TEST(LinkMailAddresses, ResumesBehindAFailedAtSign) {
    const Case cases[] = {
        {"joe@home or ann@example.com", "joe@home or " + mail_link("ann@example.com")},
        {"joe@home / ann.b@example.com", "joe@home / " + mail_link("ann.b@example.com")},
        {"joe@home/x@y.z", "joe@home/" + mail_link("x@y.z")},
        {"a@b.c x@y /  p@q.r", mail_link("a@b.c") + " x@y /  " + mail_link("p@q.r")},
        // What follows a failed at sign may begin the next address, but nothing before it.
        {"x@y@d.e", "x@" + mail_link("y@d.e")},
        {"-x@ann@d.e", "-x@" + mail_link("ann@d.e")},
        {"@@a.b@c.d", "@@" + mail_link("a.b@c.d")},
        {"ab@cd@@e.f", "ab@cd@@e.f"},
        {"<3gqovq$jjn@ics.com> from ann@example.com",
         "<3gqovq$jjn@ics.com> from " + mail_link("ann@example.com")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mailed(c.line), c.expected) << c.line;
    }
}

// A "+" belongs to the local part, a "-" to the domain; the periods and hyphens at the end of
// the domain stay outside the link.
TEST(LinkMailAddresses, TakesWholeAddresses) {
    const Case cases[] = {
        {"x@CIPVAX.BIOLAN.UNI-KOELN.DE", mail_link("x@CIPVAX.BIOLAN.UNI-KOELN.DE")},
        {"help+faq@example.net", mail_link("help+faq@example.net")},
        {"<wohler at newt.com> or <wohler@newt.com>",
         "<wohler at newt.com> or <" + mail_link("wohler@newt.com") + ">"},
        {"joe@example.com..", mail_link("joe@example.com") + ".."},
        {"joe@example-b.com--", mail_link("joe@example-b.com") + "--"},
        {"joe@example.com.-.-!", mail_link("joe@example.com") + ".-.-!"},
        {"joe@a-.b", mail_link("joe@a-.b")},
        // Nothing of the domain is left: the address ends with its at sign.
        {"joe.b@-.", mail_link("joe.b@") + "-."},
        // The search resumes right behind the link, so "+e" begins the next candidate.
        {"a+b@c.d+e@f.g", mail_link("a+b@c.d") + "+e@f.g"},
        // Bang paths, percent hacks and the "=" of encoded local parts.
        {"orca!mesa!rthomson@uunet.uu.net", mail_link("orca!mesa!rthomson@uunet.uu.net")},
        {"(blsouth!klein@gatech.edu)", "(" + mail_link("blsouth!klein@gatech.edu") + ")"},
        {"joe%host.example@relay.example", mail_link("joe%host.example@relay.example")},
        {"bounce=joe=example.com@lists.example", mail_link("bounce=joe=example.com@lists.example")},
        {"x$6e9@a.b or 6e9@a.b", "x$6e9@a.b or " + mail_link("6e9@a.b")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mailed(c.line), c.expected) << c.line;
    }
    for (const std::string line : {"+joe@example.com", "joe@-", "joe@b-c", "joe@-.-"}) {
        EXPECT_EQ(mailed(line), line) << "fails the test";
    }
}

// Message identifiers look like addresses: their header lines, and the folded lines that
// follow one, get no mail links.
TEST(LinkMailAddresses, TellsMessageIdentifierHeaderLines) {
    struct IdCase {
        std::string line;
        bool after_header;
        bool message_ids;
    };
    const IdCase cases[] = {
        {"Message-ID: <3gqovq$jjn@ics.com>", false, true},
        {"message-id:", false, true},
        {"SUPERSEDES: <a@b.c>", false, true},
        {"References: <a@b.c>", false, true},
        {"In-Reply-To: <a@b.c>", false, true},
        {" \t\fMessage-ID: <a@b.c>", false, true},
        {"Message-ID <a@b.c>", false, false},
        {"Message-IDs: <a@b.c>", false, false},
        {"X-Message-ID: <a@b.c>", false, false},
        {"Reply-To: joe@example.com", false, false},
        {"Reply-To: joe@example.com", true, false},
        {" <a@b.c>", true, true},
        {"\t<a@b.c>", true, true},
        {" <a@b.c>", false, false},
        {"<a@b.c>", true, false},
        {" \t ", true, false},
        {"", true, false},
        {"\v<a@b.c>", true, false},
        {" Message-ID: <a@b.c>", false, true},
    };
    for (const IdCase& c : cases) {
        EXPECT_EQ(holds_message_ids(c.after_header, c.line), c.message_ids)
            << c.line << (c.after_header ? " (after a header line)" : "");
    }
}

TEST(LinkUrls, LinksEverySeparator) {
    const std::string long_url = "http://example.com/" + std::string(300, 'p');
    const std::string long_scheme = std::string(300, 'w') + "http://x";
    const Case cases[] = {
        {"see http://www.example.com/faq.html now",
         R"(see <A HREF="http://www.example.com/faq.html">http://www.example.com/faq.html</A> now)"},
        {"://", R"(<A HREF="://">://</A>)"},
        {"a :// b", R"(a <A HREF="://">://</A> b)"},
        {"http:// x", R"(<A HREF="http://">http://</A> x)"},
        {"seehttp://x.y", R"(<A HREF="seehttp://x.y">seehttp://x.y</A>)"},
        {"svn+ssh://host/r", R"(svn+<A HREF="ssh://host/r">ssh://host/r</A>)"},
        {"x-http://a", R"(x-<A HREF="http://a">http://a</A>)"},
        {"2ftp://a", R"(2<A HREF="ftp://a">ftp://a</A>)"},
        {R"((http://a.b/), <http://c.d>, "http://e.f")",
         R"((<A HREF="http://a.b/">http://a.b/</A>), <<A HREF="http://c.d">http://c.d</A>>, "<A HREF="http://e.f">http://e.f</A>")"},
        {"http://a.b/go/http://c.d/",
         R"(<A HREF="http://a.b/go/http://c.d/">http://a.b/go/http://c.d/</A>)"},
        {"http://a.b and ftp://c.d",
         R"(<A HREF="http://a.b">http://a.b</A> and <A HREF="ftp://c.d">ftp://c.d</A>)"},
        {"ftp://anon@ftp.example.com/~me/a_b-c%20",
         R"(<A HREF="ftp://anon@ftp.example.com/~me/a_b-c%20">ftp://anon@ftp.example.com/~me/a_b-c%20</A>)"},
        {"a:/:// b", R"(a:/<A HREF="://">://</A> b)"},
        {"::://", R"(::<A HREF="://">://</A>)"},
        {"http://a.b/\xe9t\xe9", url_link("http://a.b/") + "\xe9t\xe9"},
        {"\xe9http://a", "\xe9" + url_link("http://a")},
        {"http://a\0b"s, url_link("http://a") + "\0b"s},
        {"x\0http://a"s, "x\0"s + url_link("http://a")},
        {long_url, url_link(long_url)},
        {long_scheme, url_link(long_scheme)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(urled(c.line), c.expected) << c.line;
    }
}

// A URL holds its query and its fragment; the punctuation at its end, and a ")" that nothing
// behind the separator opened, stay outside the link, one by one while one is there.
TEST(LinkUrls, TakesWholeUrls) {
    const Case cases[] = {
        {"see https://lists.example.org/mail/?group=nmh.",
         "see " + url_link("https://lists.example.org/mail/?group=nmh") + "."},
        {"http://a.b/x#top;y", url_link("http://a.b/x#top;y")},
        {"http://a.b/s?q=1&r=2",
         R"(<A HREF="http://a.b/s?q=1&amp;r=2">http://a.b/s?q=1&amp;r=2</A>)"},
        {"http://a.b/s?x=&amp;",
         R"(<A HREF="http://a.b/s?x=&amp;amp">http://a.b/s?x=&amp;amp</A>;)"},
        {"http://a.b/~u/c++,d=e%20f", url_link("http://a.b/~u/c++,d=e%20f")},
        {"Go to http://a.b/.", "Go to " + url_link("http://a.b/") + "."},
        {"http://a.b:", url_link("http://a.b") + ":"},
        {"http://a.b/x.,;:?", url_link("http://a.b/x") + ".,;:?"},
        {"(see http://a.b/x)", "(see " + url_link("http://a.b/x") + ")"},
        {"http://a.b/Foo_(bar)", url_link("http://a.b/Foo_(bar)")},
        {"(http://a.b/Foo_(bar)).", "(" + url_link("http://a.b/Foo_(bar)") + ")."},
        {"http://a.b/x?)", url_link("http://a.b/x") + "?)"},
        {"http://a.b/x).)", url_link("http://a.b/x") + ").)"},
        {"http://a.b/(x", url_link("http://a.b/(x")},
        // A "(" in front of the separator opens nothing behind it.
        {"(http://a.b)", "(" + url_link("http://a.b") + ")"},
        {"http://a.b), and ftp://c.d.",
         url_link("http://a.b") + "), and " + url_link("ftp://c.d") + "."},
        // Never shorter than the separator.
        {"http://.", url_link("http://") + "."},
        {"http://?:)", url_link("http://") + "?:)"},
        {"://...", url_link("://") + "..."},
        // Each "://" in the run still belongs to the first link.
        {"http://a.b/?u=http://c.d/,", url_link("http://a.b/?u=http://c.d/") + ","},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(urled(c.line), c.expected) << c.line;
    }
}

// A URL takes "*", "!" and "$" anywhere behind its separator, and "[" and "]" in its host
// alone; a "!" at its end ends the sentence, and a "]" that the URL did not open stays
// outside it.
TEST(LinkUrls, TakesWildcardsBangsDollarsAndHostBrackets) {
    const Case cases[] = {
        {"<URL:ftp://ftp.example.com/tcl/mstcl73*.zip>",
         "<URL:" + url_link("ftp://ftp.example.com/tcl/mstcl73*.zip") + ">"},
        {"ftp://netix.com/pub/pc-mh-info/*", url_link("ftp://netix.com/pub/pc-mh-info/*")},
        {"http://a.b/#!/x", url_link("http://a.b/#!/x")},
        {"http://a.b/$x$!", url_link("http://a.b/$x$") + "!"},
        {"Try http://a.b/x!", "Try " + url_link("http://a.b/x") + "!"},
        {"http://a.b/x'y", url_link("http://a.b/x") + "'y"},
        {"http://[::1]:8080/x", url_link("http://[::1]:8080/x")},
        {"http://[2001:db8::1]", url_link("http://[2001:db8::1]")},
        {"http://[::1]].", url_link("http://[::1]") + "]."},
        {"[http://a.b]", "[" + url_link("http://a.b") + "]"},
        {"[see http://a.b/x]", "[see " + url_link("http://a.b/x") + "]"},
        {"http://a.b/part[1-5]", url_link("http://a.b/part") + "[1-5]"},
        {"ftp://uiam3.example/[.dcse]/x", url_link("ftp://uiam3.example/") + "[.dcse]/x"},
        {"http://a.b?q[1]", url_link("http://a.b?q") + "[1]"},
        {"http://a.b#x[1]", url_link("http://a.b#x") + "[1]"},
        {"(http://[::1])", "(" + url_link("http://[::1]") + ")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(urled(c.line), c.expected) << c.line;
    }
}

// A scheme that runs a script or shows inline data is not linked; the search goes on right
// behind it.
TEST(LinkUrls, RefusesScriptAndDataSchemes) {
    const Case cases[] = {
        {"javascript://%0Aalert(1)", ""},
        {"JavaScript://x", ""},
        {"vbscript://x", ""},
        {"VBScript://x", ""},
        {"data://x", ""},
        {"DATA://text/html,x", ""},
        {"1javascript://x", ""},
        {"javascript://a.http://b/", ""},
        {"javascript://a then http://b", "javascript://a then " + url_link("http://b")},
        {"http://a data://b ftp://c", url_link("http://a") + " data://b " + url_link("ftp://c")},
        {"xjavascript://x", url_link("xjavascript://x")},
        {"datas://x", url_link("datas://x")},
        {"java script://x", "java " + url_link("script://x")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(urled(c.line), c.expected.empty() ? c.line : c.expected) << c.line;
    }
}

TEST(LinkUrls, LeavesLinesWithoutSeparator) {
    const std::string lines[] = {
        "no separator: a:b //c", "x:/", "x:/ /", "http:\0//"s, "mailto:joe@example.com", "",
    };
    for (const std::string& line : lines) {
        EXPECT_EQ(urled(line), line);
    }
}

struct ChainCase {
    std::string line;
    bool link_mailto;
    std::string expected;
};

TEST(InlineMarkup, RewritesRunInTheirFixedOrder) {
    const ChainCase cases[] = {
        // The mail link cuts the URL, which is then linked up to the mail link's "<".
        {"ftp://anon@ftp.example.com/pub", true,
         R"(<A HREF="ftp://">ftp://</A><A HREF="mailto:anon@ftp.example.com">anon@ftp.example.com</A>/pub)"},
        {"ftp://anon@ftp.example.com/pub", false,
         R"(<A HREF="ftp://anon@ftp.example.com/pub">ftp://anon@ftp.example.com/pub</A>)"},
        {"ftp://anon@host/pub", true, R"(<A HREF="ftp://anon@host/pub">ftp://anon@host/pub</A>)"},
        {"  * Item", true,
         R"(<LI>(<A HREF="mailto:faq@example.com">faq@example.com</A>, <A HREF="http://example.com/faq">http://example.com/faq</A>) Item)"},
    };
    StringPair bullet{"*", "<LI>(faq@example.com, http://example.com/faq)"};
    for (const ChainCase& c : cases) {
        EXPECT_EQ(rendered(c.line, links(c.link_mailto, true, &bullet)), c.expected) << c.line;
    }
}

// A bullet's line is linked behind its replacement where the replacement can neither hold a
// link nor join one; that gives what the rewrites give on the whole line.
TEST(InlineMarkup, ABulletLineIsLinkedAsTheWholeLineWouldBe) {
    // Replacements that may join a link of the text behind them, or hold one, and some
    // that cannot.
    const std::string replacements[] = {"<LI>",  "",      "LI", "<LI>mail",         "x@",   "-",
                                        "http:", "<LI>:", "(",  "<LI>a@b.example ", "<LI>$"};
    const std::string lines[] = {
        "* bob@example.com",   "*bob@example.com",
        "*//example.com/x",    "  * see http://a.example/ and c@d.example.",
        "*://x.example",       "*.b@example.com",
        "plain line",          "   *",
        "*ftp://a@b.example/", "* a < b & c"};
    for (const std::string& replacement : replacements) {
        for (const std::string& line : lines) {
            for (int linkers = 0; linkers < 4; ++linkers) {
                for (bool escape : {false, true}) {
                    StringPair bullet{"*", replacement};
                    Rewrites rewrites = links((linkers & 1) != 0, (linkers & 2) != 0, &bullet);
                    std::size_t whole_count = 0;
                    std::size_t apart_count = 0;
                    EXPECT_EQ(rendered(line, rewrites, false, escape, &apart_count),
                              rendered(line, rewrites, true, escape, &whole_count))
                        << "replacement \"" << replacement << "\", line \"" << line
                        << "\", linkers " << linkers << ", escape " << escape;
                    EXPECT_EQ(apart_count, whole_count) << line;
                }
            }
        }
    }
}

struct EscapeCase {
    std::string line;
    std::string bullet_marker;  // empty: no BULLET
    std::string bullet_replacement;
    bool link_mailto;
    bool link_url;
    std::string expected;  // with ESCAPE_TEXT
};

// With ESCAPE_TEXT only the "&", "<" and ">" that the FAQ wrote become entities: not those of
// a bullet's replacement, nor a link's (whose "&" is written "&amp;" with or without it).
// Without it the line is written as the rewrites leave it.
TEST(InlineMarkup, EscapesOnlyTheFaqBytes) {
    const EscapeCase cases[] = {
        {"a < b && c > d", "", "", true, true, "a &lt; b &amp;&amp; c &gt; d"},
        {"<wohler at newt.com>", "", "", true, true, "&lt;wohler at newt.com&gt;"},
        {"Mail <joe@example.com>.", "", "", true, true,
         "Mail &lt;" + mail_link("joe@example.com") + "&gt;."},
        {"See http://a.b/?x=1&y=2 & more", "", "", true, true,
         R"(See <A HREF="http://a.b/?x=1&amp;y=2">http://a.b/?x=1&amp;y=2</A> &amp; more)"},
        {"<http://a.b/x>", "", "", false, true, "&lt;" + url_link("http://a.b/x") + "&gt;"},
        {"http://a.b/?x&y <", "", "", false, false, "http://a.b/?x&amp;y &lt;"},
        {"  * a<b", "*", "<LI>&bull;", true, true, "<LI>&bull; a&lt;b"},
        {"-> x > y", "->", "<LI>", true, true, "<LI> x &gt; y"},
        // A link made of the replacement's bytes and the FAQ's is the program's.
        {"*@example.com <x>", "*", "<LI>joe", true, true,
         "<LI>" + mail_link("joe@example.com") + " &lt;x&gt;"},
        {"javascript://x?a&b", "", "", true, true, "javascript://x?a&amp;b"},
        {"&amp; stays", "", "", true, true, "&amp;amp; stays"},
        {"caf\xc3\xa9 <\0>"s, "", "", true, true, "caf\xc3\xa9 &lt;\0&gt;"s},
        {"<", "", "", false, false, "&lt;"},
        {"&", "*", "", false, false, "&amp;"},
    };
    for (const EscapeCase& c : cases) {
        StringPair bullet{c.bullet_marker, c.bullet_replacement};
        Rewrites rewrites =
            links(c.link_mailto, c.link_url, c.bullet_marker.empty() ? nullptr : &bullet);
        std::size_t escaped_count = 0;
        std::size_t plain_count = 0;
        EXPECT_EQ(rendered(c.line, rewrites, false, true, &escaped_count), c.expected) << c.line;
        rendered(c.line, rewrites, false, false, &plain_count);
        EXPECT_EQ(escaped_count, 1U) << c.line;
        EXPECT_EQ(plain_count, 1U) << c.line;
    }
}

// A line whose "&", "<" and ">" all stand in links, or in a bullet's replacement, is the
// same with ESCAPE_TEXT, and is not counted.
TEST(InlineMarkup, CountsNoLineWhoseMarkupIsTheProgramsOrTheConfigurations) {
    const EscapeCase cases[] = {
        {"http://a.b/?x&y", "", "", false, true, ""},
        {"see ftp://h/?a=1&b=2, joe@example.com", "", "", true, true, ""},
        {"* item", "*", "<LI>&bull;", false, false, ""},
        {"plain text", "", "", true, true, ""},
        {"", "", "", true, true, ""},
    };
    for (const EscapeCase& c : cases) {
        StringPair bullet{c.bullet_marker, c.bullet_replacement};
        Rewrites rewrites =
            links(c.link_mailto, c.link_url, c.bullet_marker.empty() ? nullptr : &bullet);
        std::size_t count = 0;
        EXPECT_EQ(rendered(c.line, rewrites, false, true, &count),
                  rendered(c.line, rewrites, false, false))
            << c.line;
        EXPECT_EQ(count, 0U) << c.line;
    }
}

// A line lengthened far past 8192 bytes keeps every byte; a quadratic rewrite would not
// finish in any reasonable time.
TEST(InlineMarkup, ManyLinksOnOneLine) {
    const std::size_t count = 100000;
    EXPECT_EQ(mailed(repeated("a@b.c ", count)), repeated(mail_link("a@b.c") + " ", count));
    EXPECT_EQ(mailed(repeated("x@y /  ", count)), repeated("x@y /  ", count));
    EXPECT_EQ(urled(repeated("http://a ", count)), repeated(url_link("http://a") + " ", count));
    EXPECT_EQ(urled(repeated("://", count)), url_link(repeated("://", count)));
    EXPECT_EQ(rendered(repeated("a@b.c http://a ", count), links(true, true)),
              repeated(mail_link("a@b.c") + " " + url_link("http://a") + " ", count));
}

TEST(InlineMarkup, NoAllocationOnceTheBuffersHaveGrown) {
    const std::string busy = "* Write to <joe@example.com> or see http://example.com/?a&b now.";
    StringPair bullet{"*", "<LI>"};
    Rewrites rewrites = links(true, true, &bullet);
    RewrittenLine rewritten;
    std::string page;
    Writer out;
    open_string_writer(out, page);
    out.escape_text = true;
    std::size_t during_last_round = 0;
    for (int round = 0; round < 3; ++round) {
        std::size_t before = allocations_so_far();
        rewrite_line(rewritten, busy, rewrites, LinkHints{});
        write_rewritten_line(out, rewritten);
        end_line(out);
        during_last_round = allocations_so_far() - before;
    }
    EXPECT_EQ(during_last_round, 0U);

    // A line with nothing to rewrite allocates nothing, even with buffers that never grew.
    std::string plain = "Nothing here: a colon, a slash / and a long word " + std::string(100, 'w');
    RewrittenLine fresh;
    std::size_t before = allocations_so_far();
    rewrite_line(fresh, plain, rewrites, LinkHints{});
    write_rewritten_line(out, fresh);
    EXPECT_EQ(allocations_so_far() - before, 0U);
}

}  // namespace
