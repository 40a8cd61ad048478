// Transform: world values from the parent chain, re-parenting, child lookups. The world-space
// paths run every frame for many objects, so each is one walk up the chain, and they skip divisions
// only where skipping gives the very same bits.
#include "platform/Transform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/MathUtil.h"
#include "platform/Simd.h"
#include "platform/World.h"

namespace engine {

namespace {

// glm::inverse(q) is conjugate(q) / dot(q, q). For the unit quaternions transforms usually hold the
// dot is often exactly one, and dividing by one changes nothing.
[[gnu::always_inline, maybe_unused]] inline glm::quat Inverse(const glm::quat& q) {
  const float d = glm::dot(q, q);
  const glm::quat c = glm::conjugate(q);
  return d == 1.0f ? c : c / d;
}

// A zero scale axis cannot be inverted; that coordinate stays at zero instead of dividing by it.
// Unit axes (the common case) divide by one, which changes nothing.
[[gnu::always_inline, maybe_unused]] inline glm::vec3 Unscale(glm::vec3 p, glm::vec3 scale) {
  if (scale.x == 1.0f && scale.y == 1.0f && scale.z == 1.0f) return p;
  for (int i = 0; i < 3; ++i) p[i] = scale[i] != 0.0f ? p[i] / scale[i] : 0.0f;
  return p;
}

// The chain walks below work on Vec and Quat: SSE registers where the compiler has SSE2 (every
// x86-64), glm values elsewhere. The SSE versions of glm's products do the very same float
// operations lane by lane, in the same order, so both give glm's results bit for bit; SSE only
// saves moving scalars around.
#if COURIER_SSE2

struct Vec {
  __m128 m;  // x, y, z, and a zero
};
struct Quat {
  __m128 m;  // x, y, z, w: glm's order in memory
};

#define ENGINE_LANES(v, a, b, c, d) _mm_shuffle_ps((v), (v), _MM_SHUFFLE(d, c, b, a))

// Eight bytes and four, so nothing past the vector is read.
inline Vec Load(const glm::vec3& v) {
  const __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v.x));
  return {_mm_movelh_ps(xy, _mm_load_ss(&v.z))};
}
inline Quat Load(const glm::quat& q) { return {_mm_loadu_ps(&q.x)}; }
inline glm::vec3 ToGlm(Vec v) {
  glm::vec3 out;
  _mm_storel_pi(reinterpret_cast<__m64*>(&out.x), v.m);
  _mm_store_ss(&out.z, _mm_movehl_ps(v.m, v.m));
  return out;
}
inline glm::quat ToGlm(Quat q) {
  glm::quat out;
  _mm_storeu_ps(&out.x, q.m);
  return out;
}
inline Vec operator+(Vec a, Vec b) { return {_mm_add_ps(a.m, b.m)}; }
inline Vec operator-(Vec a, Vec b) { return {_mm_sub_ps(a.m, b.m)}; }
inline Vec operator*(Vec a, Vec b) { return {_mm_mul_ps(a.m, b.m)}; }

// Inverse() and Unscale() on lanes.
inline Quat InverseOf(const glm::quat& q) {
  const float d = glm::dot(q, q);
  const __m128 c = _mm_xor_ps(
      _mm_loadu_ps(&q.x), _mm_castsi128_ps(_mm_setr_epi32(static_cast<int>(0x80000000u), static_cast<int>(0x80000000u),
                                                          static_cast<int>(0x80000000u), 0)));
  return {d == 1.0f ? c : _mm_div_ps(c, _mm_set1_ps(d))};
}
inline Vec Unscale(Vec p, const glm::vec3& scale) {
  const __m128 s = Load(scale).m;
  if ((_mm_movemask_ps(_mm_cmpeq_ps(s, _mm_set1_ps(1.0f))) & 7) == 7) return p;
  return {_mm_and_ps(_mm_div_ps(p.m, s), _mm_cmpneq_ps(s, _mm_setzero_ps()))};
}

// glm::cross(x, y): (x.y * y.z - y.y * x.z, x.z * y.x - y.z * x.x, x.x * y.y - y.x * x.y).
inline __m128 Cross(__m128 x, __m128 y) {
  return _mm_sub_ps(_mm_mul_ps(ENGINE_LANES(x, 1, 2, 0, 3), ENGINE_LANES(y, 2, 0, 1, 3)),
                    _mm_mul_ps(ENGINE_LANES(y, 1, 2, 0, 3), ENGINE_LANES(x, 2, 0, 1, 3)));
}

// glm's q * v: v + ((uv * q.w) + uuv) * 2, uv = cross(q.xyz, v), uuv = cross(q.xyz, uv). Doubling
// by adding is exact, as is multiplying by two.
inline Vec operator*(Quat q, Vec v) {
  const __m128 uv = Cross(q.m, v.m);
  const __m128 uuv = Cross(q.m, uv);
  __m128 t = _mm_add_ps(_mm_mul_ps(uv, ENGINE_LANES(q.m, 3, 3, 3, 3)), uuv);
  t = _mm_add_ps(t, t);
  // The fourth lane never reaches the other three, whatever it holds.
  return {_mm_add_ps(v.m, t)};
}

// glm's p * q, lanes x, y, z, w:
//   w = p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z
//   x = p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y   (y and z the same, turned)
// Subtracting is adding the negated product, which IEEE makes the same operation.
inline Quat operator*(Quat p, Quat q) {
  const __m128 negW = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, static_cast<int>(0x80000000u)));
  const __m128 negAll = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(0x80000000u)));
  __m128 r = _mm_mul_ps(ENGINE_LANES(p.m, 3, 3, 3, 3), q.m);
  r = _mm_add_ps(r, _mm_xor_ps(_mm_mul_ps(ENGINE_LANES(p.m, 0, 1, 2, 0), ENGINE_LANES(q.m, 3, 3, 3, 0)), negW));
  r = _mm_add_ps(r, _mm_xor_ps(_mm_mul_ps(ENGINE_LANES(p.m, 1, 2, 0, 1), ENGINE_LANES(q.m, 2, 0, 1, 1)), negW));
  r = _mm_add_ps(r, _mm_xor_ps(_mm_mul_ps(ENGINE_LANES(p.m, 2, 0, 1, 2), ENGINE_LANES(q.m, 1, 2, 0, 2)), negAll));
  return {r};
}

#undef ENGINE_LANES

#else

struct Vec {
  glm::vec3 m;
};
struct Quat {
  glm::quat m;
};
inline Vec Load(const glm::vec3& v) { return {v}; }
inline Quat Load(const glm::quat& q) { return {q}; }
inline glm::vec3 ToGlm(Vec v) { return v.m; }
inline glm::quat ToGlm(Quat q) { return q.m; }
inline Vec operator+(Vec a, Vec b) { return {a.m + b.m}; }
inline Vec operator-(Vec a, Vec b) { return {a.m - b.m}; }
inline Vec operator*(Vec a, Vec b) { return {a.m * b.m}; }
inline Quat InverseOf(const glm::quat& q) { return {Inverse(q)}; }
inline Vec Unscale(Vec p, const glm::vec3& scale) { return {Unscale(p.m, scale)}; }
inline Vec operator*(Quat q, Vec v) { return {q.m * v.m}; }
inline Quat operator*(Quat p, Quat q) { return {p.m * q.m}; }

#endif

// From the parent space of a transform with these local values into its local space.
[[gnu::always_inline]] inline Vec ParentToLocal(const glm::vec3& localPosition, const glm::quat& localRotation,
                                                const glm::vec3& localScale, Vec p) {
  return Unscale(InverseOf(localRotation) * (p - Load(localPosition)), localScale);
}

}  // namespace

Transform::Transform(const Transform& other)
    : Component(other),
      localPosition(other.localPosition),
      localRotation(other.localRotation),
      localScale(other.localScale) {}

void Transform::RefreshWorld(std::uint64_t worldStamp) const {
  Vec p = Load(localPosition);
  Quat q = Load(localRotation);
  for (const Transform* t = parent; t; t = t->parent) {
    const Quat r = Load(t->localRotation);
    p = Load(t->localPosition) + r * (Load(t->localScale) * p);
    q = r * q;
  }
  worldPosition = ToGlm(p);
  worldRotation = ToGlm(q);
  positionSeen = rotationSeen = worldStamp;
}

// RefreshWorld's position steps alone, the same operations in the same order.
void Transform::RefreshPosition(std::uint64_t worldStamp) const {
  Vec p = Load(localPosition);
  for (const Transform* t = parent; t; t = t->parent)
    p = Load(t->localPosition) + Load(t->localRotation) * (Load(t->localScale) * p);
  worldPosition = ToGlm(p);
  positionSeen = worldStamp;
}

glm::quat Transform::ChildRotation() const {
  const std::uint64_t s = WorldStamp();
  if (s != rotationSeen) RefreshWorld(s);
  return worldRotation;
}

void Transform::GetPositionAndRotation(glm::vec3& position, glm::quat& rotation) const {
  if (!parent) {
    position = localPosition;
    rotation = localRotation;
    return;
  }
  const std::uint64_t s = WorldStamp();
  if (s != positionSeen || s != rotationSeen) RefreshWorld(s);
  position = worldPosition;
  rotation = worldRotation;
}

glm::vec3 Transform::GetLossyScale() const {
  glm::vec3 s = localScale;
  for (const Transform* t = parent; t; t = t->parent) s *= t->localScale;
  return s;
}

void Transform::SetChildPosition(glm::vec3 p) {
  if (!parent->parent)  // the usual child of a root, without the general walk
    localPosition = ToGlm(ParentToLocal(parent->localPosition, parent->localRotation, parent->localScale, Load(p)));
  else
    localPosition = parent->InverseTransformPoint(p);
  Touch();
}

void Transform::SetChildRotation(glm::quat q) {
  // Against the parent's remembered world rotation: the same product the parent walk forms.
  localRotation = glm::normalize(ToGlm(InverseOf(parent->GetRotation()) * Load(q)));
  Touch();
}

void Transform::SetPositionAndRotation(glm::vec3 p, glm::quat q) {
  SetPosition(p);
  SetRotation(q);
}

glm::vec3 Transform::GetEulerAngles() const { return math::EulerAngles(GetRotation()); }
void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(math::Euler(degrees)); }
glm::vec3 Transform::GetLocalEulerAngles() const { return math::EulerAngles(localRotation); }
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
  localRotation = math::Euler(degrees);
  Touch();
}

glm::vec3 Transform::Forward() const { return ToGlm(Load(GetRotation()) * Load(glm::vec3(0, 0, 1))); }
glm::vec3 Transform::Right() const { return ToGlm(Load(GetRotation()) * Load(glm::vec3(1, 0, 0))); }
glm::vec3 Transform::Up() const { return ToGlm(Load(GetRotation()) * Load(glm::vec3(0, 1, 0))); }

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  Vec p = Load(local);
  for (const Transform* t = this; t; t = t->parent)
    p = Load(t->localPosition) + Load(t->localRotation) * (Load(t->localScale) * p);
  return ToGlm(p);
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  // Root first, as the chain was built.
  const Vec p = !parent ? Load(world)
                : !parent->parent
                    ? ParentToLocal(parent->localPosition, parent->localRotation, parent->localScale, Load(world))
                    : Load(parent->InverseTransformPoint(world));
  return ToGlm(ParentToLocal(localPosition, localRotation, localScale, p));
}

glm::mat4 Transform::LocalToWorldMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                glm::scale(glm::mat4(1.0f), localScale);
  return parent ? parent->LocalToWorldMatrix() * m : m;
}

Transform* Transform::GetRoot() {
  Transform* t = this;
  while (t->parent) t = t->parent;
  return t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent) return;
  GameObject& self = GetGameObject();
  if (newParent) {
    if (newParent == this || newParent->IsChildOf(*this))
      throw std::invalid_argument("SetParent: \"" + self.name + "\" cannot become a child of its own descendant \"" +
                                  newParent->GetGameObject().name + "\"");
    if (newParent->GetGameObject().IsTemplate() != self.IsTemplate())
      throw std::invalid_argument("SetParent: \"" + self.name +
                                  "\" cannot be moved between a template and the live scene; clone the template");
  }
  const glm::vec3 wp = GetPosition();
  const glm::quat wr = GetRotation();
  const glm::vec3 ws = GetLossyScale();
  if (parent) {
    auto& sib = parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent = newParent;
  if (parent) parent->children.push_back(this);
  Touch();
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    const glm::vec3 ps = parent ? parent->GetLossyScale() : glm::vec3(1.0f);
    for (int i = 0; i < 3; ++i) localScale[i] = ps[i] != 0.0f ? ws[i] / ps[i] : ws[i];
    Touch();
  }
  const bool before = self.IsActiveInHierarchy();
  self.RefreshActiveInHierarchy(parent ? parent->GetGameObject().IsActiveInHierarchy() : true);
  if (before != self.IsActiveInHierarchy()) GetWorld().OnActiveChanged(self);
}

Transform& Transform::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children.size()))
    throw std::out_of_range("GetChild: \"" + GetGameObject().name + "\" has " + std::to_string(children.size()) +
                            " children, no child " + std::to_string(index));
  return *children[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent) return 0;
  const auto& sib = parent->children;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent) return;
  auto& sib = parent->children;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (const Transform* c : t->children)
      if (c->GetGameObject().name == part && !c->GetGameObject().IsBeingDestroyed()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
  }
  return const_cast<Transform*>(t);
}

Transform& Transform::FindChecked(std::string_view path) const {
  if (Transform* t = Find(path)) return *t;
  throw SceneContentError("\"" + GetGameObject().name + "\" has no child \"" + std::string(path) +
                          "\"; the scene must provide it");
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = parent; t; t = t->parent)
    if (t == &ancestor) return true;
  return false;
}

}  // namespace engine
