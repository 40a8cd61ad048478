// TransformType: the kinds of transform door, and the name a door model's name is matched against.
// Header only; TransformDoorManager uses it.
#pragma once

#include <stdexcept>
#include <string>

enum class TransformType : int { Clover = 0, Heart = 1, Hat = 2 };

// "Clover", "Heart" or "Hat"; a value outside the enumeration throws std::invalid_argument.
inline const char* TransformTypeName(TransformType type) {
  switch (type) {
    case TransformType::Clover: return "Clover";
    case TransformType::Heart: return "Heart";
    case TransformType::Hat: return "Hat";
  }
  throw std::invalid_argument("TransformType " + std::to_string(static_cast<int>(type)) +
                              " is not a door type; use Clover (0), Heart (1) or Hat (2)");
}
