// Key: the names of the preference keys shared by the upgrade panel, the wallet and the level
// loader. Only names; the values live in World::prefs().
#pragma once

class Key {
 public:
  Key() = delete;

  static constexpr const char* Level = "Level";
  static constexpr const char* Money = "Money";
  static constexpr const char* Button1_Level = "Button1_Level";
  static constexpr const char* Button2_Level = "Button2_Level";
  static constexpr const char* Button3_Level = "Button3_Level";
  static constexpr const char* Button4_Level = "Button4_Level";
  static constexpr const char* Button1_Money = "Button1_Money";
  static constexpr const char* Button2_Money = "Button2_Money";
  static constexpr const char* Button3_Money = "Button3_Money";
  static constexpr const char* Button4_Money = "Button4_Money";
};
