// Reply texts that several routing tests expect, written out once here rather than taken from
// the code under test, so that a changed text in the code fails the tests.
#pragma once

#include <string>
#include <string_view>

namespace yx::test {

inline const std::string kAlreadyClaimedText =
    "────────────\r\n"
    "┃你已经领取过了\r\n"
    "────────────";

inline const std::string kSaveFailedText =
    "────────────\r\n"
    "┃数据保存失败，请稍后再试\r\n"
    "────────────";

inline const std::string kInitialisingText =
    "━━━━━━━━━━━━━\r\n"
    "┃正在初始化您的个人信息\r\n"
    "━━━━━━━━━━━━━";

inline std::string ClaimSuccess(std::string_view p) {
  return "────────────\r\n┃领取补偿成功\r\nID：" + std::string(p) +
         "\r\n────────────\r\n★补偿奖励如下★\r\n\r\n┃修为：588888\r\n┃灵石：888888\r\n────────────";
}

// A reply as the group router sends it, framed by a leading "\r\n".
inline std::string Framed(std::string_view text) { return "\r\n" + std::string(text); }

}  // namespace yx::test
