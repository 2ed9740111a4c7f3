#pragma once
// Where the game's screen puts things: the one home of the rows and columns that the phases
// print at.

namespace tavlik::game {

struct ScreenPosition {
    int row;
    int column;
};

inline constexpr ScreenPosition kTitleAt{1, 15};
// The HUD: a label and, to its right, its value in the number format.
inline constexpr int kScoreRow = 2;
inline constexpr int kForceRow = 3;
inline constexpr int kHudLabelColumn = 15;
inline constexpr int kHudValueColumn = 22;
inline constexpr ScreenPosition kScoreAt{kScoreRow, kHudValueColumn};
inline constexpr ScreenPosition kForceAt{kForceRow, kHudValueColumn};
// "Rollover!!!", "G O T C H A" and "Play Again?" share the row under the HUD.
inline constexpr ScreenPosition kBannerAt{4, 15};
inline constexpr ScreenPosition kPressSpaceAt{5, 14};
inline constexpr ScreenPosition kAnswersAt{5, 15};
// The maze's name is centred on this row, about this column.
inline constexpr int kMazeNameRow = 20;
inline constexpr int kMazeNameCentre = 20;

// The pause notice (--arrows) stands on the blank row between the maze and its name.
inline constexpr int kPauseRow = 19;

// Board cell (r, c) is shown at screen row r + 5, column c + 13.
inline int screenRow(int boardRow) { return boardRow + 5; }
inline int screenColumn(int boardColumn) { return boardColumn + 13; }

// What the stage clear blanks: the maze's rows down to the name, 13 columns wide.
inline constexpr int kMazeAreaWidth = 13;

}  // namespace tavlik::game
