// SPDX-License-Identifier: MIT
// Deletable, GuardInterface and DummyGuard: destruction through base
// pointers, run-time casts across the library boundary, abstractness.
#include <zarn/util/Deletable.h>
#include <zarn/util/GuardInterface.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace {

using zarn::util::Deletable;
using zarn::util::DummyGuard;
using zarn::util::GuardInterface;

// The destructors below take no arguments, so they reach the log through this pointer. It is null
// outside a LifetimeTest test, so Middle, Leaf and LeafGuard may be destroyed only while that
// fixture is set up.
std::vector<std::string>* gLog = nullptr;

struct Middle : Deletable {
  ~Middle() override { gLog->push_back("Middle"); }
};

struct Leaf : Middle {
  ~Leaf() override { gLog->push_back("Leaf"); }
};

struct LeafGuard : DummyGuard {
  ~LeafGuard() override { gLog->push_back("LeafGuard"); }
};

struct Unimplemented : GuardInterface {};
struct Implemented : GuardInterface {
  // Declared without a body: the type is used just for its traits and no object of it is made.
  bool lock() override;
};

class LifetimeTest : public testing::Test {
 protected:
  void SetUp() override { gLog = &log_; }
  // Cleared before the fixture and its log_ are destroyed, so the pointer does not outlive the
  // vector.
  void TearDown() override { gLog = nullptr; }
  std::vector<std::string> log_;
};

TEST_F(LifetimeTest, DeletingThroughDeletableRunsEveryDestructorMostDerivedFirst) {
  Deletable* object = new Leaf;
  // The virtual destructor makes this defined behaviour and starts it at Leaf; each class adds its
  // own name, so the log holds the order.
  delete object;
  EXPECT_EQ(log_, (std::vector<std::string>{"Leaf", "Middle"}));
}

TEST_F(LifetimeTest, DeletingThroughGuardInterfaceRunsDerivedDestructors) {
  GuardInterface* guard = new LeafGuard;
  EXPECT_TRUE(guard->lock());
  delete guard;
  EXPECT_EQ(log_, (std::vector<std::string>{"LeafGuard"}));
}

// A class with its own allocation functions: deleting it through the base
// frees its storage with its own operator delete, once.
class OwnAllocation : public zarn::util::Deletable {
 public:
  static void* operator new(std::size_t size) {
    ++allocations;
    return ::operator new(size);
  }
  static void operator delete(void* p) noexcept {
    ++deallocations;
    ::operator delete(p);
  }
  // The counts are not reset anywhere, so the 1s expected below hold for a single object in the
  // whole process.
  static int allocations;
  static int deallocations;
};
int OwnAllocation::allocations = 0;
int OwnAllocation::deallocations = 0;

TEST(Deletable, DeletingThroughTheBaseUsesTheClassOwnDeallocation) {
  zarn::util::Deletable* d = new OwnAllocation;
  ASSERT_EQ(OwnAllocation::allocations, 1);
  // With a virtual destructor, operator delete is looked up in the class of the object, not in
  // that of the pointer, so the counting version runs.
  delete d;
  EXPECT_EQ(OwnAllocation::deallocations, 1);
}

TEST(DummyGuard, LockSucceedsEveryTime) {
  DummyGuard guard;
  // Calls through this reference are dispatched virtually, while guard.lock() at the end names the
  // class directly; both must succeed.
  GuardInterface& viaBase = guard;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(viaBase.lock(), 1) << "call " << i;
  }
  EXPECT_EQ(guard.lock(), true);
}

TEST(DummyGuard, RuntimeCastsThroughTheInterface) {
  std::unique_ptr<GuardInterface> guard(new DummyGuard);
  // The cast succeeds only if the test and the library agree on DummyGuard's type information.
  EXPECT_NE(dynamic_cast<DummyGuard*>(guard.get()), nullptr);
  EXPECT_EQ(dynamic_cast<Deletable*>(guard.get()), nullptr);
  const GuardInterface& viaBase = *guard;
  // typeid of a reference to a polymorphic class gives the type of the object itself, hence
  // DummyGuard and not the interface.
  EXPECT_EQ(typeid(viaBase), typeid(DummyGuard));
  EXPECT_NE(typeid(viaBase), typeid(GuardInterface));

  std::unique_ptr<Deletable> plain(new Deletable);
  EXPECT_EQ(dynamic_cast<GuardInterface*>(plain.get()), nullptr);
  const Deletable& object = *plain;
  EXPECT_EQ(typeid(object), typeid(Deletable));
}

TEST(Interfaces, ShapeOfTheClasses) {
  static_assert(std::is_abstract<GuardInterface>::value, "GuardInterface is abstract");
  static_assert(std::is_abstract<Unimplemented>::value, "lock() must be overridden");
  static_assert(!std::is_abstract<Implemented>::value, "overriding lock() suffices");
  static_assert(!std::is_abstract<Deletable>::value, "Deletable is concrete");
  static_assert(std::has_virtual_destructor<Deletable>::value, "virtual destructor");
  static_assert(std::has_virtual_destructor<GuardInterface>::value, "virtual destructor");
  static_assert(std::is_base_of<GuardInterface, DummyGuard>::value, "DummyGuard is a guard");
  static_assert(!std::is_base_of<Deletable, GuardInterface>::value, "unrelated hierarchies");
  // No data: one pointer to the virtual table and nothing else.
  static_assert(sizeof(Deletable) == sizeof(void*), "no data members");
  // A guard with a mutex or a flag of its own would be larger than one pointer and fail to compile
  // here.
  static_assert(sizeof(DummyGuard) == sizeof(void*), "no data members");
}

}  // namespace
