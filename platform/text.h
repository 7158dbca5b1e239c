// Length-limited strings of code page 437 bytes: a Str<15> never holds more
// than 15 characters, and every assignment cuts the value to that maximum.
// They convert freely to and from std::string_view, so any text can be passed.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

template <std::size_t Max>
struct Str {
  static_assert(Max >= 1 && Max <= 255);
  static constexpr std::size_t capacity = Max;

  std::uint8_t length = 0;
  std::array<char, Max> chars{};

  constexpr Str() = default;
  constexpr Str(std::string_view text) { Assign(text); }
  constexpr Str(const char* text) { Assign(std::string_view(text)); }
  Str(const std::string& text) { Assign(std::string_view(text)); }
  template <std::size_t Other>
  constexpr Str(const Str<Other>& other) {
    Assign(other.view());
  }

  constexpr void Assign(std::string_view text) {
    length = static_cast<std::uint8_t>(text.size() < Max ? text.size() : Max);
    for (std::size_t i = 0; i < length; ++i) chars[i] = text[i];
  }
  constexpr std::string_view view() const { return {chars.data(), length}; }
  constexpr operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }

  constexpr std::size_t size() const { return length; }
  constexpr bool empty() const { return length == 0; }
  // Characters count from 0 here; a byte as unsigned for comparisons and glyphs.
  constexpr char operator[](std::size_t i) const { return chars[i]; }
  constexpr std::uint8_t byte(std::size_t i) const { return static_cast<std::uint8_t>(chars[i]); }

  // Appends as much of text as fits.
  constexpr Str& operator+=(std::string_view text) {
    std::size_t room = Max - length;
    std::size_t n = text.size() < room ? text.size() : room;
    for (std::size_t i = 0; i < n; ++i) chars[length + i] = text[i];
    length = static_cast<std::uint8_t>(length + n);
    return *this;
  }
  constexpr Str& operator+=(char c) { return *this += std::string_view(&c, 1); }

  friend constexpr bool operator==(const Str& a, const Str& b) { return a.view() == b.view(); }
  friend constexpr bool operator==(const Str& a, std::string_view b) { return a.view() == b; }
};

using Str15 = Str<15>;
using Str80 = Str<80>;
using Str255 = Str<255>;

// Concatenation gives a Str255 whatever the operands: the joined text is cut
// at 255 characters, and only an assignment to a shorter string cuts it further.
template <std::size_t A>
Str255 operator+(const Str<A>& a, std::string_view b) {
  Str255 r(a.view());
  r += b;
  return r;
}
template <std::size_t A>
Str255 operator+(std::string_view a, const Str<A>& b) {
  Str255 r(a);
  r += b.view();
  return r;
}
template <std::size_t A, std::size_t B>
Str255 operator+(const Str<A>& a, const Str<B>& b) {
  Str255 r(a.view());
  r += b.view();
  return r;
}
template <std::size_t A>
Str255 operator+(const Str<A>& a, char c) {
  Str255 r(a.view());
  r += c;
  return r;
}

// A text of n copies of one character (box lines, blank fields).
inline std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// Upper case of a..z only; every other byte stays as it is.
constexpr char UpCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

namespace strings {

// The value in decimal, blanks in front up to width.
Str255 IntToText(long value, int width);
// The text without its trailing blanks.
Str255 TrimRight(std::string_view text);
// The text followed by copies of fill up to exactly width characters (cut to
// width when it is longer).
Str255 PadRight(std::string_view text, std::string_view fill, int width);

}  // namespace strings
