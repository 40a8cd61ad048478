// StateDump: walks the world into JSON. Components add their own fields through Component::Dump;
// a Dump that throws is shown as "dumpError" in its entry instead of ending the dump.
#include "platform/StateDump.h"

#include <cmath>
#include <exception>

#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/Prefs.h"
#include "platform/Transform.h"
#include "platform/TweenSystem.h"
#include "platform/World.h"

namespace engine {

namespace {

using nlohmann::json;

// DumpWorld fills one JSON object section by section. For the object tree, ObjectNode recurses
// from each root down the Transform children, and ComponentNode wraps what each component reports
// about itself. Values go in unrounded, and a single RoundFloats pass at the end covers them,
// component fields and tween data included. A dump has a side effect: it takes the pending news
// from the haptics, sound and analytics recorders, so a second dump lists only what came after the
// first.
json Vec3(glm::vec3 v) { return json::array({v.x, v.y, v.z}); }
json Rgba(const Color& c) { return json::array({c.x, c.y, c.z, c.w}); }

bool RoundsTo(glm::vec3 v, float expected) {
  for (int i = 0; i < 3; ++i)
    if (RoundForDump(v[i]) != expected) return false;
  return true;
}

void RoundFloats(json& j) {
  if (j.is_number_float()) {
    j = RoundForDump(j.get<double>());
  } else if (j.is_structured()) {
    // Iterates by reference, since the values are replaced in place; for an object this visits the
    // values, not the keys.
    for (auto& item : j) RoundFloats(item);
  }
}

json ComponentNode(const Component& c) {
  json out = json::object();
  try {
    c.Dump(out);
  } catch (const std::exception& e) {
    // Replaces the whole object, so fields written before the throw are dropped.
    out = json{{"dumpError", e.what()}};
  }
  // Dump may have turned its argument into an array or a plain value; indexing those with a string
  // key throws, so they are wrapped first.
  if (!out.is_object()) out = json{{"value", std::move(out)}};
  // Written after Dump, so these two keys win over fields of the same name from the component.
  out["type"] = c.TypeName();
  out["enabled"] = c.IsEnabled();
  return out;
}

json ObjectNode(const GameObject& o, const DumpOptions& options) {
  const Transform& t = o.GetTransform();
  json node;
  node["name"] = o.name;
  node["tag"] = o.tag;
  node["active"] = o.IsActiveSelf();
  node["activeInHierarchy"] = o.IsActiveInHierarchy();
  node["position"] = Vec3(t.GetPosition());
  const glm::vec3 euler = t.GetEulerAngles();
  if (options.fullTransforms || !RoundsTo(euler, 0.0f)) node["rotation"] = Vec3(euler);
  const glm::vec3 scale = t.GetLossyScale();
  if (options.fullTransforms || !RoundsTo(scale, 1.0f)) node["scale"] = Vec3(scale);

  json components = json::array();
  for (const Component* c : o.Components()) {
    // The transform's state is the position, rotation and scale above.
    if (c == &t || c->IsBeingDestroyed()) continue;
    components.push_back(ComponentNode(*c));
  }
  node["components"] = std::move(components);

  json children = json::array();
  for (const Transform* child : t.Children()) {
    const GameObject& g = child->GetGameObject();
    // Skipping a child here leaves out its whole subtree as well.
    if (g.IsBeingDestroyed() || g.IsTemplate()) continue;
    children.push_back(ObjectNode(g, options));
  }
  node["children"] = std::move(children);
  return node;
}

json PrefsNode(const Prefs& prefs) {
  json out = json::object();
  for (const auto& [key, v] : prefs.All()) {
    // The type is stored beside the value because a float pref of 2 and an int pref of 2 would
    // otherwise be hard to tell apart.
    if (v.type == PrefType::Int)
      out[key] = json{{"type", "int"}, {"value", v.intValue}};
    else
      out[key] = json{{"type", "float"}, {"value", static_cast<double>(v.floatValue)}};
  }
  return out;
}

}  // namespace

// For example, 2.34567 scales to 23456.7, rounds to 23457 and returns 2.3457; -0.00002 rounds to
// negative zero, which the last line turns into 0.0. NaN and infinities pass through unchanged.
double RoundForDump(double value) {
  // Beyond 1e11 the scaled value no longer has room for the decimals; it is shown as it is.
  if (!std::isfinite(value) || std::fabs(value) >= 1e11) return value;
  const double r = std::round(value * 10000.0) / 10000.0;
  return r == 0.0 ? 0.0 : r;
}

json DumpWorld(World& world, const DumpOptions& options) {
  json out;
  out["time"] = world.time.time;
  out["frame"] = world.time.frameCount;
  const int index = world.ActiveSceneIndex();
  const auto& scenes = world.BuildScenes();
  // With an index outside the build list the name is left empty, but the index itself is still
  // reported.
  const bool known = index >= 0 && index < static_cast<int>(scenes.size());
  out["scene"] = json{{"name", known ? scenes.at(static_cast<std::size_t>(index)) : std::string()}, {"index", index}};
  out["paused"] = world.IsPaused();
  out["failures"] = world.FailureCount();
  out["prefs"] = PrefsNode(world.prefs());

  json objects = json::array();
  for (const GameObject* root : world.RootObjects()) objects.push_back(ObjectNode(*root, options));
  out["objects"] = std::move(objects);

  json haptics = json::array();
  // A recorder given in the options wins; otherwise the cast yields null when the world's service
  // is not a recorder, and the list stays empty.
  RecordingHaptics* rh = options.haptics ? options.haptics : dynamic_cast<RecordingHaptics*>(&world.haptics());
  if (rh)
    for (HapticPreset p : rh->TakeSinceLast()) haptics.push_back(HapticPresetName(p));
  out["haptics"] = std::move(haptics);

  json sounds = json::array();
  Audio& audio = world.audio();
  RecordingAudio* recorded = options.audio ? options.audio : dynamic_cast<RecordingAudio*>(&audio.Backend());
  if (recorded)
    for (const std::string& name : recorded->TakeSinceLast()) sounds.push_back(name);
  out["sounds"] = std::move(sounds);
  out["audio"] = json{{"on", audio.IsEnabled()},
                      {"volume", audio.Volume()},
                      {"suspended", audio.IsSuspended()},
                      {"ambience", audio.Ambience()}};

  json analytics = json::array();
  RecordingAnalytics* ra =
      options.analytics ? options.analytics : dynamic_cast<RecordingAnalytics*>(&world.analytics());
  if (ra)
    for (const AnalyticsEvent& e : ra->TakeSinceLast()) {
      json ev{{"event", e.name}};
      if (e.level) ev["level"] = *e.level;
      analytics.push_back(std::move(ev));
    }
  out["analytics"] = std::move(analytics);

  const RenderSettings& rs = world.renderSettings;
  out["render"] = json{{"fog", rs.fog},
                       {"fogColor", Rgba(rs.fogColor)},
                       {"ambientLight", Rgba(rs.ambientLight)},
                       {"skybox", json{{"name", rs.skybox.name}, {"color", Rgba(rs.skybox.color)}}}};
  out["screen"] = json{{"width", world.screen.width}, {"height", world.screen.height}};
  // Set before the lookup so that the key exists even in a world without a TweenSystem.
  out["tweens"] = json::array();
  if (const TweenSystem* tweens = world.FindSystem<TweenSystem>()) tweens->Dump(out);

  // Must stay last: anything added after it would keep its unrounded digits.
  RoundFloats(out);
  return out;
}

}  // namespace engine
