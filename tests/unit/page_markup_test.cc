// The fuzz targets' check of a page converted with a suggested configuration and ESCAPE_TEXT:
// it finds each kind of markup that a FAQ's text could make, and passes the program's own.
#include "../fuzz/page_markup.h"

#include <gtest/gtest.h>

#include <string>

using namespace digweave_check;

namespace {

// Stands in front of the body of each case. Its own comments, META line and escaped title must
// draw no finding, or the first case, which expects None, would fail.
const std::string HEAD =
    "<HTML>\n<!-- Created by DIGWEAVE -->\n<!-- Original file: faq.txt -->\n\n<HEAD>\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">\n"
    "<TITLE>A &lt;B&gt; &amp; C</TITLE>\n</HEAD>\n\n<BODY>\n";
const std::string END = "</BODY>\n</HTML>\n";

struct MarkupCase {
    const char* what;
    std::string body;  // between the head and the page end
    FaqMarkup kind;
    // A prefix is enough, since the comparison takes only as many bytes as this holds. For a
    // nested link it must name the inner tag: <A HREF="#LNK000" tells it from the outer <A
    // HREF="mailto:.
    std::string at;  // what the page holds where the markup was found
};

TEST(PageMarkup, FindsEachKindThatTheFaqCouldMake) {
    // An event handler outranks the tag it stands in: IMG with ONERROR is an EventHandler, not an
    // Element. A script scheme counts only where the link's target begins, so javascript: in the
    // path of an http: link passes. Character references are seen through: &#106; is "j", &Tab; a
    // tab inside the word and &colon; the colon.
    const MarkupCase cases[] = {
        {"the program's and the suggestion's tags",
         "<PRE>\n<A HREF=\"#LNK000\">Q1</A> <A HREF=\"mailto:a@b.c\">a@b.c</A>\n</PRE><H2>"
         "<A NAME=\"LNK000\">Q1</A></H2><PRE>\n<BR><CENTER><HR></CENTER><BR>\n"
         "<A HREF=\"http://example.org/javascript:x?a=1&amp;b=2\">x</A>\n</PRE>\n",
         FaqMarkup::None, ""},
        {"an element", "<PRE>\nx <SCRIPT>alert(1)</SCRIPT>\n</PRE>\n", FaqMarkup::Element,
         "<SCRIPT>"},
        {"a bare \"<\"", "a < b\n", FaqMarkup::Element, "< b"},
        {"a comment below the head", "<!-- x -->\n", FaqMarkup::Element, "<!--"},
        {"an event handler", "<IMG SRC=x ONERROR=alert(1)>\n", FaqMarkup::EventHandler, "<IMG"},
        {"an event handler in lower case, spaced", "<img src=x onerror = alert(1)>\n",
         FaqMarkup::EventHandler, "<img"},
        {"an event handler in a link's tag", "<A HREF=\"x\" ONMOUSEOVER=\"alert(1)\">x</A>\n",
         FaqMarkup::EventHandler, "<A HREF=\"x\""},
        {"another attribute in a link's tag", "<A HREF=\"x\" TARGET=\"y\">x</A>\n",
         FaqMarkup::Element, "<A HREF=\"x\""},
        {"a javascript: link", "<A HREF=\"javascript:alert(1)\">x</A>\n", FaqMarkup::ScriptLink,
         "<A HREF=\"javascript"},
        {"a script scheme in mixed case after a space", "<A HREF=\" JaVaScRiPt:x\">x</A>\n",
         FaqMarkup::ScriptLink, "<A HREF"},
        {"a script scheme by character references",
         "<A HREF=\"&#106;ava&Tab;script&colon;x\">x</A>\n", FaqMarkup::ScriptLink, "<A HREF"},
        {"a vbscript: link", "<A HREF=\"vbscript:x\">x</A>\n", FaqMarkup::ScriptLink, "<A HREF"},
        {"a data: link", "<A HREF=\"data:text/html,x\">x</A>\n", FaqMarkup::ScriptLink, "<A HREF"},
        {"a link in another's target",
         "<A HREF=\"mailto:<A HREF=\"#LNK000\">a@b.c</A>\">a@b.c</A>\n", FaqMarkup::NestedLink,
         "<A HREF=\"#LNK000\""},
        {"a link in another's text", "<A HREF=\"#LNK000\">a <A HREF=\"http://x\">x</A></A>\n",
         FaqMarkup::NestedLink, "<A HREF=\"http"},
    };
    for (const MarkupCase& c : cases) {
        std::string page = HEAD;
        page += c.body;
        page += END;
        MarkupFound found = faq_markup_in(page);
        EXPECT_EQ(found.kind, c.kind) << c.what;
        // compare and substr throw for a position past the page's end, so a finding without a
        // position is judged by its kind alone.
        if (c.kind != FaqMarkup::None && found.at != std::string::npos) {
            EXPECT_EQ(page.compare(found.at, c.at.size(), c.at), 0)
                << c.what << ": found at " << page.substr(found.at, 40);
        }
    }
}

TEST(PageMarkup, TheTitleIsLookedAtToo) {
    std::string page = HEAD + END;
    // The 11 bytes replaced are the whole of "A &lt;B&gt;", entities included. The new text closes
    // the title early, which leaves SCRIPT as a tag in the head although the body is empty.
    page.replace(page.find("A &lt;B&gt;"), 11, "x</TITLE><SCRIPT>");
    MarkupFound found = faq_markup_in(page);
    EXPECT_EQ(found.kind, FaqMarkup::Element);
    EXPECT_EQ(page.compare(found.at, 8, "<SCRIPT>"), 0);
}

TEST(LinkNesting, ALinkOpenedBeforeTheOneBeforeItCloses) {
    EXPECT_EQ(nested_link_at("<A HREF=\"a\">a</A> <A NAME=\"b\">b</A>"), std::string::npos);
    // The offset is that of the inner link's "<": the outer tag takes 12 bytes and "a " two more,
    // hence 14. Below, <A HREF=" is 9 bytes and mailto: 7, hence 16, inside a tag that has not
    // ended yet.
    EXPECT_EQ(nested_link_at("<A HREF=\"a\">a <A NAME=\"b\">b</A></A>"), 14u);
    EXPECT_EQ(nested_link_at("<A HREF=\"mailto:<A HREF=\"#LNK000\">"), 16u);
}

}  // namespace
