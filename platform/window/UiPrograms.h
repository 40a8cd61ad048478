// UiPrograms: the overlay shader as one program per group of shape kinds, and the runs that a
// batch of quads in drawing order splits into, one draw per run. A software GL runs every branch
// of a shader for every pixel, so one program for every kind makes a plain panel pay for the
// glyph's texture read and the hand's five distance fields; a program that knows its kinds
// drops the others' branches. The plain program (every kind) stays available to compare against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class UiPrograms {
 public:
  // Programs by the kinds they draw; Plain draws every kind (and draws any kind no group has).
  enum class Group : std::uint8_t { Plain, Glyphs, Boxes, Soft, Count };
  struct Run {
    Group group;
    std::size_t first, count;  // quads
  };
  // `build` makes a program from the lines to put in front of the shader sources (the #defines).
  using Builder = std::function<unsigned(const std::string& defines)>;
  explicit UiPrograms(Builder build);
  ~UiPrograms();
  UiPrograms(const UiPrograms&) = delete;
  UiPrograms& operator=(const UiPrograms&) = delete;

  // Shape kinds as the overlay shader numbers them: 3 glyphs; 1 and 2 rounded boxes and
  // ellipses; 0, 4, 5, 6, 8, 9 solid and soft shapes; every other kind (the hand) is Plain.
  static Group GroupOf(int kind);
  // The KINDS(k) macro of a group's program.
  static std::string Defines(Group group);
  // Consecutive quads of one group as one run, in order (the overlay is painted back to front).
  static void SplitRuns(const std::vector<Group>& quadGroups, std::vector<Run>& out);

  unsigned For(Group group);  // made on first use

 private:
  Builder build;
  unsigned programs[static_cast<int>(Group::Count)] = {};
};

}  // namespace engine
