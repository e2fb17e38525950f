#include "web/multipart.h"

#include <algorithm>
#include <cctype>

#include "db/text.h"

namespace web {
namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

struct Parameter {
    std::string name;  // lower case
    std::string value;
};

// `type; a=b; c="d \"e\""` -> the type and its parameters, quoted values unescaped.
std::string headerParameters(std::string_view header, std::vector<Parameter>& parameters) {
    size_t semicolon = header.find(';');
    std::string type = lowered(db::trimmed(header.substr(0, semicolon)));
    size_t pos = semicolon;
    while (pos != std::string_view::npos && pos < header.size()) {
        ++pos;  // past ';'
        while (pos < header.size() && (header[pos] == ' ' || header[pos] == '\t')) ++pos;
        size_t equals = header.find('=', pos);
        if (equals == std::string_view::npos) break;
        Parameter parameter{lowered(db::trimmed(header.substr(pos, equals - pos))), {}};
        pos = equals + 1;
        if (pos < header.size() && header[pos] == '"') {
            for (++pos; pos < header.size() && header[pos] != '"'; ++pos) {
                if (header[pos] == '\\' && pos + 1 < header.size()) ++pos;
                parameter.value += header[pos];
            }
            if (pos >= header.size()) throw MalformedForm("Unterminated quoted parameter");
            pos = header.find(';', pos);
        } else {
            size_t end = header.find(';', pos);
            parameter.value = std::string(
                db::trimmed(header.substr(pos, end == std::string_view::npos ? end : end - pos)));
            pos = end;
        }
        parameters.push_back(std::move(parameter));
    }
    return type;
}

const std::string* parameter(const std::vector<Parameter>& parameters, std::string_view name) {
    for (const auto& p : parameters)
        if (p.name == name) return &p.value;
    return nullptr;
}

// Old browsers sent the whole client-side path as the file name.
std::string baseName(std::string name) {
    if (size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    return name;
}

FormPart partOf(std::string_view part) {
    size_t headEnd = part.find("\r\n\r\n");
    if (headEnd == std::string_view::npos) throw MalformedForm("Form part without a head");
    FormPart result;
    bool disposed = false;
    std::string_view head = part.substr(0, headEnd);
    result.data = part.substr(headEnd + 4);
    while (!head.empty()) {
        size_t end = head.find("\r\n");
        std::string_view line = head.substr(0, end);
        head = end == std::string_view::npos ? std::string_view() : head.substr(end + 2);
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) throw MalformedForm("Form part head without a colon");
        std::string name = lowered(db::trimmed(line.substr(0, colon)));
        std::string_view value = db::trimmed(line.substr(colon + 1));
        if (name == "content-disposition") {
            std::vector<Parameter> parameters;
            if (headerParameters(value, parameters) != "form-data")
                throw MalformedForm("Form part that is not form-data");
            const std::string* fieldName = parameter(parameters, "name");
            if (!fieldName) throw MalformedForm("Form part without a name");
            result.name = *fieldName;
            if (const std::string* file = parameter(parameters, "filename"))
                result.fileName = baseName(*file);
            disposed = true;
        } else if (name == "content-type") {
            result.contentType = std::string(value);
        }
    }
    if (!disposed) throw MalformedForm("Form part without Content-Disposition");
    return result;
}

}  // namespace

std::optional<std::string> formBoundary(std::string_view contentType) {
    std::vector<Parameter> parameters;
    try {
        if (headerParameters(contentType, parameters) != "multipart/form-data") return std::nullopt;
    } catch (const MalformedForm&) {
        return std::nullopt;
    }
    const std::string* boundary = parameter(parameters, "boundary");
    // RFC 2046: 1 to 70 characters.
    if (!boundary || boundary->empty() || boundary->size() > 70) return std::nullopt;
    return *boundary;
}

std::vector<FormPart> parseForm(std::string_view body, std::string_view boundary) {
    const std::string delimiter = "--" + std::string(boundary);
    // The first delimiter may follow a preamble; every later one starts a line.
    size_t pos = body.starts_with(delimiter) ? 0 : body.find("\r\n" + delimiter);
    if (pos == std::string_view::npos) throw MalformedForm("Form without its boundary");
    if (pos != 0) pos += 2;
    const std::string next = "\r\n" + delimiter;
    std::vector<FormPart> parts;
    for (;;) {
        pos += delimiter.size();
        if (body.substr(pos, 2) == "--") return parts;  // the closing delimiter
        // Transport padding, then the line break that ends the delimiter line.
        while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t')) ++pos;
        if (body.substr(pos, 2) != "\r\n") throw MalformedForm("Malformed boundary line");
        pos += 2;
        size_t end = body.find(next, pos);
        if (end == std::string_view::npos) throw MalformedForm("Form without its closing boundary");
        parts.push_back(partOf(body.substr(pos, end - pos)));
        pos = end + 2;
    }
}

}  // namespace web
