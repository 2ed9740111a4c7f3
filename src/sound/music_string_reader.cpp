/*
 * Plays a music string by turning it into queue entries. Reader takes one command letter at a time
 * from Cursor, which hides blanks and letter case; a command either changes the caller's
 * MusicSettings or queues a note or rest through the port. Work is done as the text is read, so
 * commands before an illegal one have already changed settings and queued entries.
 */
#include "sound/music_string_reader.h"

#include <algorithm>

#include "sound/tone_requests.h"
#include "support/fatal_error.h"
#include "support/text.h"

namespace tavlik::sound {

namespace {

// Characters are handed out as unsigned char values, 0 to 255, so -1 cannot be one of them.
constexpr int kEnd = -1;
// Lies below every command's range, so requiredNumber refuses a missing number with the same test
// as one too small.
constexpr long kNoNumber = -1;
// Any number above every command's range reads as this; more digits change nothing.
constexpr long kTooLarge = 100000;

[[noreturn]] void illegal() { support::fail(support::FatalKind::IllegalFunctionCall, "in the music player"); }

// Hands out the characters of a music string upper-cased, with blanks and tabs left out.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    // Blanks are skipped wherever the next character is looked at, even inside a number: "T1 20"
    // sets the tempo to 120.
    int peek() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
        if (pos_ == text_.size()) return kEnd;
        return static_cast<unsigned char>(support::upperCaseAscii(text_[pos_]));
    }
    int take() {
        const int c = peek();
        if (c != kEnd) ++pos_;
        return c;
    }
    bool takeIf(int wanted) {
        if (peek() != wanted) return false;
        ++pos_;
        return true;
    }
    // A run of decimal digits, or kNoNumber when none stands here.
    long number() {
        if (!isDigit(peek())) return kNoNumber;
        // Capping at every digit keeps a long run of digits from overflowing.
        long value = 0;
        while (isDigit(peek())) value = std::min(value * 10 + (take() - '0'), kTooLarge);
        return value;
    }
    long requiredNumber(long low, long high) {
        const long value = number();
        if (value < low || value > high) illegal();
        return value;
    }
    int dots() {
        int count = 0;
        while (takeIf('.')) ++count;
        return count;
    }

private:
    static bool isDigit(int c) { return c >= '0' && c <= '9'; }

    std::string_view text_;
    std::size_t pos_ = 0;
};

class Reader {
public:
    Reader(std::string_view text, MusicSettings& settings, PlayerPort& port)
        : in_(text), settings_(settings), port_(port) {}

    // The result tells whether anything was queued; a string that only changes settings gives
    // false.
    bool readAll() {
        for (int command = in_.take(); command != kEnd; command = in_.take()) read(command);
        return queuedAny_;
    }

private:
    void read(int command) {
        switch (command) {
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'E':
        case 'F':
        case 'G': readNote(command); break;
        case 'N': readNoteNumber(); break;
        case 'O': settings_.octave = static_cast<int>(in_.requiredNumber(0, 6)); break;
        // Steps past either end stay at octave 6 or 0, whereas O with a number outside 0 to 6 is
        // illegal.
        case '>': settings_.octave = std::min(settings_.octave + 1, 6); break;
        case '<': settings_.octave = std::max(settings_.octave - 1, 0); break;
        case 'L': settings_.length = static_cast<int>(in_.requiredNumber(1, 64)); break;
        case 'T': settings_.tempo = static_cast<int>(in_.requiredNumber(32, 255)); break;
        case 'P': readPause(); break;
        case 'M': readMode(); break;
        default: illegal();
        }
    }

    void readNote(int letter) {
        // Semitones above C, indexed from the letter A because the octave starts at C.
        static constexpr int kSemitoneOf[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
        int index = kSemitoneOf[letter - 'A'];
        if (in_.takeIf('#') || in_.takeIf('+')) {
            // B and E take no sharp, C and F no flat, so the index stays within 0 to 11 and never
            // leaves the octave.
            if (letter == 'B' || letter == 'E') illegal();
            ++index;
        } else if (in_.takeIf('-')) {
            if (letter == 'C' || letter == 'F') illegal();
            --index;
        }
        const long written = in_.number();
        if (written > 64) illegal();
        // No number, or a written 0, means the default length.
        const int length = written > 0 ? static_cast<int>(written) : settings_.length;
        queueSound(noteFrequency(settings_.octave, index), length, in_.dots());
    }

    void readNoteNumber() {
        const long note = in_.requiredNumber(0, 84);
        const int dots = in_.dots();
        // Note 0 is a rest. The others count from 1: note 34 gives 33, so octave 2 and semitone 9,
        // an A.
        const std::uint16_t frequency =
            note == 0 ? 0 : noteFrequency(static_cast<int>((note - 1) / 12), static_cast<int>((note - 1) % 12));
        queueSound(frequency, settings_.length, dots);
    }

    void readPause() {
        const long length = in_.requiredNumber(0, 64);
        const int dots = in_.dots();
        // P0 queues nothing, though its dots are still read.
        if (length > 0) queueSound(0, static_cast<int>(length), dots);
    }

    void readMode() {
        switch (in_.take()) {
        case 'L': settings_.articulation = Articulation::Legato; break;
        case 'N': settings_.articulation = Articulation::Normal; break;
        case 'S': settings_.articulation = Articulation::Staccato; break;
        case 'B': settings_.mode = PlayMode::Background; break;
        case 'F': settings_.mode = PlayMode::Foreground; break;
        default: illegal();
        }
    }

    // A note (frequency above 0) or a rest, `length` as a fraction of a whole note.
    void queueSound(std::uint16_t frequency, int length, int dots) {
        // At tempo 120 a quarter note is 96000 / (120 * 4) = 200 units. The shortest, tempo 255
        // and length 64, is 5.
        long units = 96000L / (static_cast<long>(settings_.tempo) * length);
        for (long addition = units; dots > 0 && addition > 0; --dots) {
            // Each dot adds half of the addition before it: 200 units become 300 with one dot and
            // 350 with two. The loop ends once the half reaches 0, however many dots are left.
            addition /= 2;
            units += addition;
        }
        // Rests and legato notes fill their whole length with one entry and have no gap.
        if (frequency == 0 || settings_.articulation == Articulation::Legato) {
            push(EntryKind::Sounding, units, frequency);
            return;
        }
        const bool staccato = settings_.articulation == Articulation::Staccato;
        // Of 200 units a normal note sounds for 175 and a staccato one for 150; the gap takes the
        // other 25 or 50.
        const long sounding = std::max(staccato ? 3 * units / 4 : 7 * units / 8, 1L);
        const long gap = staccato ? units / 4 : units / 8;
        push(EntryKind::Sounding, sounding, frequency);
        // Division can round the gap down to 0, as for a normal note of 5 units, and then no entry
        // is queued for it.
        if (gap > 0) push(EntryKind::Gap, gap, 0);
    }

    void push(EntryKind kind, long units, std::uint16_t frequency) {
        port_.enqueue(QueueEntry{kind, ticksForUnits(units), frequency});
        queuedAny_ = true;
    }

    Cursor in_;
    MusicSettings& settings_;
    PlayerPort& port_;
    bool queuedAny_ = false;
};

}  // namespace

bool readMusicString(std::string_view text, MusicSettings& settings, PlayerPort& port) {
    return Reader(text, settings, port).readAll();
}

}  // namespace tavlik::sound
