#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavlik::mazes {

inline constexpr std::string_view kEndMarker = "*fin*";
inline constexpr int kMazeCount = 40;
inline constexpr int kMazeSize = 13;

// One maze: 13 row texts of 13 characters ("*" wall, blank open), top row first, and a name.
struct MazeRecord {
    std::array<std::string, kMazeSize> rows;
    std::string name;
};

// The 40 built-in mazes in play order.
const std::vector<MazeRecord>& builtInMazes();

// The text sequence of `mazes`: each maze's 13 rows and its name, then the end marker.
std::vector<std::string> textSequence(const std::vector<MazeRecord>& mazes);

// The read-only text sequence (each maze's 13 rows, then its name; after the last maze the
// end marker), handed out one text at a time.
class MazeCatalogue {
public:
    MazeCatalogue();                                         // the built-in mazes
    explicit MazeCatalogue(std::vector<std::string> texts);  // any sequence, for tests

    std::string nextText();
    void rewind() { cursor_ = 0; }
    std::size_t cursor() const { return cursor_; }
    std::size_t size() const { return texts_.size(); }

private:
    std::vector<std::string> texts_;
    std::size_t cursor_ = 0;
};

}  // namespace tavlik::mazes
