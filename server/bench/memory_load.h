#pragma once
// Many clerks at once, then a pause: what the server holds at its peak, what it gives back once
// it falls quiet, and whether a second busy spell leaves it holding more than the first.
#include <sys/types.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

namespace bench {

struct LoadTarget {
    std::string host = "127.0.0.1";
    int port = 0;
    pid_t serverPid = 0;
    std::string user, password;
    std::string month;       // the month the lists and documents show
    std::string code;        // an employee of the group, whose rows are listed and saved
    std::string lcode;       // an item of the group's month, listed
    std::string incomeItem;  // the item of the saved (and deleted again) income row
    std::string openMonth;   // the month a row may be saved into
    nlohmann::json leftOut;  // the transfer list's rows with a problem
    int sessions = 100;
    int laps = 3;  // of each session in each round
    std::chrono::seconds quiet{60};
};

struct LoadFigures {
    double startMb = 0;          // resident before the first round
    double peakMb = 0;           // the most held during either round's calls
    double loginPeakMb = 0;      // the most held while a round's visits logged in
    double quietMb[2] = {0, 0};  // resident after each round's quiet spell, sessions still open
    double endedMb = 0;          // resident once the first round's sessions have ended
    long calls = 0;
};

// Two rounds: `sessions` visits log in together, then each runs its laps of lists, saves and
// PDFs; then they all wait `quiet` with their sessions open, and end them.
LoadFigures memoryUnderLoad(const LoadTarget& target);

}  // namespace bench
