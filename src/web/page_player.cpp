// A player's page (his card as 修仙个人信息 shows it, his sect, friends, backpack and
// cooldowns) and the grants made there, which change the files as the master's 赐修为 and
// 赐灵石 do.
#include "admin/number_text.h"
#include "backup/backup_manifest.h"
#include "cultivation/profile.h"
#include "platform/platform.h"
#include "sect/sect_offices.h"
#include "social/friends.h"
#include "social/gender_and_bag.h"
#include "social/master_grants.h"
#include "store/clock.h"
#include "store/value_rules.h"
#include "web/console_pages.h"
#include "web/page_frame.h"
#include "world/cooldowns.h"
#include "world/player_files.h"
#include "world/player_registry.h"
#include "world/registry_files.h"
#include "world/settings_files.h"

namespace yx::web {
namespace {

// The title is inserted as markup, so pass literals only; the text is escaped, and <pre> keeps its
// line breaks.
std::string Card(std::string_view title, const std::string& text) {
  return "<div class=\"card\"><h2>" + std::string(title) + "</h2><pre>" + Text(text) +
         "</pre></div>";
}

std::string CooldownText(Store& store, Cooldown which, const std::string& id) {
  const int64_t stamp = CooldownStamp(store, which, id);
  // A stamp of 0 means there is none, and would otherwise be shown as a date in 1970.
  return stamp == 0 ? "从未" : CopyTimeText(FromSecondsSinceEpoch(stamp));
}

// The id is percent-encoded for the action's path and HTML-escaped for the confirmation text.
// `kind` and `what` go in unescaped and must be literals. `kind` must also be a word Grant
// accepts, and it keeps the input ids of the two forms on one page distinct, so that each label
// finds its own field.
std::string GrantForm(const PageRequest& request, const std::string& id, std::string_view kind,
                      std::string_view what) {
  return "<form method=\"post\" action=\"/players/" + EncodeComponent(id) +
         "/grant\" data-confirm=\"确定给玩家 " + Escape(id) + " 发放" + std::string(what) +
         "？\">" + CsrfField(request.csrf) + "<input type=\"hidden\" name=\"kind\" value=\"" +
         std::string(kind) + "\"><label for=\"grant-" + std::string(kind) + "\">赐" +
         std::string(what) + "（负数为扣除）</label><input id=\"grant-" + std::string(kind) +
         "\" name=\"amount\" inputmode=\"numeric\" required> <button>发放</button></form>";
}

// Searches the latest background figures row by row. The result is empty both when no figures are
// ready and when the id is not among them, and the page shows the same text for both.
std::string OpenIdOf(PageContext& context, const std::string& id) {
  const auto latest = context.world.Get();
  if (!latest.value) return {};
  for (const RegisteredRow& row : latest.value->players) {
    if (row.playerId == id) return row.openId;
  }
  return {};
}

// From the figures rather than a lookup in 修仙ID.ini, which the console's store then never
// reads (a million ids take a while to read, under the folder's lock).
std::string MasterPlayerId(PageContext& context) {
  // Empty until the first background run has finished; the cards are then built with an empty
  // master id.
  const auto latest = context.world.Get();
  return latest.value ? latest.value->masterPlayerId : std::string();
}

}  // namespace

PageResult PlayerPage(PageContext& context, const PageRequest& request, const std::string& id) {
  const std::string player = NamedPlayerId(id);
  Store store = context.store.Open();
  // The empty id is ruled out before the store is read. A player exists here when he has a
  // non-empty cultivation entry, the same test Grant makes.
  if (player.empty() ||
      store.Read(files::kCultivation, files::kCultivationSection, player).empty()) {
    return {404,        "玩家",
            "/players", "<h1>玩家不存在</h1><p>没有玩家ID为 " + Text(id) + " 的玩家。</p>",
            "",         ""};
  }
  PageResult page{200, "玩家 " + player, "/players", "<h1>玩家 " + Text(player) + "</h1>", "", ""};
  // These two come from the background figures, while the cards below read the store opened above,
  // so the two may reflect different moments.
  const std::string master = MasterPlayerId(context);
  const std::string openId = OpenIdOf(context, player);
  page.body += "<p>UserOpenId：" + (openId.empty() ? std::string("（未找到）") : Text(openId)) +
               "</p><div class=\"grid\">";
  page.body += Card("修仙个人信息", ShowProfile(store, player, master));
  page.body += Card("宗门", ShowMySect(store, player, master));
  page.body += Card("好友", ListFriends(store, player, master));
  page.body += Card("背包", ShowBag(store, player, master));
  page.body += "<div class=\"card\"><h2>冷却</h2><p>上次修炼：" +
               CooldownText(store, Cooldown::kPractice, player) + "<br>上次开采：" +
               CooldownText(store, Cooldown::kMining, player) + "</p></div></div>";
  // The kinds must stay the words Grant compares with; others are turned away there with a notice.
  page.body += "<div class=\"grid\"><div class=\"card\">" +
               GrantForm(request, player, "cultivation", "修为") + "</div><div class=\"card\">" +
               GrantForm(request, player, "stones", "灵石") + "</div></div>";
  return page;
}

PageResult Grant(PageContext& context, const PageRequest& request, const std::string& id) {
  const std::string player = NamedPlayerId(id);
  const std::string kind = Field(request.form, "kind");
  const std::string amountText = Field(request.form, "amount");
  // The redirect is set before any check, so every early return below leads back to the player's
  // page and needs only its notice.
  PageResult result{200, "", "", "", "/players/" + EncodeComponent(player), ""};
  if (kind != "cultivation" && kind != "stones") {
    result.notice = "不认识的发放种类，没有做任何更改";
    return result;
  }
  // Text failing this test is never parsed; the notice quotes it, and Frame escapes notices.
  if (!admin::IsWholeNumber(amountText)) {
    result.notice = "数量“" + amountText + "”不是整数，没有做任何更改";
    return result;
  }
  const int64_t amount = ParseInt64(amountText);
  // Declared outside the block because the notice and the log line need them after the store is
  // gone.
  std::string reply;
  std::string when;
  {
    // The store lives only in this block, so it is closed before the log is written and the
    // figures are refreshed.
    Store store = context.store.Open();
    if (player.empty() ||
        store.Read(files::kCultivation, files::kCultivationSection, player).empty()) {
      result.notice = "玩家不存在，没有做任何更改";
      return result;
    }
    const std::string master(kConsoleAsMaster);
    reply = kind == "cultivation" ? GrantCultivation(store, player, amount, master, master)
                                  : GrantSpiritStones(store, player, amount, master, master);
    when = CopyTimeText(store.Now());
    // A failed commit returns here, with no log line and no refresh, and its notice takes the
    // place of the handler's reply.
    if (!store.Commit().ok) {
      result.notice = "数据保存失败，请稍后再试";
      return result;
    }
  }
  result.notice = reply;
  // An empty grantLog means that no log is kept.
  if (!context.options.grantLog.empty()) {
    // One line per grant, with tabs between the time, the data folder, the player and the amount,
    // which ends for example in "修为 500".
    const std::string line = when + "\t" + context.folder + "\t玩家ID " + player + "\t" +
                             (kind == "cultivation" ? "修为 " : "灵石 ") + std::to_string(amount) +
                             "\n";
    // The grant is already committed, so a failed append only adds a warning to the notice and
    // does not undo anything.
    if (!platform::AppendDurably(context.options.grantLog, line)) {
      result.notice += "\n（发放记录没能写进 " + context.options.grantLog + "）";
    }
  }
  // The figures held so far were gathered before this change, so a new run is asked for once the
  // commit has succeeded.
  context.world.Refresh();
  return result;
}

}  // namespace yx::web
