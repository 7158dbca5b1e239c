// The small building blocks of every screen: a centred line, the parked
// cursor, the cyan box with its shadow, one-key answers, the send-to-printer
// question and the name field editor.
#pragma once
#include <string_view>

#include "platform/text.h"

namespace screen {

inline constexpr char BlockCursor = static_cast<char>(219);

void CenterAt(std::string_view text, int row);
void ParkCursor();
void ShadowBox(int x1, int y1, int x2, int y2);
char AskChoice(int col, int row, int attr, std::string_view allowed);
char AskSendToPrinter();
Str80 EditField(int row, int maxLen, bool sexOnly);

// The string operations live with the string type; screens know them by
// these names as well.
using strings::IntToText;
using strings::PadRight;
using strings::TrimRight;

}  // namespace screen
