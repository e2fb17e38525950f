#pragma once
// A pull scanner over XML text that arrives in chunks: elements, their attributes and text one
// token at a time, so that a part of any size is read in a small, fixed amount of memory. It
// checks that the elements nest, decodes character references and the five named entities (an
// unknown one stays as written), gives CDATA as it stands and passes over declarations,
// comments, processing instructions and a document type.
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bulk {

class XmlScanner {
  public:
    // The text is not well-formed XML.
    class Broken : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };
    // One tag or one run of text is longer than the scanner keeps, or elements nest deeper.
    class TooLong : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };

    // Fills up to `size` bytes at `into`; 0 at the end of the text.
    using Source = std::function<size_t(char* into, size_t size)>;
    enum class Token { Start, End, Text, Done };

    struct Attribute {
        std::string_view name;  // as written, prefix and all
        std::string_view raw;   // the value as written, between its quotes
    };

    explicit XmlScanner(Source source, size_t maxTokenBytes = 1024 * 1024, size_t maxDepth = 256);

    Token next();

    // Of the last Start or End: the element's name without its namespace prefix (writers differ
    // in the prefixes they use).
    std::string_view name() const { return localName_; }
    // Of the last Start, or Text: the open elements, the Start's own one included (the root is at
    // 1). Of the last End: the depth its element had.
    size_t depth() const { return depth_; }
    // Of the last Start: its attributes, valid until the next token.
    const std::vector<Attribute>& attributes() const { return attributes_; }
    std::optional<std::string> attribute(std::string_view name) const;
    // Of the last Text: its characters, decoded.
    const std::string& text() const { return text_; }

    static std::string decoded(std::string_view raw, bool attribute);

  private:
    bool more();
    size_t find(std::string_view what, size_t from);
    size_t tagEnd();
    Token startTag(size_t end);
    Token endTag(size_t end);
    Token markup();
    void skipDocumentType();
    Token textRun();

    Source source_;
    size_t maxTokenBytes_;
    size_t maxDepth_;
    std::string buffer_;
    size_t at_ = 0;  // where the next token begins in buffer_
    bool ended_ = false;
    bool rootSeen_ = false;
    bool closeNext_ = false;  // the last Start was <x/>: its End comes next
    std::vector<std::string> open_;
    std::string_view localName_;
    std::string endName_;
    size_t depth_ = 0;
    std::vector<Attribute> attributes_;
    std::string text_;
};

}  // namespace bulk
