// LitPrograms: the lit mesh shader as one program per count of directional and point lights it
// shades, made on first use. A software GL runs every iteration of a loop whose bound is a uniform
// for every pixel and reads a uniform array at a loop index lane by lane; with the counts as
// constants the loops unroll and each light is read from a fixed place. The plain program (counts
// from uniforms uDirCount and uPointCount) stays available to compare against.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class LitPrograms {
 public:
  static constexpr int kMaxDirectional = 4;
  static constexpr int kMaxPoint = 8;
  // `build` makes a program from the lines to put in front of the shader sources (the #defines);
  // it throws when the shaders do not build.
  using Builder = std::function<unsigned(const std::string& defines)>;
  explicit LitPrograms(Builder build);
  ~LitPrograms();
  LitPrograms(const LitPrograms&) = delete;
  LitPrograms& operator=(const LitPrograms&) = delete;

  // The program for these counts (clamped to the maximums).
  unsigned For(int directional, int point);
  // The program that reads the counts from its uniforms.
  unsigned Plain();
  // The #define lines of the program for these counts.
  static std::string Defines(int directional, int point);
  int Built() const { return built; }

 private:
  Builder build;
  std::vector<unsigned> programs;  // by directional * (kMaxPoint + 1) + point; 0: not made yet
  unsigned plain = 0;
  int built = 0;
};

}  // namespace engine
