// The workbook reader's XML scanner: what it gives for the XML that spreadsheet programs write,
// whatever the size of the chunks the text arrives in, and the text it turns away.
#include "bulk/xml_scanner.h"

#include <gtest/gtest.h>

namespace {

using bulk::XmlScanner;
using Token = XmlScanner::Token;

// The tokens as "<name a=value>" (with the depth), "</name>" and "'text'"; the text arrives
// `chunk` bytes at a time.
std::string transcript(const std::string& xml, size_t chunk, size_t maxToken = 1024) {
    size_t at = 0;
    XmlScanner scanner(
        [&](char* into, size_t size) {
            size_t n = std::min({size, chunk, xml.size() - at});
            xml.copy(into, n, at);
            at += n;
            return n;
        },
        maxToken, 4);
    std::string out;
    for (Token token; (token = scanner.next()) != Token::Done;) {
        if (token == Token::Start) {
            out += "<" + std::string(scanner.name());
            for (const auto& a : scanner.attributes())
                out += " " + std::string(a.name) + "=" + *scanner.attribute(a.name);
            out += ">" + std::to_string(scanner.depth());
        } else if (token == Token::End) {
            out += "</" + std::string(scanner.name()) + ">" + std::to_string(scanner.depth());
        } else {
            out += "'" + scanner.text() + "'";
        }
    }
    return out;
}

TEST(XmlScanner, GivesElementsAttributesAndDecodedTextInAnyChunks) {
    const struct {
        const char* what;
        std::string xml;
        std::string tokens;
    } cases[] = {
        {"prefixes, quotes and an empty element",
         "<?xml version=\"1.0\"?>\r\n<x:a x:b=\"1&amp;2\"  c = 'q\"' ><b/><x:c></x:c ></x:a>",
         "<a x:b=1&2 c=q\">1<b>2</b>2<c>2</c>2</a>1"},
        {"entities and character references",
         "<a>&lt;&gt;&amp;&apos;&quot; &#65;&#x0E01;&#xe01; &nbsp; &#0; & x</a>",
         "<a>1'<>&'\" Aกก &nbsp; &#0; & x'</a>1"},
        {"character data and comments", "<a><![CDATA[<b>&amp;]]><!-- <c> -->t</a>",
         "<a>1'<b>&amp;''t'</a>1"},
        {"line ends in text and in attributes", "<a v=\"1\t2\r\n3\n4\">x\r\ny\rz</a>",
         "<a v=1 2 3 4>1'x\ny\nz'</a>1"},
        {"a byte order mark and a document type",
         "\xEF\xBB\xBF<!DOCTYPE a [<!ENTITY e \"x>\">]>\n<a/>\n", "<a>1</a>1"},
    };
    for (const auto& c : cases)
        for (size_t chunk : {size_t(1), size_t(3), size_t(64 * 1024)})
            EXPECT_EQ(transcript(c.xml, chunk), c.tokens) << c.what << ", chunks of " << chunk;
}

TEST(XmlScanner, TurnsAwayTextThatIsNotWellFormedOrBeyondItsBounds) {
    enum Fault { Broken, TooLong };
    const struct {
        std::string xml;
        Fault fault;
    } cases[] = {
        {"", Broken},
        {"  ", Broken},
        {"<a>", Broken},
        {"<a></b>", Broken},
        {"<a><b></a></b>", Broken},
        {"</a>", Broken},
        {"<a>text", Broken},
        {"<a b></a>", Broken},
        {"<a b=1/>", Broken},
        {"<a b=\"1/>", Broken},
        {"<1a/>", Broken},
        {"<a><![CDATA[x</a>", Broken},
        {"<a><!-- x</a>", Broken},
        {"<a/><!DOCTYPE a>", Broken},
        {"<a>" + std::string(40, 'x') + "</a>", TooLong},
        {"<a b=\"" + std::string(40, 'x') + "\"/>", TooLong},
        {"<a><a><a><a><a/></a></a></a></a>", TooLong},
    };
    for (const auto& c : cases) {
        try {
            transcript(c.xml, 7, 32);
            ADD_FAILURE() << c.xml << " was read";
        } catch (const XmlScanner::Broken&) {
            EXPECT_EQ(c.fault, Broken) << c.xml;
        } catch (const XmlScanner::TooLong&) {
            EXPECT_EQ(c.fault, TooLong) << c.xml;
        }
    }
}

}  // namespace
