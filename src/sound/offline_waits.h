#pragma once
#include "sound/note_queue.h"

namespace tavlik::sound {

// The waits of a request when nothing plays beside it (simulated time, offline rendering):
// the request starts an idle player itself and lets pass, through `letTicksPass(ticks)`, the
// ticks up to the next one at which its wait can end. LiveQueue waits on the same conditions
// in real time, with the player on another thread.

// Until the full queue has room for one more entry.
template <class LetTicksPass>
void passUntilRoom(NoteQueue& queue, LetTicksPass&& letTicksPass) {
    while (queue.full()) {
        queue.startIfWaiting();
        letTicksPass(queue.ticksToNextChange());
    }
}

// Until the foreground condition holds.
template <class LetTicksPass>
void passUntilForeground(NoteQueue& queue, LetTicksPass&& letTicksPass) {
    while (!queue.foregroundHolds()) {
        queue.startIfWaiting();
        letTicksPass(queue.ticksToForegroundCheck());
    }
}

}  // namespace tavlik::sound
