// PriceLabel: the number texts of the purchase zones' price labels: the whole part of a price
// ("150.75" shows 150) and the shortest plain decimal that reads back as the same number (19.5, 20).
// Texts only, always with '.' as the decimal separator; the zones add the "$".
#pragma once

#include <string>

class PriceLabel {
 public:
  PriceLabel() = delete;

  // The integer part, truncated toward zero: 150.75 -> "150", -2.5 -> "-2", 0.4 -> "0".
  // NaN and infinities come out as NumberFormat writes them.
  static std::string Whole(float value);
  // The fewest decimals that give back exactly this float, never an exponent: 20 -> "20",
  // 0.5 -> "0.5", 13 -> "13", 0.35f -> "0.35". -0 shows as "0".
  static std::string General(float value);
};
