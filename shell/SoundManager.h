// SoundManager: the one way the game asks for a sound, beside HapticManager. Play() is class-wide
// and plays at once through World::Current().audio(); the sound table (what each effect sounds
// like, how often it may start, how many may overlap) is defined here and synthesised when the
// world's audio backend first needs it, so no sound is shipped as a file.
#pragma once

#include "platform/Audio.h"
#include "platform/Engine.h"

enum class SoundType : int {
  Coin = 0,            // money credited to the wallet
  BoxDrop = 1,         // a box lands: loaded onto a motor, handed to a delivery point, a platform joins
  Purchase = 2,        // something bought
  Merge = 3,           // three motors become one
  NewPath = 4,         // the next road opens
  Boost = 5,           // a whoosh: the speed boost, a platform thrown off
  Door = 6,            // the depot door, a runner door passed
  Button = 7,          // an overlay button pressed
  NotEnoughMoney = 8,  // a purchase refused, something lost
};

class SoundManager {
 public:
  // "Coin", "BoxDrop", …; throws std::invalid_argument for a value outside the list.
  static const char* Name(SoundType type);

  // Plays the sound (subject to its interval and voice limits, and the sound setting). Needs a
  // running World; defines the sounds on first use.
  static void Play(SoundType type);
  // The quiet background: day or night.
  static void SetNight(bool night);

  // Defines every sound on the world's audio service (synthesised only if its backend plays
  // samples), applies the saved sound settings and starts the day ambience. Runs once per world;
  // the runner calls it at start-up, and Play() calls it if nobody did.
  static void Prepare(engine::World& world);
  // Defines the sounds on an audio service (Prepare without the settings and the ambience).
  static void DefineSounds(engine::Audio& audio);

  static constexpr const char* kAmbienceDay = "AmbienceDay";
  static constexpr const char* kAmbienceNight = "AmbienceNight";
};
