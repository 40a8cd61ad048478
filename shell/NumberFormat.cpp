// NumberFormat: rounding is done here (half away from zero) so the C library's own tie rule and
// locale never reach the text.
#include "shell/NumberFormat.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// Writes an integral double exactly, without a sign; |v| fits a double's integer range by construction.
std::string Digits(double integral) {
  const double magnitude = std::fabs(integral);
  // Below 10^18 the value converts to an integer exactly, and its digits are those "%.0f" prints;
  // the general float printer costs thousands of instructions, and labels change every cash-in.
  if (magnitude < 1e18) {
    char buf[24];
    const auto written = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned long long>(magnitude));
    return std::string(buf, written.ptr);
  }
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", magnitude);
  return buf;
}

bool Special(float value, std::string& out) {
  if (std::isnan(value)) {
    out = "NaN";
    return true;
  }
  if (std::isinf(value)) {
    out = value > 0 ? "Infinity" : "-Infinity";
    return true;
  }
  return false;
}

// `scaled` is the value times 10^decimals, already rounded. A result that rounds to zero shows
// without a minus sign.
std::string Fixed(double scaled, int decimals) {
  std::string digits = Digits(scaled);
  if (decimals > 0) {
    if (digits.size() <= static_cast<std::size_t>(decimals))
      digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  }
  return (scaled < 0 ? "-" : "") + digits;
}

}  // namespace

std::string NumberFormat::F0(float value) {
  std::string special;
  if (Special(value, special)) return special;
  return Fixed(std::round(static_cast<double>(value)), 0);
}

std::string NumberFormat::F1(float value) {
  std::string special;
  if (Special(value, special)) return special;
  // A float's 24-bit mantissa times 10 still fits a double exactly, so ties are true ties of the
  // float's value (1.15f is really 1.1499999…, and shows "1.1").
  return Fixed(std::round(static_cast<double>(value) * 10.0), 1);
}

std::string NumberFormat::Plain(int value) { return std::to_string(value); }

int NumberFormat::ParseWholeNumber(std::string_view text) {
  const auto fail = [&](const char* why) {
    return std::invalid_argument("ParseWholeNumber: \"" + std::string(text) + "\" " + why +
                                 "; expected an optional '-' followed by decimal digits");
  };
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  if (i == text.size()) throw fail("has no digits");
  long long value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') throw fail("is not a whole number");
    value = value * 10 + (c - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) throw fail("is out of the int range");
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) throw fail("is out of the int range");
  return static_cast<int>(value);
}
