// The small building blocks of every screen: a centred line, the parked
// cursor, the cyan box with its shadow, one-key answers, the send-to-printer
// question, the name field editor, and three string operations.
#pragma once
#include <string_view>

#include "screen/text.h"

namespace screen {

inline constexpr char BlockCursor = static_cast<char>(219);

void CenterAt(std::string_view text, int row);
void ParkCursor();
void ShadowBox(int x1, int y1, int x2, int y2);
char AskChoice(int col, int row, int attr, std::string_view allowed);
char AskSendToPrinter();
Str80 EditField(int row, int maxLen, bool sexOnly);

Str255 IntToText(long value, int width);
Str255 TrimRight(std::string_view text);
Str255 PadRight(std::string_view text, std::string_view fill, int width);

}  // namespace screen
