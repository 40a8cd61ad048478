// List<T>: the engine's ordered list, a std::vector whose element access is always checked.
// Game code indexes lists with [] freely; an index out of range or front()/back() of an empty
// list throws std::out_of_range instead of reading past the end.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

template <class T>
class List : public std::vector<T> {
 public:
  using Base = std::vector<T>;
  using Base::Base;
  List() = default;
  List(const Base& v) : Base(v) {}
  List(Base&& v) : Base(std::move(v)) {}

  // Checked here rather than by vector::at, so the message is the same on every standard library.
  T& operator[](std::size_t i) { return Base::operator[](Checked(i)); }
  const T& operator[](std::size_t i) const { return Base::operator[](Checked(i)); }
  // Negative indices are a common slip when counting down; report them like any other bad index.
  T& At(long long i) { return Base::operator[](Checked(i)); }
  const T& At(long long i) const { return Base::operator[](Checked(i)); }

  T& front() { return Base::operator[](FirstIndex()); }
  const T& front() const { return Base::operator[](FirstIndex()); }
  T& back() { return Base::operator[](LastIndex()); }
  const T& back() const { return Base::operator[](LastIndex()); }

  int Count() const { return static_cast<int>(this->size()); }
  void RemoveAt(long long i) { this->erase(this->begin() + static_cast<long long>(Checked(i))); }
  // Removes the first element equal to value; returns whether one was found.
  bool Remove(const T& value) {
    for (auto it = this->begin(); it != this->end(); ++it) {
      if (*it == value) {
        this->erase(it);
        return true;
      }
    }
    return false;
  }
  bool Contains(const T& value) const {
    for (const auto& v : *this)
      if (v == value) return true;
    return false;
  }
  int IndexOf(const T& value) const {
    for (std::size_t i = 0; i < this->size(); ++i)
      if ((*this)[i] == value) return static_cast<int>(i);
    return -1;
  }
  void Insert(long long i, const T& value) {
    if (i < 0 || static_cast<std::size_t>(i) > this->size())
      throw std::out_of_range("List::Insert: index " + std::to_string(i) + " outside 0.." +
                              std::to_string(this->size()));
    this->insert(this->begin() + i, value);
  }
  // Takes the first element out of the list: the pools hand out from the front.
  T TakeFirst() {
    T v = Base::operator[](FirstIndex());
    this->erase(this->begin());
    return v;
  }

 private:
  std::size_t FirstIndex() const {
    if (this->empty()) throw std::out_of_range("List::front: the list is empty; check Count() first");
    return 0;
  }
  std::size_t LastIndex() const {
    if (this->empty()) throw std::out_of_range("List::back: the list is empty; check Count() first");
    return this->size() - 1;
  }
  std::size_t Checked(long long i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= this->size()) throw OutOfRange(std::to_string(i));
    return static_cast<std::size_t>(i);
  }
  std::size_t Checked(std::size_t i) const {
    if (i >= this->size()) throw OutOfRange(std::to_string(i));
    return i;
  }
  std::out_of_range OutOfRange(const std::string& index) const {
    return std::out_of_range("List: index " + index + " outside a list of " + std::to_string(this->size()));
  }
};

}  // namespace engine
