#pragma once
// What a handler sends back besides its data: the message boxes it raised, in order, and whether
// the action failed. Rules refuse by queuing their box and throwing Refused.
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace web {

enum class BoxKind { Information, Warning, Confirmation, Plain, Error };

// The error box of a call that failed for a reason of the server's, not the user's: what went
// wrong is in the server log.
inline constexpr const char* kGeneralError =
    "เกิดข้อผิดพลาดในระบบ กรุณาลองใหม่อีกครั้ง หากยังไม่ได้ผลกรุณาแจ้งผู้ดูแลระบบ";

// A call that lost to another user's locks on the same rows (a deadlock, a lock wait run out).
// A read is tried once more before this shows; a write is never repeated unasked.
inline constexpr const char* kReadBusy = "ข้อมูลชุดนี้มีผู้ใช้อื่นกำลังบันทึกอยู่ จึงยังอ่านไม่ได้ กรุณาลองใหม่อีกครั้ง";
inline constexpr const char* kWriteBusy =
    "ข้อมูลชุดนี้มีผู้ใช้อื่นกำลังบันทึกอยู่ คำสั่งนี้จึงยังไม่ได้ทำ ไม่มีข้อมูลใดถูกบันทึก "
    "กรุณาตรวจดูข้อมูลแล้วลองใหม่อีกครั้ง";

struct MessageBox {
    BoxKind kind;
    std::string text;
    std::vector<std::string> buttons;
};

// Stops a handler silently after its box was queued; the action counts as failed.
struct Refused {};

// Refuses the call outright: 403 with an error box, as when the route's access refuses it.
struct Forbidden {};

class Reply {
  public:
    // A box that only tells (OK alone, no error) after another such box joins it: the browser
    // would show the second in place of the first.
    void box(BoxKind kind, std::string text, std::vector<std::string> buttons = {"OK"});
    [[noreturn]] void refuse(BoxKind kind, std::string text);

    // A field whose value is JSON text written already (a long list, see web::JsonList): it
    // goes into the answer as it stands, in place of any field of `data` by that name.
    void rawField(std::string name, std::string json);

    nlohmann::json data = nlohmann::json::object();
    std::vector<MessageBox> boxes;
    bool failed = false;
    bool endSession = false;    // the session ends once the answer is sent
    bool renewSession = false;  // the session gets a new id (and cookie) with this answer

    // The answer's JSON text. Moves `data` and the raw fields out: call it once, at the end.
    std::string takeText();

  private:
    std::vector<std::pair<std::string, std::string>> rawFields_;
};

const char* kindName(BoxKind kind);

}  // namespace web
