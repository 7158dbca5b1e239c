// The PC text attributes the screens are drawn in, named by how they look:
// the background colour in the high four bits, the foreground in the low four.
#pragma once

namespace attr {

inline constexpr int YellowOnBlack = 0x0E;
inline constexpr int WhiteOnBlack = 0x0F;
inline constexpr int LightRedOnBlue = 0x1C;
inline constexpr int YellowOnBlue = 0x1E;
inline constexpr int WhiteOnBlue = 0x1F;
inline constexpr int BlackOnCyan = 0x30;
inline constexpr int BlueOnCyan = 0x31;
inline constexpr int YellowOnCyan = 0x3E;
inline constexpr int WhiteOnCyan = 0x3F;

}  // namespace attr
