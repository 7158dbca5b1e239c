// Code page 437: the printer's character set, as Unicode for rendering.
#pragma once
#include <cstdint>
#include <string>

namespace printer_port {

// The character a printable byte (32 to 255, not 127) stands for.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The UTF-8 form of one byte's character.
std::string Cp437ToUtf8(std::uint8_t byte);

}  // namespace printer_port
