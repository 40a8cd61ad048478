// PriceLabel: formatting through snprintf with a fixed number of decimals, checked by reading back.
#include "walker/PriceLabel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "shell/NumberFormat.h"

namespace {

// Enough for the smallest subnormal float to read back.
constexpr int kMaxDecimals = 50;

std::string Fixed(double value, int decimals) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text(buffer);
  // Whatever the C locale says, labels use a dot.
  for (char& c : text)
    if (c == ',') c = '.';
  return text;
}

}  // namespace

std::string PriceLabel::Whole(float value) {
  if (!std::isfinite(value)) return NumberFormat::F0(value);
  const double whole = std::trunc(static_cast<double>(value));
  return Fixed(whole == 0.0 ? 0.0 : whole, 0);
}

std::string PriceLabel::General(float value) {
  if (!std::isfinite(value)) return NumberFormat::F0(value);
  if (value == 0.0f) return "0";
  for (int decimals = 0; decimals <= kMaxDecimals; ++decimals) {
    const std::string text = Fixed(value, decimals);
    if (std::strtof(text.c_str(), nullptr) == value) return text;
  }
  return Fixed(value, kMaxDecimals);
}
