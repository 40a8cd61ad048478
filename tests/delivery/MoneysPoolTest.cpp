// Tests of the money-stack and plus-label pools: creation and first-in first-out lending.
#include <gtest/gtest.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "DeliveryFixtures.h"

namespace {

using namespace deliverytest;

// Builds both pools with the same number of objects. No motor or wallet is needed, because the
// tests call the pools directly.
struct MoneyScene {
  World world;
  Ref<MoneysPool> pools;
  explicit MoneyScene(int count) {
    world.BuildContent([&](World& w) { pools = AddMoneysPool(w, count); });
  }
};

// Also checks what later users of the clones rely on: the Money tag, the effect child and a text
// on the label's first child.
TEST(MoneysPoolTest, CreationFillsBothPoolsWithInactiveClones) {
  MoneyScene s(7);
  ASSERT_EQ(s.pools->_stackMoney.Count(), 7);
  ASSERT_EQ(s.pools->_plusMoney.Count(), 7);
  for (const auto& money : s.pools->_stackMoney) {
    EXPECT_FALSE(money->IsActiveSelf());
    EXPECT_TRUE(money->CompareTag("Money"));
    EXPECT_NE(money->FindChild("NewMoneyVfx"), nullptr);
  }
  for (const auto& plus : s.pools->_plusMoney) {
    EXPECT_FALSE(plus->IsActiveSelf());
    EXPECT_NE(plus->Child(0).GetComponent<engine::Text>(), nullptr);
  }
}

// Pointers to members let the same steps run on either pool, so both are held to the same order
// and the same behaviour when empty.
TEST(MoneysPoolTest, ObjectsAreLentFromTheFrontAndGivenBackToTheEnd) {
  struct Case {
    const char* pool;
    Ref<GameObject> (MoneysPool::*get)();
    engine::List<Ref<GameObject>> MoneysPool::*list;
  };
  const Case cases[] = {{"stack money", &MoneysPool::GetStackMoney, &MoneysPool::_stackMoney},
                        {"plus money", &MoneysPool::GetPlusMoney, &MoneysPool::_plusMoney}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pool);
    MoneyScene s(3);
    MoneysPool& pools = *s.pools;
    auto& list = pools.*c.list;
    const Ref<GameObject> front = list[0];
    const Ref<GameObject> next = list[1];

    Ref<GameObject> lent = (pools.*c.get)();
    EXPECT_EQ(lent, front);
    EXPECT_FALSE(lent->IsActiveSelf()) << "the caller activates what it takes";
    EXPECT_EQ(list.Count(), 2);

    // The caller puts a borrowed object back by appending it. With three objects A, B, C, lending
    // A and returning it leaves B, C, A, so the next three calls give B, C and A, and a fourth
    // finds the list empty and throws.
    list.push_back(lent);
    EXPECT_EQ((pools.*c.get)(), next);
    (pools.*c.get)();
    EXPECT_EQ((pools.*c.get)(), front) << "a returned object comes out after those that were there before";
    EXPECT_THROW((pools.*c.get)(), std::out_of_range);
  }
}

// Taking one label lowers only the label count, which shows that the dump reports idle objects and
// not the number created.
TEST(MoneysPoolTest, DumpShowsBothPoolSizes) {
  MoneyScene s(4);
  s.pools->GetPlusMoney();
  nlohmann::json out;
  s.pools->Dump(out);
  EXPECT_EQ(out["stackMoneyCount"], 4);
  EXPECT_EQ(out["plusMoneyCount"], 3);
}

}  // namespace
