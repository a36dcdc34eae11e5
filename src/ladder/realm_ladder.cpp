// The realm tables as data. The common trunk and the summits are listed row by row; the
// immortal branch is eleven groups of nine steps generated from each group's word, base and
// step; the demon branch copies the immortal branch 147 places higher under its own names.
#include "ladder/realm_ladder.h"

#include <algorithm>
#include <array>
#include <vector>

#include "store/value_rules.h"

namespace yx {

namespace {

// The views point at string literals, so the tables can be constexpr and cost nothing to build.
struct Step {
  std::string_view name;
  int64_t cost;
  int32_t rate;
  int32_t penalty;
};

// RealmIndex 1 .. 52: the common trunk and the tribulation steps. The tribulation (42 .. 52)
// has its own success and loss rules, so its rates and penalties are 0.
constexpr std::array<Step, 52> kTrunk = {{
    {"练气初期", 500, 100, 0},       // 1
    {"练气中期", 1375, 95, 80},      // 2
    {"练气后期", 2250, 95, 80},      // 3
    {"练气圆满", 3125, 95, 80},      // 4
    {"练气巅峰", 4000, 95, 80},      // 5
    {"筑基初期", 6000, 95, 80},      // 6
    {"筑基中期", 9250, 90, 80},      // 7
    {"筑基后期", 12500, 90, 80},     // 8
    {"筑基圆满", 15750, 90, 80},     // 9
    {"筑基巅峰", 19000, 90, 80},     // 10
    {"金丹初期", 24000, 90, 80},     // 11
    {"金丹中期", 28000, 85, 80},     // 12
    {"金丹后期", 32000, 85, 80},     // 13
    {"金丹圆满", 36000, 85, 80},     // 14
    {"金丹巅峰", 40000, 85, 80},     // 15
    {"元婴初期", 45000, 85, 80},     // 16
    {"元婴中期", 48750, 80, 80},     // 17
    {"元婴后期", 52500, 80, 80},     // 18
    {"元婴圆满", 56250, 80, 80},     // 19
    {"元婴巅峰", 60000, 80, 80},     // 20
    {"化神初期", 65000, 80, 80},     // 21
    {"化神中期", 70000, 75, 100},    // 22
    {"化神后期", 75000, 75, 100},    // 23
    {"化神圆满", 80000, 75, 100},    // 24
    {"化神巅峰", 85000, 75, 100},    // 25
    {"炼虚初期", 90000, 75, 100},    // 26
    {"炼虚中期", 95000, 70, 100},    // 27
    {"炼虚后期", 100000, 70, 100},   // 28
    {"炼虚圆满", 105000, 70, 100},   // 29
    {"炼虚巅峰", 110000, 70, 100},   // 30
    {"合体初期", 115000, 70, 100},   // 31
    {"合体中期", 120000, 65, 100},   // 32
    {"合体后期", 125000, 65, 100},   // 33
    {"合体圆满", 130000, 65, 100},   // 34
    {"合体巅峰", 135000, 65, 100},   // 35
    {"大乘初期", 140000, 65, 100},   // 36
    {"大乘中期", 145000, 60, 100},   // 37
    {"大乘后期", 150000, 60, 100},   // 38
    {"大乘圆满", 155000, 60, 100},   // 39
    {"大乘巅峰", 160000, 60, 100},   // 40
    {"渡劫期1重", 165000, 60, 100},  // 41
    {"渡劫期2重", 170000, 0, 0},     // 42
    {"渡劫期3重", 175000, 0, 0},     // 43
    {"渡劫期4重", 180000, 0, 0},     // 44
    {"渡劫期5重", 185000, 0, 0},     // 45
    {"渡劫期6重", 190000, 0, 0},     // 46
    {"渡劫期7重", 195000, 0, 0},     // 47
    {"渡劫期8重", 200000, 0, 0},     // 48
    {"渡劫期9重", 205000, 0, 0},     // 49
    {"渡劫期10重", 210000, 0, 0},    // 50
    {"渡劫期11重", 215000, 0, 0},    // 51
    {"渡劫期12重", 220000, 0, 0},    // 52
}};

// The immortal branch's groups: the n-th step (n = 1 .. 9) of a group is named word + n + "重"
// and costs base + step * n.
struct Group {
  std::string_view word;
  int64_t base;
  // Multiplied by n from 1, not 0: 散仙1重 costs 215000 + 10000 = 225000 and 散仙9重 costs 215000 +
  // 90000 = 305000.
  int64_t step;
};
// Eleven groups of nine fill 99 indexes, 53 .. 151, which is why the summit starts at 152.
constexpr int32_t kStepsPerGroup = 9;
constexpr int32_t kGroupRate = 20;
constexpr int32_t kGroupPenalty = 300;
constexpr std::array<Group, 11> kImmortalGroups = {{
    {"散仙", 215000, 10000},
    {"地仙", 300000, 15000},
    {"天仙", 430000, 20000},
    {"金仙", 605000, 25000},
    {"玄仙", 825000, 30000},
    {"灵仙", 1090000, 35000},
    {"真仙", 1400000, 40000},
    {"仙君", 1755000, 45000},
    {"仙王", 2155000, 50000},
    {"仙帝", 2600000, 55000},
    {"仙尊", 3090000, 60000},
}};
// Paired by position with kImmortalGroups: the fourth word here names the demon copy of the fourth
// group there. Both arrays need the same length and order.
constexpr std::array<std::string_view, 11> kDemonGroupWords = {
    "入魔", "地魔", "天魔", "幽魔", "玄魔", "真魔", "魔君", "魔王", "魔皇", "魔帝", "魔尊"};

// RealmIndex 152 .. 155, after the groups.
constexpr std::array<Step, 4> kImmortalSummit = {{
    {"道祖", 3690000, 10, 1000},        // 152
    {"道境圣人", 5000000, 10, 2000},    // 153
    {"无上仙帝", 10000000, 10, 5000},   // 154
    {"永恒★仙境", 20000000, 5, 50000},  // 155
}};
// Paired by position with kImmortalSummit, whose costs, rates and penalties these names share.
constexpr std::array<std::string_view, 4> kDemonSummitNames = {"魔祖", "魔源至尊", "混沌魔神",
                                                               "永恒★魔境"};

constexpr int32_t kLadderTop = 500;
constexpr int32_t kImmortalFirst = 53;
// The immortal rows 53 .. 155 land on 200 .. 302. That leaves 156 .. 199 empty between the
// branches, and a longer immortal branch must still end below 200.
constexpr int32_t kDemonOffset = 147;  // demon step = immortal step + 147

// Owns its name, unlike Step, because the group names are put together at run time.
struct Row {
  std::string name;
  int64_t cost = 0;
  int32_t rate = 0;
  int32_t penalty = 0;
};

// Index 0 and every index no row names stay empty slots.
std::vector<Row> BuildLadder() {
  // One slot more than the top index, so that a realm index is used directly as the position and
  // slot 0 can serve as the empty row.
  std::vector<Row> rows(kLadderTop + 1);
  for (size_t i = 0; i < kTrunk.size(); ++i) {
    const Step& s = kTrunk[i];
    // Array position 0 holds realm 1, hence the shift by one; the last trunk row goes to 52.
    rows[i + 1] = Row{std::string(s.name), s.cost, s.rate, s.penalty};
  }
  // Runs on through all groups and into the summit loop without being reset. It is 62 when the
  // second group starts and 152 when the groups are done.
  int32_t index = kImmortalFirst;
  for (size_t g = 0; g < kImmortalGroups.size(); ++g) {
    const Group& group = kImmortalGroups[g];
    for (int32_t n = 1; n <= kStepsPerGroup; ++n, ++index) {
      const std::string number = std::to_string(n) + "重";
      const int64_t cost = group.base + group.step * n;
      rows[index] = Row{std::string(group.word) + number, cost, kGroupRate, kGroupPenalty};
      rows[index + kDemonOffset] =
          Row{std::string(kDemonGroupWords[g]) + number, cost, kGroupRate, kGroupPenalty};
    }
  }
  // Continues at 152 and ends with 155, whose demon copy is 302, the highest named row.
  for (size_t i = 0; i < kImmortalSummit.size(); ++i, ++index) {
    const Step& s = kImmortalSummit[i];
    rows[index] = Row{std::string(s.name), s.cost, s.rate, s.penalty};
    rows[index + kDemonOffset] = Row{std::string(kDemonSummitNames[i]), s.cost, s.rate, s.penalty};
  }
  return rows;
}

// Every lookup goes through here. The table is built once, on the first call, and never changes
// afterwards, so references and views into it stay valid while the program runs.
const Row& At(int32_t index) {
  static const std::vector<Row> kLadder = BuildLadder();
  // Slot 0 is the shared empty row for negative, zero and too large indexes, so callers need no
  // range check of their own.
  if (index < 1 || index > kLadderTop) return kLadder[0];
  return kLadder[static_cast<size_t>(index)];
}

}  // namespace

// The view points into the static table, not into a temporary, so it may be kept.
std::string_view RealmName(int32_t index) { return At(index).name; }
int64_t StepCost(int32_t index) { return At(index).cost; }
int32_t StepRate(int32_t index) { return At(index).rate; }
int32_t StepPenalty(int32_t index) { return At(index).penalty; }

// Includes 41, although that row still has an ordinary rate and penalty (60 and 100); the rows
// with zeros begin at 42.
bool InTribulation(int32_t realm) { return realm >= 41 && realm <= 52; }
// Reaches past the last named row, 155, up to the index before the demon branch's first row, 200.
bool AtImmortalSummit(int32_t realm) { return realm >= 155 && realm <= 199; }
// Has no upper bound, so it is also true for indexes of the unlimited path, such as 1005. A caller
// has to tell the paths apart first.
bool AtDemonSummit(int32_t realm) { return realm >= 302; }

int64_t UnlimitedStepCost(int32_t realm) {
  // Widened to 64 bits before the subtraction, so neither it nor the product can overflow for any
  // realm. Realm 1005 costs 6 * 3000 = 18000; realm 999 would cost 0 and is raised to 300.
  return std::max((static_cast<int64_t>(realm) - 999) * 3000, kUnlimitedPenalty);
}

std::optional<std::string> RealmDisplay(std::string_view realmEntry, std::string_view path) {
  if (realmEntry.empty()) return std::nullopt;
  // Tested before the "0" case, because "0" means "no realm" only off the unlimited path. Here an
  // entry of "1005" reads "练气5层".
  if (path == kUnlimitedPath) {
    return "练气" + std::to_string(static_cast<int64_t>(ParseInt32(realmEntry)) - kUnlimitedBase) +
           "层";
  }
  if (realmEntry == "0") return std::nullopt;
  return std::string(RealmName(ParseInt32(realmEntry)));
}

}  // namespace yx
