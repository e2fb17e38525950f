#pragma once
// multipart/form-data bodies, as a browser's upload sends them. Parts point into the body, which
// the caller keeps alive.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace web {

struct FormPart {
    std::string name;
    std::optional<std::string> fileName;  // set for a file, even when empty
    std::string contentType;              // of a file part, as the browser guessed it
    std::string_view data;
};

class MalformedForm : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The boundary parameter of a multipart/form-data Content-Type; nullopt for any other type.
std::optional<std::string> formBoundary(std::string_view contentType);
// Throws MalformedForm for a body that does not follow the form's framing.
std::vector<FormPart> parseForm(std::string_view body, std::string_view boundary);

}  // namespace web
