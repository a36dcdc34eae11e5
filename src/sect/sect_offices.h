// The sect views (my sect, a sect by number, management, the list of sects, the members) and
// the offices: the review switch, the vice leader and handing the sect over.
#pragma once

#include <string>

#include "store/store.h"

namespace yx {

// 我的宗门.
std::string ShowMySect(Store& store, const std::string& player, const std::string& master);
// 查询宗门 + SectId: open to every player.
std::string QuerySect(Store& store, const std::string& player, const std::string& argument,
                      const std::string& master);
// 宗门管理.
std::string ShowSectManagement(Store& store, const std::string& player, const std::string& master);
// 设置宗门无需审核 / 设置宗门需要审核: for managers.
std::string SetSectNoReview(Store& store, const std::string& player, const std::string& master);
std::string SetSectReview(Store& store, const std::string& player, const std::string& master);
// 宗门列表: the 30 sects with the lowest numbers.
std::string ListSects(Store& store, const std::string& player, const std::string& master);
// 设置副宗 / 取消副宗 / 转让宗门 + PlayerId: for the leader.
std::string AppointViceLeader(Store& store, const std::string& player, const std::string& argument,
                              const std::string& master);
std::string CancelViceLeader(Store& store, const std::string& player, const std::string& argument,
                             const std::string& master);
std::string TransferSect(Store& store, const std::string& player, const std::string& argument,
                         const std::string& master);
// 宗门成员列表 / 宗门成员.
std::string ListSectMembers(Store& store, const std::string& player, const std::string& master);

}  // namespace yx
