// Tests for List<T>, the engine's checked list: every way of reaching past the ends throws
// std::out_of_range with the index in the message; the helpers keep order.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/List.h"

namespace {

using engine::List;

TEST(ListTest, EveryOutOfRangeAccessThrows) {
  const List<int> three{10, 20, 30};
  const List<int> empty;
  struct Case {
    const char* name;
    const List<int>& start;
    std::function<void(List<int>&)> access;
    const char* inMessage;
  };
  const Case cases[] = {
      {"[] one past the end", three, [](List<int>& l) { (void)l[3]; }, ""},
      {"[] on a const list", three, [](List<int>& l) { (void)static_cast<const List<int>&>(l)[7]; }, ""},
      {"At(-1)", three, [](List<int>& l) { (void)l.At(-1); }, "index -1"},
      {"At(size)", three, [](List<int>& l) { (void)l.At(3); }, "index 3"},
      {"RemoveAt(-1)", three, [](List<int>& l) { l.RemoveAt(-1); }, "index -1"},
      {"RemoveAt(size)", three, [](List<int>& l) { l.RemoveAt(3); }, "index 3"},
      {"Insert past the end", three, [](List<int>& l) { l.Insert(4, 9); }, "index 4"},
      {"Insert(-1)", three, [](List<int>& l) { l.Insert(-1, 9); }, "index -1"},
      {"[0] of empty", empty, [](List<int>& l) { (void)l[0]; }, ""},
      {"front() of empty", empty, [](List<int>& l) { (void)l.front(); }, ""},
      {"back() of empty", empty, [](List<int>& l) { (void)l.back(); }, "empty"},
      {"TakeFirst() of empty", empty, [](List<int>& l) { (void)l.TakeFirst(); }, ""},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    List<int> l = tc.start;
    try {
      tc.access(l);
      ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
      EXPECT_NE(std::string(e.what()).find(tc.inMessage), std::string::npos) << e.what();
    }
    EXPECT_EQ(l, tc.start) << "a failed access changes nothing";
  }
}

TEST(ListTest, HelpersKeepOrderAndFindByValue) {
  List<std::string> l{"a", "b", "c", "b"};
  EXPECT_EQ(l.Count(), 4);
  EXPECT_EQ(l[1], "b");
  EXPECT_EQ(l.front(), "a");
  EXPECT_EQ(l.back(), "b");
  EXPECT_EQ(l.IndexOf("b"), 1);
  EXPECT_EQ(l.IndexOf("z"), -1);
  EXPECT_TRUE(l.Contains("c"));
  EXPECT_TRUE(l.Remove("b"));  // the first one only
  EXPECT_EQ(l, (List<std::string>{"a", "c", "b"}));
  EXPECT_FALSE(l.Remove("z"));
  l.Insert(0, "start");
  l.Insert(l.Count(), "end");  // inserting at the end is allowed
  EXPECT_EQ(l, (List<std::string>{"start", "a", "c", "b", "end"}));
  l.RemoveAt(2);
  EXPECT_EQ(l.TakeFirst(), "start");
  EXPECT_EQ(l, (List<std::string>{"a", "b", "end"}));
  l[0] = "x";  // [] gives a reference to write through
  EXPECT_EQ(l.At(0), "x");

  // Converts both ways with std::vector, as engine calls hand lists around.
  std::vector<int> v{1, 2};
  List<int> fromVector(v);
  const std::vector<int>& asVector = fromVector;
  EXPECT_EQ(asVector, v);
}

}  // namespace
