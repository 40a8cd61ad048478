// StateDump: the observable state of a World as one JSON object (time, scene, prefs, the object tree
// with each component's own Dump(), tweens, haptics, sounds and analytics since the last dump, and
// the sound service's switches). Knows nothing
// of any game: components describe themselves. The keys are documented in docs/runner.md.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {

class World;
class RecordingHaptics;
class RecordingAudio;
class RecordingAnalytics;

struct DumpOptions {
  // Recorders whose news since the previous dump go into "haptics", "sounds" and "analytics". When
  // empty, the world's own services are used if they are recorders; otherwise the lists stay empty.
  RecordingHaptics* haptics = nullptr;
  RecordingAudio* audio = nullptr;
  RecordingAnalytics* analytics = nullptr;
  // Every object gets "rotation" and "scale"; by default they appear only when not the identity.
  bool fullTransforms = false;
};

// Builds the dump; takes the haptics, sound and analytics news from the recorders (hence non-const).
// Every real number in it, component fields included, is rounded by RoundForDump.
nlohmann::json DumpWorld(World& world, const DumpOptions& options = {});

// Rounds to 4 decimals (no negative zero), so dumps read well and do not flicker in the last bits.
double RoundForDump(double value);

}  // namespace engine
