// NumberFormat: the number texts of labels. F0/F1 round half away from zero and always use '.' as
// the decimal separator, whatever the C locale says; no thousands grouping.
#pragma once

#include <string>
#include <string_view>

class NumberFormat {
 public:
  NumberFormat() = delete;

  // No decimals: 522.6 -> "523", 2.5 -> "3", -2.5 -> "-3", -0.4 -> "0". NaN -> "NaN", ±inf -> "Infinity"/"-Infinity".
  static std::string F0(float value);
  // One decimal: 1.234 -> "1.2", 999.96 -> "1000.0", 0.25 -> "0.3". Same special values as F0.
  static std::string F1(float value);
  // Plain decimal, no grouping, no leading zeros: 12 -> "12", -3 -> "-3".
  static std::string Plain(int value);
  // Reads what Plain writes: optional '-', then digits only. Throws std::invalid_argument naming the
  // text for anything else (empty, spaces, '+', decimals, out of the int range).
  static int ParseWholeNumber(std::string_view text);
};
