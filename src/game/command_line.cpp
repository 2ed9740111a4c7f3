#include "game/command_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "support/fatal_error.h"
#include "support/numeric.h"
#include "support/text.h"

namespace tavlik::game {

namespace {

constexpr const char* kWhere = "in start-up (reading /D)";
constexpr std::size_t kSignificantDigits = 18;
constexpr long kExponentCap = 100000;  // far beyond any double; keeps the sum from overflowing

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Walks the number text, passing over the blanks and line breaks that may stand anywhere.
class NumberText {
public:
    explicit NumberText(std::string_view text) : text_(text) {}

    // The next character that counts, upper-cased; 0 at the end.
    char peek() {
        while (pos_ < text_.size() && isSkipped(text_[pos_])) ++pos_;
        return pos_ < text_.size() ? support::upperCaseAscii(text_[pos_]) : '\0';
    }
    void take() { ++pos_; }
    bool takeIf(char wanted) {
        if (peek() != wanted) return false;
        take();
        return true;
    }

private:
    static bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    std::string_view text_;
    std::size_t pos_ = 0;
};

struct DecimalNumber {
    bool negative = false;
    bool sawDigit = false;
    bool plainInteger = true;  // digits only: no decimal point, no exponent
    std::string significant;   // at most 18 significant digits, no leading zeros
    long exponent = 0;         // power of ten applied to `significant`
};

void readMantissa(NumberText& in, DecimalNumber& number) {
    bool afterPoint = false;
    for (char c = in.peek();; c = in.peek()) {
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            number.plainInteger = false;
        } else if (isDigit(c)) {
            number.sawDigit = true;
            if (number.significant.empty() && c == '0') {
                if (afterPoint) --number.exponent;
            } else if (number.significant.size() < kSignificantDigits) {
                number.significant += c;
                if (afterPoint) --number.exponent;
            } else if (!afterPoint) {
                ++number.exponent;  // digits past the 18th only scale the value
            }
        } else {
            return;
        }
        in.take();
    }
}

void readExponent(NumberText& in, DecimalNumber& number) {
    const char mark = in.peek();
    if (mark != 'E' && mark != 'D') return;
    in.take();
    number.plainInteger = false;
    bool negative = false;
    if (in.takeIf('-')) {
        negative = true;
    } else {
        in.takeIf('+');
    }
    long value = 0;
    for (char c = in.peek(); isDigit(c); c = in.peek()) {
        value = std::min(kExponentCap, value * 10 + (c - '0'));
        in.take();
    }
    number.exponent += negative ? -value : value;
}

double valueOf(const DecimalNumber& number) {
    if (!number.sawDigit || number.significant.empty()) return 0.0;
    const long exponent = std::clamp(number.exponent, -kExponentCap, kExponentCap);
    const std::string decimal = number.significant + "e" + std::to_string(exponent);
    // strtod rounds to nearest, gives subnormals or 0 below the normal range, and infinity
    // above the finite range.
    const double magnitude = std::strtod(decimal.c_str(), nullptr);
    if (std::isinf(magnitude)) support::fail(support::FatalKind::Overflow, kWhere);
    return number.negative ? -magnitude : magnitude;
}

void checkTypeMark(NumberText& in, const DecimalNumber& number, double value) {
    const char mark = in.peek();
    if (mark != '%' && mark != '&') return;  // "!" and "#" change nothing
    const double low =
        mark == '%' ? std::numeric_limits<std::int16_t>::min() : std::numeric_limits<std::int32_t>::min();
    const double high =
        mark == '%' ? std::numeric_limits<std::int16_t>::max() : std::numeric_limits<std::int32_t>::max();
    if (!number.sawDigit || !number.plainInteger || value < low || value > high) {
        support::fail(support::FatalKind::TypeMismatch, kWhere);
    }
}

// Whether `word` stands on the command line as a word of its own.
bool hasSwitch(std::string_view commandLine, std::string_view word) {
    for (std::size_t at = commandLine.find(word); at != std::string_view::npos; at = commandLine.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        const bool wordStarts = at == 0 || commandLine[at - 1] == ' ';
        const bool wordEnds = end == commandLine.size() || commandLine[end] == ' ';
        if (wordStarts && wordEnds) return true;
    }
    return false;
}

}  // namespace

std::string joinArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (const auto& argument : arguments) {
        if (!line.empty()) line += ' ';
        line += (argument == "-h" || argument == "--help") ? "/?" : argument;
    }
    return line;
}

std::string normaliseCommandLine(std::string_view raw) {
    const auto end = raw.find_first_of(std::string_view("\r\0", 2));
    std::string_view line = raw.substr(0, end);
    const auto start = line.find_first_not_of(' ');
    line = start == std::string_view::npos ? std::string_view{} : line.substr(start);
    return support::upperCaseAscii(line);
}

double readNumber(std::string_view text) {
    NumberText in(text);
    // Numbers in other bases ("&H", "&O") are not offered: such a text reads as no digits.
    if (in.peek() == '&') return 0.0;
    DecimalNumber number;
    if (in.takeIf('-')) {
        number.negative = true;
    } else {
        in.takeIf('+');
    }
    readMantissa(in, number);
    readExponent(in, number);
    const double value = valueOf(number);
    checkTypeMark(in, number, value);
    return value;
}

std::int32_t readDelayCount(std::string_view commandLine) {
    const std::size_t at = support::findText(commandLine, "/D");
    if (at == 0) return 100000;
    const double value = readNumber(support::substring(commandLine, at + 2, 6));
    // A double times 1000 fits a 64-bit significand exactly, so the product is not rounded
    // before the round-half-even conversion.
    return support::toInt32(static_cast<long double>(value) * 1000.0L, kWhere);
}

bool hasArrowsSwitch(std::string_view commandLine) { return hasSwitch(commandLine, "--ARROWS"); }

bool hasDailySwitch(std::string_view commandLine) { return hasSwitch(commandLine, "--DAILY"); }

}  // namespace tavlik::game
