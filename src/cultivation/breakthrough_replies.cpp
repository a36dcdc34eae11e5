/*
 * Builds the refusal texts for breakthrough commands, including the shortfall card, whose missing
 * amount callers first get as text from MissingPoints.
 */
#include "cultivation/breakthrough_replies.h"

#include "store/value_rules.h"

namespace yx::cultivation {
namespace {

constexpr char kShortfallHead[] = "────────────\r\nID：";
constexpr char kShortfallMiddle[] = "\r\n────────────\r\n┃你的修为不足，无法突破\r\n┃还需要";
constexpr char kShortfallTail[] = "点修为\r\n────────────";

}  // namespace

const char kStillInTribulation[] =
    "────────────\r\n┃你现在还在渡劫中\r\n┃请发送【渡劫】进行渡劫\r\n────────────";
const char kDemonSummitReached[] =
    "────────────\r\n┃你已达到魔境巅峰\r\n┃无法再次突破\r\n────────────";
const char kImmortalSummitReached[] =
    "────────────\r\n┃你已达到仙境巅峰\r\n┃无法再次突破\r\n────────────";

// Each operand is converted before subtracting, since an int64_t difference could overflow with a
// hugely negative balance. A cost of 3000 against 2700 points gives 300.
std::string MissingPoints(int64_t cost, int64_t points) {
  return IntegerText(static_cast<double>(cost) - static_cast<double>(points));
}

std::string ShortfallReply(const std::string& player, const std::string& missing) {
  return kShortfallHead + player + kShortfallMiddle + missing + kShortfallTail;
}

}  // namespace yx::cultivation
