// Tests of a motor's cargo: start-up, unloading order and skip rules at a delivery point, the
// money-stack reveal, and the cash-in and loading at the depot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DeliveryFixtures.h"

namespace {

using namespace deliverytest;

// The colours let a test tell which box a ground package was painted after.
const engine::Material kRed = Colour("Red", {1, 0, 0, 1});
const engine::Material kBlue = Colour("Blue", {0, 0, 1, 1});

// Everything a cargo cycle needs: pools, wallet, one motor, a depot and a delivery point. The
// failure log is declared before the world because the world's callback points to it; members are
// destroyed in reverse order, so the log outlives the world.
struct CargoScene {
  FailureLog failures;
  World world;
  Ref<BoxPool> pool;
  Ref<MoneysPool> moneys;
  Ref<MoneyManager> wallet;
  MotorParts motor;
  DepotParts depot;
  DeliveryParts point;

  // The depot and the delivery point lie 100 units to either side of the motor, so neither trigger
  // is touched until a test asks for it. The delivery point has no queue, so no customer takes
  // packages away while they are counted. The final step runs the start-up code.
  explicit CargoScene(int capacity, int groundPackages = 4, int moneyStacks = 6, int poolBoxes = 10) {
    failures.Attach(world);
    world.BuildContent([&](World& w) {
      pool = AddBoxPool(w, poolBoxes);
      moneys = AddMoneysPool(w, moneyStacks);
      wallet = AddWallet(w);
      motor = AddMotor(w, "Motor", capacity, glm::vec3(0.0f, 1.0f, 0.0f));
      depot = AddDepot(w, glm::vec3(0.0f, 0.0f, 100.0f));
      point = AddDeliveryPoint(w, "Delivery0", 0, glm::vec3(0.0f, 0.0f, -100.0f), groundPackages, 4, false);
    });
    world.Step(kFrame);
  }

  // The caller gives the visual index, counted from 1 at the bottom. The list position follows
  // from the order of the calls, so boxes have to be added bottom first.
  GameObject& Box(const std::string& name, const engine::Material& colour, int index) {
    GameObject& box = LooseBox(world, name, colour);
    Carry(motor, box, index);
    return box;
  }
  // Borrows a real stack from the pool, so each call lowers the idle count. The pool hands out
  // inactive objects, so the stack is activated here.
  GameObject& Money(int index) {
    Ref<GameObject> money = moneys->GetStackMoney();
    money->SetActive(true);
    Carry(motor, *money, index);
    return *money;
  }
  // Gives the kind of each entry in list order, which is not always the visual order once boxes
  // have been swapped for money.
  std::vector<std::string> Cargo() const {
    nlohmann::json out;
    motor.control->Dump(out);
    return out["cargo"].get<std::vector<std::string>>();
  }
  // Calls the handler directly, so the moment of entry is exact and does not depend on collision
  // detection.
  void Enter(GameObject& trigger) { motor.control->OnTriggerEnter(VolumeOf(trigger)); }
  GameObject& Package(int k) const { return point.ground->Child(k); }
};

// True only when each child but the last has its renderer switched on and the effect is active.
// The last child is the effect, which has no mesh renderer, so the loop stops before it.
bool Revealed(const GameObject& money) {
  const engine::Transform& t = money.GetTransform();
  for (int c = 0; c + 1 < t.ChildCount(); ++c)
    if (!t.GetChild(c).GetGameObject().GetComponentChecked<engine::MeshRenderer>().IsEnabled()) return false;
  return money.Child("NewMoneyVfx").IsActiveSelf();
}

TEST(MotorControlTest, StartUpFindsItsStackPointAndReportsItsLevelToTheMotorRoot) {
  World world;
  MotorParts motor;
  world.BuildContent([&](World& w) {
    AddBoxPool(w, 1);
    AddMoneysPool(w, 1);
    motor = AddMotor(w, "Motor", 4, glm::vec3(0.0f), 4, 3);
  });
  const MotorParent& record = motor.root->GetComponentChecked<MotorParent>();
  EXPECT_EQ(record.motorLevel, 0) << "the level is known only once the model has started";
  // Start-up runs in this step. Only then does the model find its stack point and pools and pass
  // its level, 3, up to the root.
  world.Step(kFrame);
  EXPECT_EQ(motor.control->boxStackPoint.Get(), motor.stackPoint);
  EXPECT_EQ(record.motorLevel, 3);
  EXPECT_EQ(record.currentMotor.Get(), motor.model);
  EXPECT_TRUE(motor.control->boxPool.Valid());
  EXPECT_TRUE(motor.control->mnysPool.Valid());
}

// Capacity 3 with two boxes makes the walk go over indices 2, 1 and 0. A money stack is appended
// when its box leaves, so the list goes from Bottom, Top to Bottom, money and then to money,
// money. The lower indices still to be visited never shift.
TEST(MotorControlTest, UnloadingVisitsEveryIndexFromTheTopAndSwapsEachBoxForAMoneyStack) {
  CargoScene s(3);
  GameObject& bottom = s.Box("Bottom", kRed, 1);
  GameObject& top = s.Box("Top", kBlue, 2);
  const double entered = s.world.time.time;
  s.Enter(*s.point.trigger);

  // Index 2 is empty and skipped; index 1 (the top box) goes 2/30 s in, index 0 1/30 s later.
  const double topOff = StepUntil(s.world, [&] { return s.Cargo() == std::vector<std::string>{"box", "money"}; });
  const double bottomOff = StepUntil(s.world, [&] { return s.Cargo() == std::vector<std::string>{"money", "money"}; });
  EXPECT_NEAR(topOff - entered, 2.0 * 0.1 / 3.0, kFrame);
  EXPECT_NEAR(bottomOff - topOff, 0.1 / 3.0, kFrame);

  // Each money stack keeps the visual place of the box it replaced: the list's first is the top one.
  GameObject& moneyForTop = *s.motor.control->stackingBallList[0];
  GameObject& moneyForBottom = *s.motor.control->stackingBallList[1];
  // List order and visual order are now opposite: the stack at list position 0 replaced the top
  // box and keeps index 2.
  EXPECT_EQ(moneyForTop.GetComponentChecked<BallMovement>().index, 2);
  EXPECT_EQ(moneyForBottom.GetComponentChecked<BallMovement>().index, 1);
  EXPECT_TRUE(moneyForTop.IsActiveSelf());
  // Two of the six stacks were lent, one for each box.
  EXPECT_EQ(s.moneys->_stackMoney.Count(), 4);
  EXPECT_EQ(top.GetComponent<BallMovement>(), nullptr);

  // Packages are reserved from the first child up and shown 0.3 s later in the box's colour.
  ASSERT_EQ(s.point.sira->groundBoxes.Count(), 2);
  EXPECT_EQ(s.point.sira->groundBoxes[0].Get(), &s.Package(0));
  // Reserved but not yet visible: the entry is made at the handover, so a later step cannot pick
  // the same package.
  EXPECT_FALSE(s.Package(0).IsActiveSelf());
  RunFor(s.world, 0.32f);
  EXPECT_TRUE(s.Package(0).IsActiveSelf());
  EXPECT_TRUE(s.Package(1).IsActiveSelf());
  EXPECT_FALSE(s.Package(2).IsActiveSelf());
  // Package 0 is blue because the top box was handed over first.
  EXPECT_EQ(s.Package(0).GetComponentChecked<engine::MeshRenderer>().material, kBlue);
  EXPECT_EQ(s.Package(1).GetComponentChecked<engine::MeshRenderer>().material, kRed);

  // The boxes jumped onto their landing spots (5 above) and went back into the pool.
  const glm::vec3 spot1 = s.point.landing->GetTransform().GetChild(1).GetPosition();
  // The top box left from list index 1 and lands above spot 1, although its package is number 0.
  // Landing spots and packages are therefore chosen by different rules.
  EXPECT_NEAR(glm::distance(top.GetTransform().GetPosition(), spot1 + glm::vec3(0, 5, 0)), 0.0f, 1e-3f);
  EXPECT_FALSE(top.IsActiveSelf());
  EXPECT_FALSE(bottom.IsActiveSelf());
  // The pool began with 10 boxes. The two on the motor were made by hand, so their release brings
  // it to 12.
  EXPECT_EQ(s.pool->_Pool.Count(), 12);
  EXPECT_EQ(s.failures.Ours(), "");
}

// The reveal begins only after the last unloading step and walks the list from its end, so the
// stack that replaced the bottom box appears first.
TEST(MotorControlTest, TheRevealRunsFromTheEndOfTheListOneStackEveryTenth) {
  CargoScene s(2);
  s.Box("Bottom", kRed, 1);
  s.Box("Top", kBlue, 2);
  s.Enter(*s.point.trigger);
  const double lastStep = StepUntil(s.world, [&] { return s.Cargo() == std::vector<std::string>{"money", "money"}; });
  GameObject& first = *s.motor.control->stackingBallList[0];
  GameObject& last = *s.motor.control->stackingBallList[1];
  EXPECT_FALSE(Revealed(first));
  EXPECT_FALSE(Revealed(last));

  const double lastShown = StepUntil(s.world, [&] { return Revealed(last); });
  EXPECT_NEAR(lastShown - lastStep, 0.1, kFrame);
  EXPECT_FALSE(Revealed(first));
  const double firstShown = StepUntil(s.world, [&] { return Revealed(first); });
  EXPECT_NEAR(firstShown - lastShown, 0.1, kFrame);
  // The stored handle must show the routine as finished once the first entry is revealed.
  EXPECT_FALSE(s.world.IsRoutineRunning(s.motor.control->boxToMoneyRoutine));
}

TEST(MotorControlTest, AStoppedRevealLeavesTheRestHidden) {
  CargoScene s(2);
  s.Money(1);
  s.Money(2);
  s.Enter(*s.point.trigger);  // only money on board: nothing is handed over, then the reveal runs
  // Stops the run between two reveals: entry 1 is shown and entry 0 is due a tenth of a second
  // later. A timeout would return -1 and fail here.
  ASSERT_GT(StepUntil(s.world, [&] { return Revealed(*s.motor.control->stackingBallList[1]); }), 0.0);
  s.motor.control->StopRoutine(s.motor.control->boxToMoneyRoutine);
  RunFor(s.world, 0.5f);
  EXPECT_FALSE(Revealed(*s.motor.control->stackingBallList[0]));
}

// Three boxes meet one free package. The walk starts at the highest index, so High takes the
// place, while Low and Middle find the ground full and stay on board.
TEST(MotorControlTest, AGroundStackWithOneFreePackageTakesOnlyTheHighestBox) {
  CargoScene s(3, 2);
  // Marks package 0 as delivered by hand, both in the list and on the ground, which leaves only
  // package 1 free.
  s.point.sira->groundBoxes.push_back(Ref<GameObject>(s.Package(0)));
  s.Package(0).SetActive(true);
  s.Box("Low", kRed, 1);
  s.Box("Middle", kRed, 2);
  GameObject& high = s.Box("High", kBlue, 3);
  s.Enter(*s.point.trigger);
  RunFor(s.world, 0.5f);
  EXPECT_EQ(s.Cargo(), (std::vector<std::string>{"box", "box", "money"}));
  EXPECT_FALSE(high.IsActiveSelf());
  EXPECT_EQ(s.point.sira->groundBoxes.Count(), 2);

  // The next delivery point (here: the same one, still full) gets nothing either.
  s.Enter(*s.point.trigger);
  RunFor(s.world, 0.5f);
  EXPECT_EQ(s.Cargo(), (std::vector<std::string>{"box", "box", "money"}));
}

// A step that hands nothing over must leave the list, the ground and the later steps as they were.
// Each row gives the cargo before and after, and the number of packages reserved.
TEST(MotorControlTest, StepsThatAreSkippedOrFailLeaveTheirEntryAndTheUnloadingGoesOn) {
  struct Case {
    const char* name;
    std::vector<std::string> cargo;  // bottom first: "box", "money" or "broken" (a box without its "Box")
    int moneyStacks;
    std::vector<std::string> after;
    int delivered;
  };
  // In the second row the broken box is tried first, fails and stays. The good box below it then
  // becomes money, so the list reads broken, money. The dump shows the broken one as a box because
  // it is not money.
  const std::vector<Case> cases = {
      {"money is never handed over", {"money", "box"}, 6, {"money", "money"}, 1},
      {"a box that cannot be handed over", {"box", "broken"}, 6, {"box", "money"}, 1},
      {"no money stack left keeps the boxes", {"box", "box"}, 0, {"box", "box"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The capacity is one more than the cargo, so the walk also passes an index that holds
    // nothing.
    CargoScene s(static_cast<int>(c.cargo.size()) + 1, 4, c.moneyStacks);
    int index = 1;
    for (const std::string& kind : c.cargo) {
      if (kind == "money") {
        s.Money(index++);
      } else if (kind == "box") {
        s.Box("Box" + std::to_string(index), kRed, index);
        ++index;
      } else {
        GameObject& broken = s.world.CreateObject("Broken");
        // An object without a Box child has no renderer to read a colour from, so its handover
        // cannot be completed.
        Carry(s.motor, broken, index++);
      }
    }
    s.Enter(*s.point.trigger);
    RunFor(s.world, 0.6f);
    EXPECT_EQ(s.Cargo(), c.after);
    EXPECT_EQ(s.point.sira->groundBoxes.Count(), c.delivered);
  }
}

// Three stacks at 5 each give 15. Cashing leaves one box, so a capacity of 4 leaves room for three
// more.
TEST(MotorControlTest, AtTheDepotMoneyIsCashedTheLabelRisesAndTheMissingBoxesAreLoaded) {
  CargoScene s(4);
  GameObject& m1 = s.Money(1);
  GameObject& leftover = s.Box("Leftover", kRed, 2);
  s.Money(3);
  s.Money(4);
  // Counted after the three stacks were borrowed, so the number idle is 3 here and 6 once they are
  // back.
  const int idleStacks = s.moneys->_stackMoney.Count();
  s.Enter(*s.depot.trigger);

  // Removing the money happens within the call itself, before a frame has run. The loading comes
  // later and counts its room from the cargo that is left.
  EXPECT_EQ(s.Cargo(), std::vector<std::string>{"box"});
  EXPECT_EQ(s.moneys->_stackMoney.Count(), idleStacks + 3);
  EXPECT_FALSE(m1.IsActiveSelf());
  // The box sat between money stacks at index 2. With those gone it has to move down to index 1,
  // or the new boxes would be stacked around a gap.
  EXPECT_EQ(leftover.GetComponentChecked<BallMovement>().index, 1);
  EXPECT_EQ(s.depot.door->PlayCount("GarrageDoor"), 1);

  // One label, at the depot's money point, reading the cashed amount.
  ASSERT_EQ(s.moneys->_plusMoney.Count(), 5);
  GameObject* label = nullptr;
  // Idle labels are inactive clones with the same name, so the active flag singles out the one on
  // show.
  for (GameObject* o : s.world.RootObjects())
    if (o->name == "PlusMoney(Clone)" && o->IsActiveSelf()) label = o;
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Child(0).GetComponentChecked<engine::Text>().text, "+15$");
  EXPECT_EQ(label->GetTransform().GetPosition(), s.depot.moneyPoint->GetTransform().GetPosition());
  RunFor(s.world, 0.42f);
  // The rise ends at a height measured from the motor model, not from the money point: the model
  // is at 1, so the label stops at 16. It is then hidden and appended to its pool.
  EXPECT_NEAR(label->GetTransform().GetPosition().y, s.motor.model->GetTransform().GetPosition().y + 15.0f, 1e-3f);
  EXPECT_FALSE(label->IsActiveSelf());
  EXPECT_EQ(s.moneys->_plusMoney.Count(), 6);
  EXPECT_EQ(s.moneys->_plusMoney.back().Get(), label);

  RunFor(s.world, 1.5f);
  EXPECT_EQ(s.Cargo(), (std::vector<std::string>{"box", "box", "box", "box"}));
  // The wallet is read only after the wait, since the label and the loading run over several
  // frames.
  EXPECT_FLOAT_EQ(s.wallet->money, 15.0f);
  EXPECT_EQ(s.failures.Ours(), "");
}

// The door depends on room for boxes, the label on money and an idle label, and the credit on
// money alone. Each row takes away one of these conditions.
TEST(MotorControlTest, DepotVisitsWithoutMoneyOrWithoutRoomOrWithoutLabels) {
  struct Case {
    const char* name;
    int carriedBoxes;
    int carriedMoney;
    bool drainLabels;
    int doorPlays;
    int labelsTaken;
    float credited;
    int boxesAfter;
  };
  // In the last row two stacks give 2 x 5 = 10 although the label pool is empty, so a missing
  // label may not interrupt the cashing or the loading.
  const Case cases[] = {
      {"no money: no label, still loaded", 1, 0, false, 1, 0, 0.0f, 3},
      {"full of boxes: no door, no loading", 3, 0, false, 0, 0, 0.0f, 3},
      {"no idle label: money still credited", 0, 2, true, 1, 0, 10.0f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CargoScene s(3);
    for (int k = 0; k < c.carriedBoxes; ++k) s.Box("Box" + std::to_string(k), kRed, k + 1);
    for (int k = 0; k < c.carriedMoney; ++k) s.Money(c.carriedBoxes + k + 1);
    if (c.drainLabels) s.moneys->_plusMoney.clear();
    const int labels = s.moneys->_plusMoney.Count();
    s.Enter(*s.depot.trigger);
    // Checked before a frame runs, because the door is played inside the trigger call.
    EXPECT_EQ(s.depot.door->PlayCount("GarrageDoor"), c.doorPlays);
    EXPECT_EQ(labels - s.moneys->_plusMoney.Count(), c.labelsTaken);
    RunFor(s.world, 1.5f);
    EXPECT_FLOAT_EQ(s.wallet->money, c.credited);
    EXPECT_EQ(s.motor.control->stackingBallList.Count(), c.boxesAfter);
    EXPECT_EQ(s.failures.Ours(), "");
  }
}

// The only test here that lets the collision system raise the trigger events. The motor is moved
// onto the depot, the delivery point and the depot again, which loads two boxes, swaps them for
// money, then cashes 2 x 5 = 10 and loads two more.
TEST(MotorControlTest, DrivingThroughTheTriggerVolumesRunsTheWholeCycle) {
  CargoScene s(2);
  auto& body = s.motor.model->GetComponentChecked<engine::BoxCollider>();
  // The motor's collider gets a definite size, smaller than the 4-unit trigger volumes, so placing
  // the root on a trigger makes the two overlap.
  body.size = glm::vec3(2.0f);
  engine::Transform& root = s.motor.root->GetTransform();

  root.SetPosition(s.depot.trigger->GetTransform().GetPosition());
  RunFor(s.world, 1.0f);
  ASSERT_EQ(s.Cargo(), (std::vector<std::string>{"box", "box"}));

  root.SetPosition(s.point.trigger->GetTransform().GetPosition());
  RunFor(s.world, 1.0f);
  EXPECT_EQ(s.Cargo(), (std::vector<std::string>{"money", "money"}));
  EXPECT_EQ(s.point.sira->groundBoxes.Count(), 2);

  root.SetPosition(s.depot.trigger->GetTransform().GetPosition());
  RunFor(s.world, 2.0f);
  EXPECT_EQ(s.Cargo(), (std::vector<std::string>{"box", "box"}));
  EXPECT_FLOAT_EQ(s.wallet->money, 10.0f);
}

// The fence has a collider but neither of the two trigger tags. Entering it must change no cargo
// and leave no routine running on the motor's control.
TEST(MotorControlTest, OtherVolumesAreIgnored) {
  CargoScene s(2);
  GameObject& other = s.world.CreateObject("Fence");
  other.AddComponent<engine::BoxCollider>();
  s.Box("Box", kRed, 1);
  s.Enter(other);
  RunFor(s.world, 1.0f);
  EXPECT_EQ(s.Cargo(), std::vector<std::string>{"box"});
  EXPECT_EQ(s.world.RunningRoutineCount(*s.motor.control), 0);
}

}  // namespace
