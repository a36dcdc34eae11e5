// Coming into a sect and going out of it: joining (at once or by application), withdrawing an
// application, the managers' review of applicants, leaving and kicking.
#pragma once

#include <string>

#include "store/store.h"

namespace yx {

// 加入宗门 + SectId.
std::string JoinSect(Store& store, const std::string& player, const std::string& argument,
                     const std::string& master);
// 撤回加入宗门申请 / 撤销加入宗门申请.
std::string WithdrawSectApplication(Store& store, const std::string& player,
                                    const std::string& master);
// 宗门审核: the applicants of the sender's sect, for its managers.
std::string ListSectApplicants(Store& store, const std::string& player, const std::string& master);
// 同意宗门成员 + PlayerId.
std::string ApproveSectApplicant(Store& store, const std::string& player,
                                 const std::string& argument, const std::string& master);
// 拒绝宗门成员 + PlayerId.
std::string RejectSectApplicant(Store& store, const std::string& player,
                                const std::string& argument, const std::string& master);
// 退出宗门: asks for the confirmation word; changes nothing.
std::string AskLeaveSect(Store& store, const std::string& player, const std::string& master);
// 确认退出宗门: leaves at once, with or without a preceding 退出宗门.
std::string ConfirmLeaveSect(Store& store, const std::string& player, const std::string& master);
// 踢出宗门成员 + PlayerId.
std::string KickSectMember(Store& store, const std::string& player, const std::string& argument,
                           const std::string& master);

}  // namespace yx
