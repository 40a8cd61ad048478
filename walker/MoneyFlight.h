// MoneyFlight: the motion of one bill of a money burst. From where it appears (the zone that was
// paid) it flies in an arc towards the wallet's coin on the overlay, so that the burst's bills,
// a few hundredths of a second apart, are seen as a stream of money going into the wallet. Scene
// content on the burst's "PathMoney"; needs a main camera and the wallet (MoneyManager) with its
// child "MoneyImage".
#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class MoneyFlight : public engine::Component {
 public:
  // Seconds from the zone to the wallet; a little under a copy's lifetime, so each bill arrives
  // before it vanishes.
  float duration = 0.6f;
  // Height of the arc above the straight line, world units.
  float arcHeight = 3.0f;
  // The flight ends this far from the camera along the line of sight to the coin: near enough to
  // be seen going into the wallet, clear of the near plane.
  float depth = 12.0f;

  // Starts the flight from where the bill stands now.
  void Start() override;
  // Where the flight ends: the point `depth` along the camera's ray through the coin's centre.
  glm::vec3 Destination() const;

  void Dump(nlohmann::json& out) const override;

 private:
  glm::vec3 destination{0.0f};
};
