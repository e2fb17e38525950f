#pragma once
// One API call as its handler sees it: its session, the request's fields through typed readers,
// an uploaded file, and what goes back (the reply, or a download).
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/month_key.h"
#include "app/server_module.h"
#include "db/money.h"
#include "session/session.h"
#include "web/download.h"
#include "web/reply.h"

namespace web {

// A field that is there but not of the kind its reader wants: answered 400, "Invalid field x".
class InvalidField : public std::invalid_argument {
  public:
    explicit InvalidField(std::string_view name)
        : std::invalid_argument("Invalid field " + std::string(name)) {}
};

struct UploadedFile {
    std::string fileName;  // the base name the browser gave
    std::string contentType;
    std::string_view bytes;  // valid while the call runs
};

// What the web core read from a request for its handler.
struct CallInput {
    nlohmann::json fields = nlohmann::json::object();
    bool textual = false;  // from a query or a form, where every value is text
    std::optional<UploadedFile> file;
};

class Call {
  public:
    Call(session::Session& session, const app::ServerModule& server, Reply& reply, std::string peer,
         bool forwarded, const CallInput& input)
        : session(session),
          server(server),
          reply(reply),
          peer(std::move(peer)),
          forwarded(forwarded),
          body(input.fields),
          input_(input) {}

    session::Session& session;
    const app::ServerModule& server;
    Reply& reply;
    const std::string peer;  // the address this request came from (the session's may differ)
    // A proxy header named the client: whoever sent it, the call is not from the server's own
    // machine, even when `peer` is a loopback address.
    const bool forwarded;
    // The raw fields: the JSON body of a POST, or the query of a GET (names that repeat hold a
    // list), or the text parts of an upload.
    const nlohmann::json& body;
    // Set by a download route's handler; without it the reply answers as JSON.
    std::optional<Download> download;

    // Readers of one field. A missing or null field gives the empty result; a field of another
    // kind throws InvalidField. Blank text counts as missing for the typed readers.
    std::string text(std::string_view name) const;
    // A whole number: a JSON integer or its digits as text.
    std::optional<int64_t> integer(std::string_view name) const;
    // Money as text ("1,234.50"; thousands separators allowed) or a JSON integer; never a JSON
    // fraction, which would pass through binary floating point.
    std::optional<db::Money> amount(std::string_view name) const;
    // "yyyymm" in either era, exactly.
    std::optional<app::MonthKey> monthKey(std::string_view name) const;
    // "yyyy-mm-dd", Gregorian, read in full (app::parseIsoDate).
    std::optional<db::DateTime> date(std::string_view name) const;
    // A list of code texts; a query or form may give one value for a list of one.
    std::vector<std::string> codes(std::string_view name) const;

    // The file of an upload route (there is always exactly one).
    const UploadedFile& file() const;

  private:
    const nlohmann::json* field(std::string_view name) const;
    std::optional<std::string> blankOrText(std::string_view name) const;

    const CallInput& input_;
};

using Handler = std::function<void(Call&)>;
// A progress call's handler sees only the progress slot: it runs beside the session's own call.
using ProgressHandler = std::function<void(const session::Progress::State&, Reply&)>;

}  // namespace web
