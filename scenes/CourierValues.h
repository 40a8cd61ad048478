// CourierValues: every tunable value of the courier scene (scenes/CourierScene.cpp) in one place:
// prices and their steps, the path price table, motor limits and capacities, pool sizes, speeds and
// the path geometry. Values only; the scene builder and the balance test read them.
#pragma once

#include <array>

namespace courier::values {

// ---------------------------------------------------------------------------------------------
// Economy. A delivered box becomes one money stack, cashed at the next depot visit for kBoxValue.
// Every delivery point serves one customer per 0.8 s, so an open point earns at most
// 1.25 × kBoxValue per second; opening points (income) is what really raises the earnings.
// ---------------------------------------------------------------------------------------------
inline constexpr float kBoxValue = 5.0f;  // the wallet's moneyObjectValue

// Upgrade 1, add a motor: the first extra motor within about 20 s of play.
inline constexpr int kMotorPrice = 100;
inline constexpr int kMotorPriceStep = 50;
// Upgrade 2, merge three motors: the first merge within about 3 minutes.
inline constexpr int kMergePrice = 400;
inline constexpr int kMergePriceStep = 1500;
// Upgrade 3, income (opens the next delivery point).
inline constexpr int kIncomePrice = 600;
inline constexpr int kIncomePriceStep = 1000;
// Upgrade 4, a new path: price by level; the entry of level k buys path k. The last path within
// about an hour of steady play. Level 4 is the end; its price only shows.
inline constexpr std::array<float, 3> kPathPrices = {2000.0f, 5000.0f, 12000.0f};

// Upgrade buttons shown by the panel itself at start-up; the fleet manager shows the others.
inline constexpr int kUpgradeButtonCount = 1;

// ---------------------------------------------------------------------------------------------
// Fleet.
// ---------------------------------------------------------------------------------------------
inline constexpr int kPathCount = 4;
// Motor limit of each path; 15 units apart, a full convoy still fits its loop.
inline constexpr std::array<int, kPathCount> kMotorLimits = {5, 7, 9, 12};
inline constexpr int kMotorLevels = 4;
// Boxes a motor carries, by level (maxBallCount of the level models).
inline constexpr std::array<int, kMotorLevels> kCapacity = {3, 5, 8, 12};
// The template's speed; the boost works from SpeedUp's own base speed (also 12).
inline constexpr float kMotorSpeed = 12.0f;

// ---------------------------------------------------------------------------------------------
// Pools. Carried boxes plus carried money stacks never exceed the fleet's total capacity.
// ---------------------------------------------------------------------------------------------
inline constexpr int kBoxPoolSize = 220;
inline constexpr int kMoneyPoolSize = 220;  // money stacks and plus labels, each
// Packages a delivery point's ground stack holds (its StackBoxesParent children).
inline constexpr int kGroundPackages = 12;
inline constexpr int kQueueSlots = 8;

// ---------------------------------------------------------------------------------------------
// Path geometry (world units; x right, z away from the camera, y up). Path k is a rounded
// rectangle from x = 0 to x = kLoopStep × (k + 1) and from z = 0 to z = kLoopDepth, driven
// anticlockwise seen from above: right along the near edge, away on the right edge (where depot k
// stands), left along the far edge, back on the left edge. Later paths only move the right edge
// outward, so they still pass every older delivery point (which lie on the shared edges) but not
// the older depots. Path 0 is about 105 units long: a lap at speed 12 takes 8.8 s.
// ---------------------------------------------------------------------------------------------
inline constexpr float kLoopStep = 16.0f;
inline constexpr float kLoopDepth = 40.0f;
inline constexpr float kCornerRadius = 4.0f;
// Where distance 0 lies: on the near edge this far before the right-hand corner.
inline constexpr float kStartBeforeCorner = 6.0f;
// Depot k stands on path k's right edge at this depth.
inline constexpr float kDepotZ = 12.0f;
// Delivery point 0 on the shared left edge at this depth; point 1 on the far edge at this x; the
// points of path k >= 1 on its near (2k) and far (2k + 1) edges this far left of its right edge.
inline constexpr float kPoint0Z = 20.0f;
inline constexpr float kPoint1X = 6.0f;
inline constexpr float kNewPointsBeforeRight = 10.0f;
// The path spacing of the sampled vertex path.
inline constexpr float kPathSpacing = 0.5f;

// ---------------------------------------------------------------------------------------------
// Camera views, one per path: the same tilt, centred on the loop, panning along x.
// ---------------------------------------------------------------------------------------------
// Close enough that a scooter reads at a glance on a phone, looking at the middle of the loop.
inline constexpr float kCameraHeight = 42.0f;
inline constexpr float kCameraBack = -12.0f;  // camera z: both long edges above the upgrade panel
// A path's view starts this far left of its right edge (or at the loop's middle, if that lies
// further right): the depot beside that edge and the path's newest delivery points are in view.
inline constexpr float kCameraFromRightEdge = 6.5f;
inline constexpr float kCameraPitch = 60.0f;  // degrees down
inline constexpr float kCameraFov = 60.0f;
inline constexpr float kPanGroundZ = 20.0f;      // the picking plane z of the pan
inline constexpr float kPanReachPerPath = 8.0f;  // pan range grows this much each side per path
inline constexpr float kPanReachBase = 4.0f;

}  // namespace courier::values
