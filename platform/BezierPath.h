// A closed loop of cubic bezier segments in world space: the shape that vehicles and walkers follow.
// Pure maths; sample it into a VertexPath for distance-based queries.
#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// One segment of a closed path: it starts at `anchor`, bends through control1 then control2, and
// ends at the next segment's anchor (the last one ends at the first).
struct BezierSegment {
  glm::vec3 anchor;
  glm::vec3 control1;
  glm::vec3 control2;
};

class BezierPath {
 public:
  // Smooth loop through `anchors`, control points placed automatically: along the tangent at each
  // anchor (the bisector of the directions to its neighbours), at a distance that grows with the
  // distance to that neighbour. The distance is chosen from the turn angle so anchors lying on a
  // circle give (very nearly) circular arcs; for gentle turns it is about a third of the neighbour
  // distance. `tension` scales it (1 = that default, 0 = straight lines between anchors).
  // Throws std::invalid_argument for fewer than 2 anchors or non-finite coordinates.
  explicit BezierPath(const std::vector<glm::vec3>& anchors, float tension = 1.0f);

  // Loop from explicit segments, exactly as given. Same errors as above.
  explicit BezierPath(const std::vector<BezierSegment>& segments);

  int SegmentCount() const;

  // Point on `segment` at parameter t (clamped to [0, 1]; not proportional to distance).
  // Throws std::out_of_range for a segment outside [0, SegmentCount()).
  glm::vec3 Evaluate(int segment, float t) const;

  // First derivative with respect to t; may be zero where a control point sits on its anchor.
  glm::vec3 Derivative(int segment, float t) const;

  // The four control points of `segment`: start anchor, control1, control2, end anchor.
  std::array<glm::vec3, 4> SegmentPoints(int segment) const;

  const std::vector<BezierSegment>& Segments() const { return segments; }

 private:
  std::vector<BezierSegment> segments;
};

}  // namespace engine
