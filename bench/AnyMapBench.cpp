// SPDX-License-Identifier: MIT
// The property map side by side with a bare std::map<std::string,
// boost::any> doing the same work, on maps of 10, 1 000 and 100 000 entries.
#include <zarn/util/AnyMap.h>

#include <benchmark/benchmark.h>

#include <boost/any.hpp>
#include <boost/optional.hpp>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {
std::size_t gBytes = 0;  // requested bytes, counted while gCounting
bool gCounting = false;
}  // namespace

void* operator new(std::size_t size) {
  if (gCounting) gBytes += size;
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Bare = std::map<std::string, boost::any>;
using zarn::util::AnyMap;

std::vector<std::string> makeKeys(std::size_t n, const char* prefix) {
  std::vector<std::string> keys;
  keys.reserve(n);
  char text[32];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(text, sizeof text, "%s%07zu", prefix, (i * 7919) % n);
    keys.emplace_back(text);
  }
  return keys;
}

// The same work, once through AnyMap and once on the bare map.
struct Library {
  AnyMap map;
  void set(const std::string& k, const boost::any& v) { map.set(k, v); }
  void erase(const std::string& k) { map.erase(k); }
  bool contains(const std::string& k) const { return map.contains(k); }
  boost::any get(const std::string& k) const { return map.get(k); }
  boost::any get(const char* k) const { return map.get(k); }
  std::vector<std::string> keys() const { return map.keys(); }
};

struct Baseline {
  Bare map;
  void set(const std::string& k, const boost::any& v) {
    std::string key(k);
    boost::any value(v);
    map.try_emplace(std::move(key), std::move(value));
  }
  void erase(const std::string& k) {
    const auto it = map.find(k);
    if (it != map.end()) map.erase(it);
  }
  bool contains(const std::string& k) const { return map.find(k) != map.end(); }
  boost::any get(const std::string& k) const {
    const auto it = map.find(k);
    return it == map.end() ? boost::any() : it->second;
  }
  boost::any get(const char* k) const { return get(std::string(k)); }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    out.reserve(map.size());
    for (const auto& entry : map) out.push_back(entry.first);
    return out;
  }
};

template <typename M>
struct Fixture {
  M m;
  std::vector<std::string> present;
  std::vector<std::string> absent;
  explicit Fixture(std::size_t n) : present(makeKeys(n, "key-")), absent(makeKeys(n, "new-")) {
    for (const auto& k : present) m.set(k, boost::any(static_cast<int>(k.size())));
  }
};

template <typename M>
void BM_Get(benchmark::State& state) {
  Fixture<M> f(static_cast<std::size_t>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.m.get(f.present[i]));
    if (++i == f.present.size()) i = 0;
  }
}

template <typename M>
void BM_GetText(benchmark::State& state) {
  Fixture<M> f(static_cast<std::size_t>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.m.get(f.present[i].c_str()));
    if (++i == f.present.size()) i = 0;
  }
}

template <typename M>
void BM_Contains(benchmark::State& state) {
  Fixture<M> f(static_cast<std::size_t>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.m.contains(f.present[i]));
    if (++i == f.present.size()) i = 0;
  }
}

// Copies, finds the key present, and drops the copies.
template <typename M>
void BM_SetPresent(benchmark::State& state) {
  Fixture<M> f(static_cast<std::size_t>(state.range(0)));
  const boost::any value = 42;
  std::size_t i = 0;
  for (auto _ : state) {
    f.m.set(f.present[i], value);
    if (++i == f.present.size()) i = 0;
  }
}

// Copies and inserts an absent key, then erases it again.
template <typename M>
void BM_SetAbsentThenErase(benchmark::State& state) {
  Fixture<M> f(static_cast<std::size_t>(state.range(0)));
  const boost::any value = 42;
  std::size_t i = 0;
  for (auto _ : state) {
    f.m.set(f.absent[i], value);
    f.m.erase(f.absent[i]);
    if (++i == f.absent.size()) i = 0;
  }
}

template <typename M>
void BM_Keys(benchmark::State& state) {
  Fixture<M> f(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.m.keys());
  }
}

// A typed read: getAs<int>, against get() and boost::any_cast in the caller.
struct GetAs {
  static boost::optional<int> read(const AnyMap& m, const std::string& k) {
    return m.getAs<int>(k);
  }
};
struct GetThenAnyCast {
  static boost::optional<int> read(const AnyMap& m, const std::string& k) {
    const boost::any value = m.get(k);
    const int* held = boost::any_cast<int>(&value);
    return held == nullptr ? boost::optional<int>() : boost::optional<int>(*held);
  }
};

template <typename R>
void BM_TypedRead(benchmark::State& state) {
  Fixture<Library> f(static_cast<std::size_t>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(R::read(f.m.map, f.present[i]));
    if (++i == f.present.size()) i = 0;
  }
}

// Bytes allocated per entry while filling a map.
template <typename M>
void BM_BytesPerEntry(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto keys = makeKeys(n, "key-");
  double perEntry = 0;
  for (auto _ : state) {
    gBytes = 0;
    gCounting = true;
    {
      M m;
      for (const auto& k : keys) m.set(k, boost::any(1));
      perEntry = static_cast<double>(gBytes) / static_cast<double>(n);
      gCounting = false;
    }
  }
  state.counters["bytes_per_entry"] = perEntry;
  state.counters["object_bytes"] = sizeof(M);
}

#define ZARN_BENCH_PAIR(fn)                                         \
  BENCHMARK_TEMPLATE(fn, Library)->Arg(10)->Arg(1000)->Arg(100000); \
  BENCHMARK_TEMPLATE(fn, Baseline)->Arg(10)->Arg(1000)->Arg(100000)

ZARN_BENCH_PAIR(BM_Get);
ZARN_BENCH_PAIR(BM_GetText);
ZARN_BENCH_PAIR(BM_Contains);
ZARN_BENCH_PAIR(BM_SetPresent);
ZARN_BENCH_PAIR(BM_SetAbsentThenErase);
ZARN_BENCH_PAIR(BM_Keys);
BENCHMARK_TEMPLATE(BM_TypedRead, GetAs)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_TypedRead, GetThenAnyCast)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_BytesPerEntry, Library)->Arg(1000)->Iterations(1);
BENCHMARK_TEMPLATE(BM_BytesPerEntry, Baseline)->Arg(1000)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
