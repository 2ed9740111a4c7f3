#pragma once
#include <string>
#include <string_view>

#include "records/recording.h"

namespace tavlik::sim {

// What replaying a recording on simulated time gave.
struct RecordingCheck {
    // Empty when the text is a recording and its replay reached the recorded end, every frame
    // on the way as recorded; otherwise one line that says why not.
    std::string fault;
    bool readable = false;          // the strict recording reader took it
    records::RecordedEnd recorded;  // what it says (when readable)
    records::RecordedEnd reached;   // what its replay gave (when readable)
};

// Reads `recording` with the strict reader the terminal's --replay uses, plays it on simulated
// time (no terminal, no sound card, no waiting) and checks it against its recorded end and
// digest. The one check every front end and the server share; it never throws for any text.
RecordingCheck checkRecording(std::string_view recording);

}  // namespace tavlik::sim
