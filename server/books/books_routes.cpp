// The month's books: whether the searched month is closed, closing it, and reopening it.
#include "books/closing.h"
#include "books/routes.h"

namespace books {

void addBooksRoutes(web::WebServer& web) {
    using web::Access;
    web.get("/api/books/month", Access::LoggedIn, monthState);
    web.post("/api/books/close/ask", Access::LoggedIn, askToClose);
    web.post("/api/books/close", Access::LoggedIn, closeMonth);
    // Who may reopen is the handler's to say: the right is a column of the user's row.
    web.post("/api/books/reopen", Access::LoggedIn, reopenMonth);
}

}  // namespace books
