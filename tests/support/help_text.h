#pragma once
// The help screen as the player must see it, written once for the unit and end-to-end tests:
// the fixed rows with their texts and colours (code page 437 colour numbers, which are also
// the terminal's palette indices), the rows of free text, and the empty rows.
#include <array>
#include <string_view>

namespace tavlik::testing {

struct HelpRow {
    int row;  // 1-based screen row
    int colour;
    std::string_view text;
};

inline constexpr int kHelpLightGreen = 10;
inline constexpr int kHelpLightCyan = 11;
inline constexpr int kHelpYellow = 14;
inline constexpr int kHelpWhite = 15;

inline constexpr std::array<HelpRow, 12> kHelpFixedRows{{
    {1, kHelpLightGreen, "Tavlik  ----  Version 1.0"},
    {4, kHelpWhite, "Clear dots from each maze"},
    {5, kHelpWhite, "to proceed to next stage;"},
    {6, kHelpWhite, "finished levels add three"},
    {7, kHelpWhite, "force points to the meter"},
    {8, kHelpWhite, "That's it!"},
    {10, kHelpLightGreen, "(8)U - (5)D - (4)L - (6)R"},
    {11, kHelpLightGreen, "/?       this help screen"},
    {12, kHelpLightGreen, "/D#       set delay [100]"},
    {13, kHelpYellow, "Pentium and up users will"},
    {14, kHelpYellow, "need to set a high delay!"},
    {23, kHelpWhite, "Good Luck!"},
}};

// Row 9 in two colours: the words, then "ON" in yellow from column 24.
inline constexpr std::string_view kHelpNumLockRow = "Num Lock light must be ON";
inline constexpr int kHelpNumLockRowNumber = 9;
inline constexpr int kHelpOnColumn = 24;

// The rows of our own words (the program's name, notes, credits), all light cyan; they are only
// required to be there.
inline constexpr std::array<int, 6> kHelpFreeTextRows{2, 3, 19, 20, 21, 22};
inline constexpr std::array<int, 4> kHelpEmptyRows{15, 16, 17, 18};

}  // namespace tavlik::testing
