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

// The menus and the announcement the router answers by itself, without the group framing.

// 排行榜
inline const std::string kRankingMenu =
    "───────\r\n"
    "修为榜\r\n"
    "灵石榜\r\n"
    "───────";

// 修仙菜单
inline const std::string kPlayerMenu =
    "────────────\r\n"
    "修炼\r\n"
    "开采\r\n"
    "切磋 XXX\r\n"
    "排行榜\r\n"
    "修仙签到\r\n"
    "修仙公告\r\n"
    "我的背包\r\n"
    "我的好友\r\n"
    "好友申请\r\n"
    "添加好友 XXX\r\n"
    "同意好友 XXX\r\n"
    "拒绝好友 XXX\r\n"
    "藏宝阁单抽\r\n"
    "藏宝阁十连\r\n"
    "藏宝阁百连\r\n"
    "修仙个人信息\r\n"
    "设置性别 XX\r\n"
    "查询修仙者 XXX\r\n"
    "突破\r\n"
    "渡劫\r\n"
    "一键突破\r\n"
    "开始闭关\r\n"
    "结束闭关\r\n"
    "确认开始闭关\r\n"
    "确认结束闭关\r\n"
    "────────────";

// 宗门菜单
inline const std::string kSectMenu =
    "────────────\r\n"
    "我的宗门\r\n"
    "创建宗门\r\n"
    "宗门签到\r\n"
    "宗门成员\r\n"
    "宗门列表\r\n"
    "宗门管理\r\n"
    "宗门审核\r\n"
    "宗门升级\r\n"
    "查询宗门 XXX\r\n"
    "设置副宗 XXX\r\n"
    "取消副宗 XXX\r\n"
    "转让宗门 XXX\r\n"
    "供奉宗门 XXX\r\n"
    "加入宗门 XXX\r\n"
    "同意宗门成员 XXX\r\n"
    "拒绝宗门成员 XXX\r\n"
    "设置宗门名称 XXX\r\n"
    "设置宗门简介 XXX\r\n"
    "踢出宗门成员 XXX\r\n"
    "前往宗门洞府\r\n"
    "撤销加入宗门申请\r\n"
    "设置宗门无需审核\r\n"
    "设置宗门需要审核\r\n"
    "────────────";

// 修仙公告
inline const std::string kAnnouncement =
    "━━━━━━━━━━━━━\r\n"
    "【云岫问道录】近期更新内容\r\n"
    "━━━━━━━━━━━━━\r\n"
    "版本1.2.6→1.2.7\r\n"
    "1.新增切磋\r\n"
    "2.新增添加好友\r\n"
    "3.同意/拒绝好友\r\n"
    "4.好友申请/好友申请列表\r\n"
    "5.修复了已知bug\r\n"
    "─────────────\r\n"
    "版本1.2.5→1.2.6\r\n"
    "1.新增我的背包\r\n"
    "2.新增转让宗门\r\n"
    "3.新增查询宗门\r\n"
    "─────────────\r\n"
    "版本1.2.4→1.2.5\r\n"
    "1.新增了按钮\r\n"
    "2.修复已知bug\r\n"
    "3.新增未知bug\r\n"
    "─────────────\r\n"
    "版本1.2.3→1.2.4\r\n"
    "1.新增了藏宝阁抽奖\r\n"
    "2.新增藏宝阁单抽/十连/百连\r\n"
    "3.新增了改名卡/幸运币等物品\r\n"
    "4.新增了礼物（尚未完善）\r\n"
    "─────────────\r\n"
    "版本1.2.2→1.2.3\r\n"
    "1.新增退出宗门\r\n"
    "2.新增踢出宗门成员\r\n"
    "3.新增设置副宗\r\n"
    "4.新增取消副宗\r\n"
    "5.修复了部分指令没反应\r\n"
    "─────────────\r\n"
    "版本1.2.1→1.2.2\r\n"
    "1.宗门管理\r\n"
    "2.新增宗门无需审核\r\n"
    "3.设置宗门无需/需要审核\r\n"
    "─────────────";

inline std::string ClaimSuccess(std::string_view p) {
  return "────────────\r\n┃领取补偿成功\r\nID：" + std::string(p) +
         "\r\n────────────\r\n★补偿奖励如下★\r\n\r\n┃修为：588888\r\n┃灵石：888888\r\n────────────";
}

// A reply as the group router sends it, framed by a leading "\r\n".
inline std::string Framed(std::string_view text) { return "\r\n" + std::string(text); }

}  // namespace yx::test
