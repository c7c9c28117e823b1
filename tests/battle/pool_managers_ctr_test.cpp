/*
 * Checks how pooled copies are handed out, placed, given back and parked. A test registers
 * templates whose factories build the copies, then requests copies through a static call. A copy
 * is in use while its node is active, so switching the node off is how an owner gives it back.
 * Comparing pointers and the factory counter tells reuse from growth. The static calls work on the
 * one controller that the fixture builds on its engine, and without it they hand out nothing.
 */
#include "battle/pool_managers_ctr.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/sequence.hpp"

namespace lanehold {

namespace {

using lanehold::Engine;
using lanehold::Node;
using lanehold::Vector2;
using lanehold::Vector3;

constexpr double kFrame = 1.0 / 60.0;

struct Fixture : PooledObject {
  using PooledObject::PooledObject;
};

// The counter changes only when the wait runs out, so a sequence stopped earlier leaves it as it
// was. It is held by pointer and must outlive the sequence.
lanehold::Sequence CountAfter(float seconds, int* counter) {
  co_await lanehold::WaitSeconds{seconds};
  ++*counter;
}

class PoolManagersCtrTest : public ::testing::Test {
 protected:
  // Registers a fixture template that counts the copies it makes.
  void Register(PoolType type, PoolObjName id) {
    // Counting inside the factory makes `made` the number of copies built, not the number of
    // calls; handing out a reused copy leaves it unchanged.
    ASSERT_TRUE(pools->AddPoolInfo(type, {id, [this, id](Engine& e) {
                                            ++made;
                                            return std::make_unique<Fixture>(
                                                e, "copy" + std::to_string(static_cast<int>(id)));
                                          }}));
  }
  PooledObject* Call(PoolType type, PoolObjName id, Vector3 pos = {}, Vector2 scale = {1, 1},
                     Node* parent = nullptr) {
    return PoolManagersCtr::CallObj(type, id, pos, scale, parent);
  }
  size_t Copies(PoolType type, PoolObjName id) {
    // An unknown name gives 0, just like a template without copies, so a 0 means something only
    // when the template is known to be registered.
    const auto* ps = pools->GetPools(type)->Find(id);
    return ps ? ps->_ob.size() : 0;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }

  Engine engine;
  // Declared after the engine, so it is destroyed first, while the engine it was built on still
  // exists.
  std::unique_ptr<PoolManagersCtr> pools = std::make_unique<PoolManagersCtr>(engine);
  int made = 0;
};

TEST_F(PoolManagersCtrTest, GrowsOnlyWhenAllCopiesAreInUseAndReusesTheFirstFree) {
  Register(PoolType::Common, PoolObjName::C_ObFlyGold);
  std::vector<PooledObject*> got;
  for (int i = 0; i < 3; ++i) got.push_back(Call(PoolType::Common, PoolObjName::C_ObFlyGold));
  PooledObject* fourth = Call(PoolType::Common, PoolObjName::C_ObFlyGold);
  ASSERT_NE(fourth, nullptr);
  for (PooledObject* ob : got) EXPECT_NE(ob, fourth);
  EXPECT_EQ(made, 4);
  EXPECT_EQ(Copies(PoolType::Common, PoolObjName::C_ObFlyGold), 4u);

  // The owner hands back the third and then the second: the second comes out first.
  got[2]->node().SetActive(false);
  got[1]->node().SetActive(false);
  // A first-in, first-out queue of returned copies would give out got[2] here, as it came back
  // first; the choice follows the order in which the copies were made.
  EXPECT_EQ(Call(PoolType::Common, PoolObjName::C_ObFlyGold), got[1]);
  EXPECT_TRUE(got[1]->node().activeSelf());
  EXPECT_EQ(Call(PoolType::Common, PoolObjName::C_ObFlyGold), got[2]);
  EXPECT_EQ(made, 4);
}

TEST_F(PoolManagersCtrTest, PlacesTheCopyUnderItsParentAtTheParentsDepth) {
  Register(PoolType::Enemies, PoolObjName::E_Boss);
  Node parent(engine, "parent");
  parent.localPosition = {5, 6, 7};
  parent.localScale = {2, 2};

  // The requested depth of 99 gives way to the parent's 7. The x and y are world coordinates, so
  // they read back as 1 and 2, not shifted by the parent's 5 and 6, while the scale is local and
  // is not adjusted for the parent's 2.
  PooledObject* ob = Call(PoolType::Enemies, PoolObjName::E_Boss, {1, 2, 99}, {3, 4}, &parent);
  ASSERT_NE(ob, nullptr);
  EXPECT_EQ(ob->node().parent(), &parent);
  const Vector3 p = ob->node().position();
  EXPECT_FLOAT_EQ(p.x, 1);
  EXPECT_FLOAT_EQ(p.y, 2);
  EXPECT_FLOAT_EQ(p.z, 7);
  EXPECT_FLOAT_EQ(ob->node().localScale.x, 3);
  EXPECT_FLOAT_EQ(ob->node().localScale.y, 4);
  EXPECT_TRUE(ob->node().activeInHierarchy());

  // Reused without a parent, it moves back under the controller's own node.
  ob->node().SetActive(false);
  EXPECT_EQ(Call(PoolType::Enemies, PoolObjName::E_Boss, {8, 9, 0}), ob);
  EXPECT_EQ(ob->node().parent(), &pools->node());
  EXPECT_FLOAT_EQ(ob->node().position().x, 8);
  EXPECT_FLOAT_EQ(ob->node().position().y, 9);
  EXPECT_FLOAT_EQ(ob->node().localScale.x, 1);
}

TEST_F(PoolManagersCtrTest, HandsOutNothingWithoutAPoolOrTemplate) {
  Register(PoolType::Common, PoolObjName::C_FxDie);
  EXPECT_EQ(Call(PoolType::Trap, PoolObjName::C_FxDie), nullptr);
  EXPECT_EQ(Call(static_cast<PoolType>(7), PoolObjName::C_FxDie), nullptr);
  // Known only to another pool, or to none.
  EXPECT_EQ(Call(PoolType::Enemies, PoolObjName::C_FxDie), nullptr);
  EXPECT_EQ(Call(PoolType::Common, PoolObjName::C_FxMouse), nullptr);
  EXPECT_FALSE(pools->AddPoolInfo(PoolType::Trap, {PoolObjName::C_FxDie, [](Engine& e) {
                                                     return std::make_unique<Fixture>(e);
                                                   }}));
  // A second template under a taken name is refused; the first keeps making the copies.
  int second = 0;
  EXPECT_FALSE(pools->AddPoolInfo(PoolType::Common, {PoolObjName::C_FxDie, [&second](Engine& e) {
                                                       ++second;
                                                       return std::make_unique<Fixture>(e);
                                                     }}));
  EXPECT_NE(Call(PoolType::Common, PoolObjName::C_FxDie), nullptr);
  EXPECT_EQ(second, 0);
  // The failed lookups above ran no factory, so the one successful call accounts for the single
  // copy.
  EXPECT_EQ(made, 1);

  // A factory that makes nothing leaves no empty slot behind.
  ASSERT_TRUE(pools->AddPoolInfo(PoolType::Common, {PoolObjName::C_FxButton, [](Engine&) {
                                                      return std::unique_ptr<PooledObject>();
                                                    }}));
  EXPECT_EQ(Call(PoolType::Common, PoolObjName::C_FxButton), nullptr);
  EXPECT_EQ(Copies(PoolType::Common, PoolObjName::C_FxButton), 0u);

  pools.reset();
  EXPECT_EQ(PoolManagersCtr::ins, nullptr);
  EXPECT_EQ(PoolManagersCtr::CallObj(PoolType::Common, PoolObjName::C_FxDie, {}, {1, 1}, nullptr),
            nullptr);
  // Without a controller this has nothing to park; the check is simply that the call returns.
  PoolManagersCtr::ResetAllPool();
}

TEST_F(PoolManagersCtrTest, ResetAllPoolParksTroopsAndEnemiesAtTheirOwnDepth) {
  Register(PoolType::ArmyTroops, PoolObjName::A_Swordmam);
  Register(PoolType::ArmyTroops, PoolObjName::A_Stoneman);
  Register(PoolType::Enemies, PoolObjName::E_Swordman);
  Register(PoolType::Enemies, PoolObjName::E_Boss);
  Register(PoolType::Common, PoolObjName::C_ArrowCommon);

  // Two copies share one template, so parking has to reach each copy and not just the first of a
  // template.
  std::vector<PooledObject*> parked = {
      Call(PoolType::ArmyTroops, PoolObjName::A_Swordmam, {1, 1}),
      Call(PoolType::ArmyTroops, PoolObjName::A_Swordmam, {2, 2}),
      Call(PoolType::ArmyTroops, PoolObjName::A_Stoneman, {3, 3}),
      Call(PoolType::Enemies, PoolObjName::E_Swordman, {4, 4}),
      Call(PoolType::Enemies, PoolObjName::E_Boss, {5, 5}),
  };
  // An already returned copy is parked as well.
  parked[1]->node().SetActive(false);
  for (size_t i = 0; i < parked.size(); ++i) {
    // Distinct depths from 0.5 to 4.5 show whether parking keeps each copy's own z. They are set
    // after the calls, because a call places the copy at its parent's depth.
    parked[i]->node().localPosition.z = static_cast<float>(i) + 0.5f;
  }
  // The counterexample: a copy from the common pool has to stay active and in place through the
  // reset.
  PooledObject* arrow = Call(PoolType::Common, PoolObjName::C_ArrowCommon, {6, 7});

  PoolManagersCtr::ResetAllPool();

  for (size_t i = 0; i < parked.size(); ++i) {
    SCOPED_TRACE(i);
    const Node& n = parked[i]->node();
    EXPECT_FALSE(n.activeSelf());
    EXPECT_FLOAT_EQ(n.position().x, 1000);
    EXPECT_FLOAT_EQ(n.position().y, 1000);
    EXPECT_FLOAT_EQ(n.position().z, static_cast<float>(i) + 0.5f);
  }
  EXPECT_TRUE(arrow->node().activeSelf());
  EXPECT_FLOAT_EQ(arrow->node().position().x, 6);
  EXPECT_FLOAT_EQ(arrow->node().position().y, 7);
  // Parked copies are free for the next battle.
  EXPECT_EQ(Call(PoolType::Enemies, PoolObjName::E_Boss), parked[4]);
}

TEST_F(PoolManagersCtrTest, ReusedCopyDoesNotRunSequencesOfItsPreviousUse) {
  Register(PoolType::Common, PoolObjName::C_FxUnlock);
  PooledObject* ob = Call(PoolType::Common, PoolObjName::C_FxUnlock);
  ASSERT_NE(ob, nullptr);
  int oldRuns = 0;
  int newRuns = 0;
  engine.StartSequence(ob->node(), CountAfter(0.5f, &oldRuns));
  Frames(10);
  ob->node().SetActive(false);  // the effect ends early and goes back

  ASSERT_EQ(Call(PoolType::Common, PoolObjName::C_FxUnlock), ob);
  engine.StartSequence(ob->node(), CountAfter(0.5f, &newRuns));
  // The old wait had about 0.33 s left after its 10 frames, and these 60 frames last one second.
  // Both waits would therefore finish if the old one had survived, and the separate counters show
  // which did.
  Frames(60);
  EXPECT_EQ(oldRuns, 0);
  EXPECT_EQ(newRuns, 1);
}

}  // namespace

}  // namespace lanehold
