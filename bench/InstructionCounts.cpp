// SPDX-License-Identifier: MIT
// Calls one library function, or runs one operator's loop, a given number
// of times on one class of operands, for counting the instructions per call
// under qemu's execution log on an emulated target (scripts/perf.sh). No
// Google Benchmark, so that it builds for every target.
//
//   InstructionCounts --list                      the cases, one a line
//   InstructionCounts --addresses                 the address of every function
//   InstructionCounts CASE CALLS                  runs CASE CALLS times
//
// A case is FUNCTION/CLASS, such as zarnTimeValueDifference/pair:age.
#include <zarn/util/MatrixConventionsC.h>
#include <zarn/util/TimeValue.h>
#include <zarn/util/TimeValueC.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "MatrixConventionsPaths.h"

namespace {

constexpr std::size_t kPairs = 4096;  // a power of two

struct Pairs {
  std::vector<ZarnTimeValue> a, b;
};

// Random normalised values of a class: seconds in [lo, hi] and microseconds
// with the sign rule of the normal form.
ZarnTimeValue normal(std::mt19937_64& rng, std::int64_t lo, std::int64_t hi, bool negativeAtZero) {
  const std::int64_t s =
      lo + static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(hi - lo + 1));
  auto us = static_cast<std::int32_t>(rng() % 1000000);
  if (s < 0 || (s == 0 && negativeAtZero)) us = -us;
  return ZarnTimeValue{s, us};
}

// Random values already normal, for zarnTimeValueNormalize: 4096 of them,
// more than a branch predictor learns.
Pairs normalValues() {
  std::mt19937_64 rng(1);
  Pairs p;
  for (std::size_t i = 0; i < kPairs; ++i) {
    p.a.push_back(normal(rng, -1000000000, 1000000000, rng() % 2 != 0));
    p.b.push_back(ZarnTimeValue{});
  }
  return p;
}

// One pair, repeated: a class of one.
Pairs fixedPair(const ZarnTimeValue& a, const ZarnTimeValue& b) {
  Pairs p;
  p.a.assign(kPairs, a);
  p.b.assign(kPairs, b);
  return p;
}

// The classes of one pair each that scripts/perf.sh counts on ARM, as
// "pair:NAME".
struct NamedPair {
  const char* name;
  ZarnTimeValue a, b;
};
const NamedPair kNamedPairs[] = {
    {"pair:stamp", {1700000000, 123456}, {3600, 654321}},
    {"pair:age", {1, 500000}, {2, 600000}},
    {"pair:neg", {-5, -300000}, {-2, -800000}},
    {"pair:mixed", {5, 300000}, {-2, -800000}},
    {"pair:sub-second", {0, 700000}, {0, 400000}},
};

// The pairs of a named class.
Pairs pairsOf(const std::string& name) {
  for (const NamedPair& p : kNamedPairs) {
    if (name == p.name) return fixedPair(p.a, p.b);
  }
  std::fprintf(stderr, "unknown operand class %s\n", name.c_str());
  std::exit(2);
}

using Binary = void (*)(ZarnTimeValue*, const ZarnTimeValue*);

int runBinary(Binary f, const Pairs& p, long calls) {
  std::int64_t check = 0;
  for (long k = 0; k < calls; ++k) {
    const std::size_t i = static_cast<std::size_t>(k) & (kPairs - 1);
    ZarnTimeValue a = p.a[i];
    f(&a, &p.b[i]);
    check += a.microseconds;
  }
  return check == 42 ? 1 : 0;  // consumes the results
}

int runCmp(const Pairs& p, long calls) {
  std::int64_t check = 0;
  for (long k = 0; k < calls; ++k) {
    const std::size_t i = static_cast<std::size_t>(k) & (kPairs - 1);
    check += zarnTimeValueCmp(&p.a[i], &p.b[i]);
  }
  return check == 42 ? 1 : 0;
}

// The library's portable code of the pose, out of line as in the library,
// so that its instructions are counted as the target's code in the library
// is (with the function of each order that it calls): what that code buys.
template <typename T>
__attribute__((noinline)) int portablePose(const ZarnPose3* p, ZarnMatrixConventions c, T* out) {
  return poseToMatrix(p, c, out, PosePath::kPortable);
}

int runPose(bool doubles, ZarnMatrixConventions order, long calls, bool portableCode) {
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> d(-2.0, 2.0);
  std::vector<ZarnPose3> poses(256);
  for (auto& p : poses) p = ZarnPose3{{d(rng), d(rng), d(rng)}, {d(rng), d(rng), d(rng), d(rng)}};
  double md[16];
  float mf[16];
  double check = 0;
  for (long k = 0; k < calls; ++k) {
    const ZarnPose3& p = poses[static_cast<std::size_t>(k) & 255];
    if (doubles) {
      if (portableCode) {
        portablePose(&p, order, md);
      } else {
        zarnPose3ToMatrixd(&p, order, md);
      }
      check += md[1];
    } else {
      if (portableCode) {
        portablePose(&p, order, mf);
      } else {
        zarnPose3ToMatrixf(&p, order, mf);
      }
      check += static_cast<double>(mf[1]);
    }
  }
  return check == 42.0 ? 1 : 0;
}

// The C++ operators inline, against std::chrono::microseconds: a loop that
// loads both operands of a pair, applies the operator and stores its result,
// a function of its own (counted whole, loop included, as instructions per
// operation).
template <typename T>
struct Pair {
  T a, b;
};

template <typename T>
std::vector<Pair<T>> classPairs(const std::string& name) {
  const Pairs p = pairsOf(name);
  std::vector<Pair<T>> out;
  for (std::size_t i = 0; i < kPairs; ++i) {
    const zarn::util::TimeValue a(p.a[i]), b(p.b[i]);
    out.push_back(Pair<T>{T(a), T(b)});
  }
  return out;
}
template <>
std::vector<Pair<std::chrono::microseconds>> classPairs(const std::string& name) {
  const std::vector<Pair<zarn::util::TimeValue>> v = classPairs<zarn::util::TimeValue>(name);
  std::vector<Pair<std::chrono::microseconds>> out;
  for (const auto& p : v) out.push_back({p.a.toChrono(), p.b.toChrono()});
  return out;
}

// Where the results of Op on T are stored: bytes for a bool.
template <typename T, typename Op>
using Result = typename std::conditional<
    std::is_same<decltype(Op()(std::declval<T>(), std::declval<T>())), bool>::value, unsigned char,
    decltype(Op()(std::declval<T>(), std::declval<T>()))>::type;

// Not vectorised, nor unrolled: one operation an iteration, as a caller's
// loop over values one at a time would run it.
template <typename T, typename Op>
#if defined(__clang__)
__attribute__((noinline))
#else
__attribute__((noinline, optimize("no-tree-vectorize", "no-unroll-loops")))
#endif
void runOperator(const Pair<T>* pairs, Result<T, Op>* out, long calls, Op op) {
  for (long done = 0; done < calls; done += static_cast<long>(kPairs)) {
    const std::size_t n =
        calls - done < static_cast<long>(kPairs) ? static_cast<std::size_t>(calls - done) : kPairs;
#if defined(__clang__)
#pragma clang loop vectorize(disable) interleave(disable) unroll(disable)
#endif
    for (std::size_t i = 0; i < n; ++i) {
      out[i] = static_cast<Result<T, Op>>(op(pairs[i].a, pairs[i].b));
    }
    asm volatile("" : : "r"(out) : "memory");  // the results are used
  }
}

// The operators, as function objects (inlined whatever their size: what is
// counted is the loop's own code), so that each loop is a function of
// its own whose address the counts can take.
struct Plus {
  template <typename T>
  __attribute__((always_inline)) T operator()(const T& a, const T& b) const {
    return a + b;
  }
};
struct Minus {
  template <typename T>
  __attribute__((always_inline)) T operator()(const T& a, const T& b) const {
    return a - b;
  }
};
struct Less {
  template <typename T>
  __attribute__((always_inline)) bool operator()(const T& a, const T& b) const {
    return a < b;
  }
};
struct Equal {
  template <typename T>
  __attribute__((always_inline)) bool operator()(const T& a, const T& b) const {
    return a == b;
  }
};

// Each operator: its name, such as "TimeValue+", how it runs on a class,
// and where its loop is.
struct OperatorCase {
  std::string name;
  int (*run)(const std::string&, long);
  std::uintptr_t loop;
};

template <typename T, typename Op>
int runOperatorOn(const std::string& name, long calls) {
  const std::vector<Pair<T>> pairs = classPairs<T>(name);
  std::vector<Result<T, Op>> out(kPairs);
  runOperator(pairs.data(), out.data(), calls, Op());
  return 0;
}

template <typename T, typename Op>
OperatorCase operatorCase(const char* type, const char* op) {
  void (*loop)(const Pair<T>*, Result<T, Op>*, long, Op) = runOperator<T, Op>;
  return OperatorCase{std::string(type) + op, runOperatorOn<T, Op>,
                      reinterpret_cast<std::uintptr_t>(loop)};
}

std::vector<OperatorCase> operatorCases() {
  typedef zarn::util::TimeValue TV;
  typedef std::chrono::microseconds Us;
  return {
      operatorCase<TV, Plus>("TimeValue", "+"),   operatorCase<Us, Plus>("microseconds", "+"),
      operatorCase<TV, Minus>("TimeValue", "-"),  operatorCase<Us, Minus>("microseconds", "-"),
      operatorCase<TV, Less>("TimeValue", "<"),   operatorCase<Us, Less>("microseconds", "<"),
      operatorCase<TV, Equal>("TimeValue", "=="), operatorCase<Us, Equal>("microseconds", "==")};
}

struct Case {
  std::string name;
  std::function<int(long)> run;
};

std::vector<Case> cases() {
  std::vector<Case> out;
  const struct {
    const char* name;
    Binary f;
  } binaries[] = {{"zarnTimeValueSum", zarnTimeValueSum},
                  {"zarnTimeValueDifference", zarnTimeValueDifference}};
  for (const NamedPair& p : kNamedPairs) {
    const std::string cls = p.name;
    for (const auto& f : binaries) {
      out.push_back({std::string(f.name) + "/" + cls,
                     [f, cls](long n) { return runBinary(f.f, pairsOf(cls), n); }});
    }
    out.push_back({"zarnTimeValueCmp/" + cls, [cls](long n) { return runCmp(pairsOf(cls), n); }});
    for (const OperatorCase& c : operatorCases()) {
      const auto run = c.run;
      out.push_back({c.name + "/" + cls, [run, cls](long n) { return run(cls, n); }});
    }
  }
  out.push_back({"zarnTimeValueNormalize/normal", [](long n) {
                   return runBinary(
                       [](ZarnTimeValue* a, const ZarnTimeValue*) { zarnTimeValueNormalize(a); },
                       normalValues(), n);
                 }});
  const struct {
    const char* name;
    bool doubles;
    ZarnMatrixConventions order;
  } poses[] = {{"zarnPose3ToMatrixd/column-major", true, ZARN_MATRIX_COLUMN_MAJOR},
               {"zarnPose3ToMatrixd/row-major", true, ZARN_MATRIX_ROW_MAJOR},
               {"zarnPose3ToMatrixf/column-major", false, ZARN_MATRIX_COLUMN_MAJOR},
               {"zarnPose3ToMatrixf/row-major", false, ZARN_MATRIX_ROW_MAJOR}};
  for (const auto& p : poses) {
    out.push_back({p.name, [p](long n) { return runPose(p.doubles, p.order, n, false); }});
    std::string portableName = p.name;
    portableName.replace(0, portableName.find('/'),
                         p.doubles ? "portablePose<double>" : "portablePose<float>");
    out.push_back({portableName, [p](long n) { return runPose(p.doubles, p.order, n, true); }});
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Case> all = cases();
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const Case& c : all) std::puts(c.name.c_str());
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--addresses") == 0) {
    const char* names[] = {"zarnTimeValueSum", "zarnTimeValueDifference", "zarnTimeValueNormalize",
                           "zarnTimeValueCmp", "zarnPose3ToMatrixd",      "zarnPose3ToMatrixf"};
    for (const char* name : names) {
      std::printf("%s %p\n", name, dlsym(RTLD_DEFAULT, name));
    }
    // This program's own functions that are counted (each operator's loop,
    // and the portable pose), with their offsets in it, under
    // which its symbol table gives their sizes.
    struct Local {
      std::string name;
      std::uintptr_t address;
    };
    std::vector<Local> locals;
    for (const OperatorCase& c : operatorCases()) {
      locals.push_back({c.name, c.loop});
    }
    int (*poseD)(const ZarnPose3*, ZarnMatrixConventions, double*) = portablePose<double>;
    int (*poseF)(const ZarnPose3*, ZarnMatrixConventions, float*) = portablePose<float>;
    locals.push_back({"portablePose<double>", reinterpret_cast<std::uintptr_t>(poseD)});
    locals.push_back({"portablePose<float>", reinterpret_cast<std::uintptr_t>(poseF)});
    // The portable code's two orders, each a function of its own that
    // portablePose calls.
    void (*rowD)(const ZarnPose3*, double*) = writePortableIn<double, true>;
    void (*columnD)(const ZarnPose3*, double*) = writePortableIn<double, false>;
    void (*rowF)(const ZarnPose3*, float*) = writePortableIn<float, true>;
    void (*columnF)(const ZarnPose3*, float*) = writePortableIn<float, false>;
    locals.push_back({"portablePose<double>/row-major", reinterpret_cast<std::uintptr_t>(rowD)});
    locals.push_back(
        {"portablePose<double>/column-major", reinterpret_cast<std::uintptr_t>(columnD)});
    locals.push_back({"portablePose<float>/row-major", reinterpret_cast<std::uintptr_t>(rowF)});
    locals.push_back(
        {"portablePose<float>/column-major", reinterpret_cast<std::uintptr_t>(columnF)});
    for (const Local& l : locals) {
      Dl_info info{};
      if (dladdr(reinterpret_cast<void*>(l.address), &info) == 0) return 1;
      std::printf("%s 0x%jx 0x%jx\n", l.name.c_str(), static_cast<std::uintmax_t>(l.address),
                  static_cast<std::uintmax_t>(l.address -
                                              reinterpret_cast<std::uintptr_t>(info.dli_fbase)));
    }
    return 0;
  }
  if (argc == 3) {
    for (const Case& c : all) {
      if (c.name == argv[1]) return c.run(std::strtol(argv[2], nullptr, 10));
    }
  }
  std::fprintf(stderr, "usage: %s --list | --addresses | CASE CALLS\n", argv[0]);
  return 2;
}
