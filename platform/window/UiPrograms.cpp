// UiPrograms: the groups of kinds, their #define lines and the split of a batch into runs.
#include "platform/window/UiPrograms.h"

#include <utility>

#include "platform/window/GlApi.h"

namespace engine {

UiPrograms::UiPrograms(Builder builder) : build(std::move(builder)) {}

// Without loaded GL entry points there is no DeleteProgram to call, so the destructor leaves
// first; slots still at 0 were never built.
UiPrograms::~UiPrograms() {
  const GlApi& gl = Gl();
  if (!gl.Loaded()) return;
  for (unsigned p : programs)
    if (p) gl.DeleteProgram(p);
}

UiPrograms::Group UiPrograms::GroupOf(int kind) {
  switch (kind) {
    case 3: return Group::Glyphs;
    case 1:
    case 2: return Group::Boxes;
    case 0:
    case 4:
    case 5:
    case 6:
    case 8:
    case 9: return Group::Soft;
    default: return Group::Plain;
  }
}

// Must agree with GroupOf: a kind sent to a group whose KINDS rejects it would lose its shader
// branch.
std::string UiPrograms::Defines(Group group) {
  switch (group) {
    case Group::Glyphs: return "#define KINDS(k) ((k) == 3)\n";
    case Group::Boxes: return "#define KINDS(k) ((k) == 1 || (k) == 2)\n";
    case Group::Soft: return "#define KINDS(k) ((k) == 0 || ((k) >= 4 && (k) <= 6) || (k) == 8 || (k) == 9)\n";
    case Group::Plain:
    case Group::Count: break;
  }
  return "";
}

// Boxes, Boxes, Glyphs, Boxes gives runs (Boxes, 0, 2), (Glyphs, 2, 1), (Boxes, 3, 1). The last
// Boxes stays separate, since merging it would change the painting order.
void UiPrograms::SplitRuns(const std::vector<Group>& quadGroups, std::vector<Run>& out) {
  out.clear();
  for (std::size_t i = 0; i < quadGroups.size(); ++i) {
    if (!out.empty() && out.back().group == quadGroups[i])
      ++out.back().count;
    else
      out.push_back({quadGroups[i], i, 1});
  }
}

unsigned UiPrograms::For(Group group) {
  unsigned& p = programs[static_cast<int>(group)];
  // 0 means not built yet, so a build that returns 0 is tried again on the next call.
  if (!p) p = build(Defines(group));
  return p;
}

}  // namespace engine
