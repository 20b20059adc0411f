// SPDX-License-Identifier: MIT
// Calls one library function, or its baseline, a given number of times on one
// class of operands, for counting the instructions per call inside the
// function: with callgrind on the host, with qemu's execution log on an
// emulated target (scripts/perf.sh does both). No Google Benchmark, so that
// it builds for every target.
//
//   InstructionCounts --list                      the cases, one a line
//   InstructionCounts --addresses                 the address of every function
//   InstructionCounts CASE CALLS                  runs CASE CALLS times
//
// A case is FUNCTION/CLASS, such as zarnTimeValueDifference/age. The
// operands of a class cycle through 4096 pairs, more than a branch predictor
// learns, so that each class's branches are taken as in real use.
#include <zarn/util/AnyMap.h>
#include <zarn/util/MatrixConventionsC.h>
#include <zarn/util/TimeValue.h>
#include <zarn/util/TimeValueC.h>

#include <dlfcn.h>
#include <sys/time.h>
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

#include "PoseFormula.h"
#include "Timeradd64.h"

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

// The operand classes. "stamp+duration" is the benchmark's mix: stamps near
// 1.7e9 s, durations of 1 ms to 4 h, half of them under a second.
Pairs makePairs(const std::string& name) {
  std::mt19937_64 rng(std::hash<std::string>()(name));
  Pairs p;
  for (std::size_t i = 0; i < kPairs; ++i) {
    ZarnTimeValue a{}, b{};
    if (name == "uniform") {  // the benchmark's other set: a >= b field by field
      const std::int64_t bs = static_cast<std::int64_t>(rng() % 1000001);
      b = ZarnTimeValue{bs, static_cast<std::int32_t>(rng() % 1000000)};
      a = ZarnTimeValue{bs + static_cast<std::int64_t>(rng() % 1000001),
                        static_cast<std::int32_t>(rng() % 1000000)};
    } else if (name == "stamp+duration") {
      a = normal(rng, 1700000000, 1710000000, false);
      b = rng() % 2 ? ZarnTimeValue{0, static_cast<std::int32_t>(1000 + rng() % 999000)}
                    : normal(rng, 1, 14399, false);
    } else if (name == "age") {  // two stamps less than a second apart either way
      a = normal(rng, 1700000000, 1700000001, false);
      b = ZarnTimeValue{a.seconds + static_cast<std::int64_t>(rng() % 3) - 1,
                        static_cast<std::int32_t>(rng() % 1000000)};
    } else if (name == "positive") {
      a = normal(rng, 0, 1000000, false);
      b = normal(rng, 0, 1000000, false);
    } else if (name == "negative") {
      a = normal(rng, -1000000, 0, true);
      b = normal(rng, -1000000, 0, true);
    } else if (name == "mixed-signs") {
      a = normal(rng, -1000000, 1000000, rng() % 2 != 0);
      b = normal(rng, -1000000, 1000000, rng() % 2 != 0);
    } else if (name == "near-zero") {  // results within a second of zero
      a = normal(rng, -1, 1, rng() % 2 != 0);
      b = normal(rng, -1, 1, rng() % 2 != 0);
    } else if (name == "normal") {  // for Normalize: values already normal
      a = normal(rng, -1000000000, 1000000000, rng() % 2 != 0);
    } else if (name == "sum-fields") {  // for Normalize: the fields of a sum of two normal values
      const ZarnTimeValue x = normal(rng, -1000000, 1000000, rng() % 2 != 0);
      const ZarnTimeValue y = normal(rng, -1000000, 1000000, rng() % 2 != 0);
      a = ZarnTimeValue{x.seconds + y.seconds, x.microseconds + y.microseconds};
    } else if (name == "any-fields") {  // for Normalize: seconds near zero, any microseconds
      a = ZarnTimeValue{static_cast<std::int64_t>(rng() % 2000001) - 1000000,
                        static_cast<std::int32_t>(static_cast<std::uint32_t>(rng()))};
    } else {
      std::fprintf(stderr, "unknown operand class %s\n", name.c_str());
      std::exit(2);
    }
    p.a.push_back(a);
    p.b.push_back(b);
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

// The classes of one pair that the floor table counts, as "pair:NAME".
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

// The pairs of a class: a named pair, or a random class of makePairs().
Pairs pairsOf(const std::string& name) {
  for (const NamedPair& p : kNamedPairs) {
    if (name == p.name) return fixedPair(p.a, p.b);
  }
  return makePairs(name);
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

int runTimeval(void (*f)(timeval*, const timeval*), const Pairs& p, long calls) {
  std::int64_t check = 0;
  for (long k = 0; k < calls; ++k) {
    const std::size_t i = static_cast<std::size_t>(k) & (kPairs - 1);
    timeval a{p.a[i].seconds, p.a[i].microseconds};
    const timeval b{p.b[i].seconds, p.b[i].microseconds};
    f(&a, &b);
    check += a.tv_usec;
  }
  return check == 42 ? 1 : 0;
}

// The inline formula, kept out of line here (and whole: flatten inlines all
// it calls) so that its instructions are counted inside a function as the
// library's are.
template <typename T>
__attribute__((noinline, flatten)) int inlineFormula(const ZarnPose3* p, ZarnMatrixConventions c,
                                                     T* out) {
  return zarn_test::poseFormula(p, c, out);
}

int runText(bool utc, long calls) {
  const Pairs p = makePairs("uniform");
  char text[ZARN_TIME_VALUE_TEXT_SIZE];
  int check = 0;
  for (long k = 0; k < calls; ++k) {
    const ZarnTimeValue& v = p.a[static_cast<std::size_t>(k) & (kPairs - 1)];
    check += utc ? zarnTimeValueFormatUtc(text, sizeof text, &v)
                 : zarnTimeValueFormat(text, sizeof text, &v);
  }
  return check == 0 ? 0 : 1;
}

int runParse(bool utc, long calls) {
  const Pairs p = makePairs("uniform");
  std::vector<std::string> texts;
  char text[ZARN_TIME_VALUE_TEXT_SIZE];
  for (const ZarnTimeValue& v : p.a) {
    if (utc) {
      zarnTimeValueFormatUtc(text, sizeof text, &v);
    } else {
      zarnTimeValueFormat(text, sizeof text, &v);
    }
    texts.emplace_back(text);
  }
  int check = 0;
  ZarnTimeValue v{};
  for (long k = 0; k < calls; ++k) {
    const char* t = texts[static_cast<std::size_t>(k) & (kPairs - 1)].c_str();
    check += utc ? zarnTimeValueParseUtc(&v, t) : zarnTimeValueParse(&v, t);
  }
  return check == 0 ? 0 : 1;
}

// A map of ten entries with keys of 11 bytes, as the AnyMap benchmark's
// smallest one; each call looks one of them up.
int runMap(bool get, long calls) {
  zarn::util::AnyMap map;
  std::vector<std::string> keys;
  for (int i = 0; i < 10; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "key-%07d", i * 7919);
    keys.emplace_back(key);
    map.set(keys.back(), i);
  }
  long check = 0;
  for (long k = 0; k < calls; ++k) {
    const std::string& key = keys[static_cast<std::size_t>(k) % keys.size()];
    check += get ? static_cast<long>(map.get(key).empty()) : static_cast<long>(map.contains(key));
  }
  return check == 42 ? 1 : 0;
}

int runPose(bool doubles, ZarnMatrixConventions order, long calls, bool inlineFormulaToo) {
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
      if (inlineFormulaToo) {
        inlineFormula(&p, order, md);
      } else {
        zarnPose3ToMatrixd(&p, order, md);
      }
      check += md[1];
    } else {
      if (inlineFormulaToo) {
        inlineFormula(&p, order, mf);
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

// The loop of the class table's mix (stamp+duration): one operation a turn,
// its result kept in registers behind a compiler barrier.
template <typename T>
void keep(const T& v) {
  asm volatile("" : : "r"(v));
}
void keep(const zarn::util::TimeValue& t) {
  keep(t.seconds());
  keep(t.microseconds());
}
void keep(std::chrono::microseconds d) { keep(d.count()); }

template <typename T, typename Op>
__attribute__((noinline)) void runOperatorKept(const Pair<T>* p, long calls, Op op) {
  for (long k = 0; k < calls; ++k) {
    const std::size_t i = static_cast<std::size_t>(k) & (kPairs - 1);
    keep(op(p[i].a, p[i].b));
  }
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
  std::uintptr_t loop, keptLoop;
};

template <typename T, typename Op>
int runOperatorOn(const std::string& name, long calls) {
  const std::vector<Pair<T>> pairs = classPairs<T>(name);
  if (name == "stamp+duration") {
    runOperatorKept(pairs.data(), calls, Op());
    return 0;
  }
  std::vector<Result<T, Op>> out(kPairs);
  runOperator(pairs.data(), out.data(), calls, Op());
  return 0;
}

template <typename T, typename Op>
OperatorCase operatorCase(const char* type, const char* op) {
  void (*loop)(const Pair<T>*, Result<T, Op>*, long, Op) = runOperator<T, Op>;
  void (*kept)(const Pair<T>*, long, Op) = runOperatorKept<T, Op>;
  return OperatorCase{std::string(type) + op, runOperatorOn<T, Op>,
                      reinterpret_cast<std::uintptr_t>(loop),
                      reinterpret_cast<std::uintptr_t>(kept)};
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
  const char* classes[] = {"uniform",  "stamp+duration", "age",      "positive",
                           "negative", "mixed-signs",    "near-zero"};
  const struct {
    const char* name;
    Binary f;
    void (*baseline)(timeval*, const timeval*);
    const char* baselineName;
  } binaries[] = {
      {"zarnTimeValueSum", zarnTimeValueSum, zarnBenchTimeradd64, "timeradd64"},
      {"zarnTimeValueDifference", zarnTimeValueDifference, zarnBenchTimersub64, "timersub64"}};
  for (const auto& f : binaries) {
    for (const char* c : classes) {
      const std::string cls = c;
      out.push_back({std::string(f.name) + "/" + cls,
                     [f, cls](long n) { return runBinary(f.f, makePairs(cls), n); }});
    }
    // The baselines take only what timeradd and timersub handle: stamps and
    // non-negative durations that keep the difference non-negative.
    for (const char* c : {"uniform", "stamp+duration"}) {
      const std::string cls = c;
      out.push_back({std::string(f.baselineName) + "/" + cls,
                     [f, cls](long n) { return runTimeval(f.baseline, makePairs(cls), n); }});
    }
  }
  std::vector<std::string> opClasses = {"stamp+duration"};
  for (const NamedPair& p : kNamedPairs) {
    const std::string cls = p.name;
    opClasses.push_back(cls);
    for (const auto& f : binaries) {
      out.push_back({std::string(f.name) + "/" + cls,
                     [f, cls](long n) { return runBinary(f.f, pairsOf(cls), n); }});
    }
  }
  for (const std::string& cls : opClasses) {
    out.push_back({"zarnTimeValueCmp/" + cls, [cls](long n) { return runCmp(pairsOf(cls), n); }});
    for (const OperatorCase& c : operatorCases()) {
      const auto run = c.run;
      out.push_back({c.name + "/" + cls, [run, cls](long n) { return run(cls, n); }});
    }
  }
  for (const char* cls : {"normal", "sum-fields", "any-fields"}) {
    const std::string name = cls;
    out.push_back({"zarnTimeValueNormalize/" + name, [name](long n) {
                     return runBinary(
                         [](ZarnTimeValue* a, const ZarnTimeValue*) { zarnTimeValueNormalize(a); },
                         makePairs(name), n);
                   }});
  }
  out.push_back({"AnyMap::get/10", [](long n) { return runMap(true, n); }});
  out.push_back({"AnyMap::contains/10", [](long n) { return runMap(false, n); }});
  // The text forms, on the stamps of the uniform set.
  out.push_back({"zarnTimeValueFormat/uniform", [](long n) { return runText(false, n); }});
  out.push_back({"zarnTimeValueFormatUtc/uniform", [](long n) { return runText(true, n); }});
  out.push_back({"zarnTimeValueParse/uniform", [](long n) { return runParse(false, n); }});
  out.push_back({"zarnTimeValueParseUtc/uniform", [](long n) { return runParse(true, n); }});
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
    std::string inlineName = p.name;
    inlineName.replace(0, inlineName.find('/'),
                       p.doubles ? "inlineFormula<double>" : "inlineFormula<float>");
    out.push_back({inlineName, [p](long n) { return runPose(p.doubles, p.order, n, true); }});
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
    const char* names[] = {"zarnTimeValueSum",       "zarnTimeValueDifference",
                           "zarnTimeValueNormalize", "zarnTimeValueCmp",
                           "zarnPose3ToMatrixd",     "zarnPose3ToMatrixf",
                           "zarnBenchTimeradd64",    "zarnBenchTimersub64"};
    for (const char* name : names) {
      std::printf("%s %p\n", name, dlsym(RTLD_DEFAULT, name));
    }
    // This program's own functions that are counted (each operator's two
    // loops, and the inline formula), with their offsets in it, under
    // which its symbol table gives their sizes.
    struct Local {
      std::string name;
      std::uintptr_t address;
    };
    std::vector<Local> locals;
    for (const OperatorCase& c : operatorCases()) {
      locals.push_back({c.name, c.loop});
      locals.push_back({c.name + "@kept", c.keptLoop});
    }
    int (*formulaD)(const ZarnPose3*, ZarnMatrixConventions, double*) = inlineFormula<double>;
    int (*formulaF)(const ZarnPose3*, ZarnMatrixConventions, float*) = inlineFormula<float>;
    locals.push_back({"inlineFormula<double>", reinterpret_cast<std::uintptr_t>(formulaD)});
    locals.push_back({"inlineFormula<float>", reinterpret_cast<std::uintptr_t>(formulaF)});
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
