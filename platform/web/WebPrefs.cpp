// WebPrefs: encoding the store as one JSON value, loading it with its damage kept aside, and the
// one-write flush.
#include "platform/web/WebPrefs.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

// JSON has no NaN or infinities; the store keeps whatever the game wrote, so they are spelled out.
json FloatToJson(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  return static_cast<double>(f);
}

float FloatFromJson(const json& v, const std::string& key) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (s == "Infinity") return std::numeric_limits<float>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
  } else if (v.is_number()) {
    const double d = v.get<double>();
    // Encode writes a float's exact value; anything beyond a float did not come from it.
    if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))
      return static_cast<float>(d);
  }
  throw std::runtime_error("the float of key '" + key + "' is not a float: " + v.dump());
}

std::int32_t IntFromJson(const json& v, const std::string& key) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) {
      if (v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return static_cast<std::int32_t>(v.get<std::uint64_t>());
    } else {
      const std::int64_t i = v.get<std::int64_t>();
      if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max())
        return static_cast<std::int32_t>(i);
    }
  }
  throw std::runtime_error("the integer of key '" + key + "' is not a 32-bit integer: " + v.dump());
}

}  // namespace

std::string WebPrefs::Encode(const PrefMap& values) {
  json entries = json::object();
  for (const auto& [name, value] : values)
    entries[name] = value.type == PrefType::Int ? json{{"type", "int"}, {"value", value.intValue}}
                                                : json{{"type", "float"}, {"value", FloatToJson(value.floatValue)}};
  // Keys that are not valid UTF-8 are written with replacement characters rather than failing the save.
  return json{{"format", kFormat}, {"values", entries}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

PrefMap WebPrefs::Decode(const std::string& text) {
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) throw std::runtime_error("it is not JSON");
  if (!root.is_object() || !root.contains("format") || !root.contains("values"))
    throw std::runtime_error("it is not a saved game (no \"format\" and \"values\")");
  const json& format = root["format"];
  if (!format.is_number_integer() || format.get<std::int64_t>() < 1)
    throw std::runtime_error("its format " + format.dump() + " is not one of ours");
  if (format.get<std::int64_t>() > kFormat)
    throw std::runtime_error("it was written in format " + format.dump() + " by a newer version of the game");
  const json& entries = root["values"];
  if (!entries.is_object()) throw std::runtime_error("its \"values\" are not an object");
  PrefMap values;
  for (const auto& [name, entry] : entries.items()) {
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value"))
      throw std::runtime_error("key '" + name + "' has no type and value");
    PrefValue v;
    if (entry["type"] == "int") {
      v.type = PrefType::Int;
      v.intValue = IntFromJson(entry["value"], name);
    } else if (entry["type"] == "float") {
      v.type = PrefType::Float;
      v.floatValue = FloatFromJson(entry["value"], name);
    } else {
      throw std::runtime_error("key '" + name + "' has the unknown type " + entry["type"].dump());
    }
    values[name] = v;
  }
  return values;
}

WebPrefs::WebPrefs(PageStorage& pageStorage, std::string storageKey)
    : storage(pageStorage), key(std::move(storageKey)) {
  const std::optional<std::string> stored = storage.Read(key);
  if (!stored) return;
  try {
    values = Decode(*stored);
  } catch (const std::exception& e) {
    problem = std::string("the saved game under '") + key + "' is damaged (" + e.what() + ")";
    try {
      storage.Write(AsideKey(), *stored);
      problem += "; it is kept under '" + AsideKey() + "' and the game starts fresh";
    } catch (const std::exception& aside) {
      // Nothing is overwritten before the first flush, so the damaged value stays where it is until then.
      problem += std::string("; it could not be copied aside (") + aside.what() + ") and the game starts fresh";
    }
    values.clear();
  }
}

void WebPrefs::Flush(const PrefMap& /*pending*/) {
  // `values` already holds every pending write: the whole store goes out in one write.
  storage.Write(key, Encode(values));
}

}  // namespace engine
