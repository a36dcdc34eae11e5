// The pages drawn from the background figures: 概览, 玩家 (the search), 排行 and 宗门, and the
// sect review decision.
#include <algorithm>

#include "admin/folder_reader.h"
#include "sect/sect_review.h"
#include "store/value_rules.h"
#include "web/console_pages.h"
#include "web/page_frame.h"
#include "web/settings_form.h"

namespace yx::web {
namespace {

// The player search and the sect list share this size; both their page count and their row range
// are worked out from it.
constexpr size_t kRowsPerPage = 50;
constexpr size_t kCheckLinesShown = 50;

// Cells go in as markup, since some hold links or forms. Whoever builds a cell must therefore
// escape stored text first, as the callers do with Text, Escape or PlayerLink.
std::string Row(const std::vector<std::string>& cells) {
  std::string row = "<tr>";
  for (const std::string& cell : cells) row += "<td>" + cell + "</td>";
  return row + "</tr>";
}

std::string Heading(const std::vector<std::string_view>& cells) {
  std::string row = "<tr>";
  for (const std::string_view cell : cells) row += "<th>" + std::string(cell) + "</th>";
  return row + "</tr>";
}

// The id is written in two ways because it stands in two places: percent-encoded as part of the
// address, and escaped as the visible text.
std::string PlayerLink(const std::string& id) {
  return "<a href=\"/players/" + EncodeComponent(id) + "\">" + Text(id) + "</a>";
}

// Turns the 1-based page of the address into a 0-based index. The inner max keeps the upper limit
// at 1 when there are no pages, because clamp needs a range that is not reversed. With 3 pages,
// page=9 gives index 2 and page=-4 gives 0; with 0 pages the answer is 0.
size_t PageNumber(const PageRequest& request, size_t pages) {
  const int64_t asked = ParseInt64(Field(request.query, "page"));
  return static_cast<size_t>(std::clamp<int64_t>(asked, 1, std::max<int64_t>(1, pages)) - 1);
}

// Only A to Z change. The bytes of a multi-byte UTF-8 character lie outside that range, so Chinese
// text is compared exactly.
char FoldedAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `text` holds `part` regardless of ASCII letter case, as INI keys match; without a
// copy of the text, since the search runs over every registered id.
bool HoldsFolded(std::string_view text, std::string_view part) {
  return std::search(text.begin(), text.end(), part.begin(), part.end(),
                     [](char a, char b) { return FoldedAscii(a) == FoldedAscii(b); }) != text.end();
}

// Opens the grid that also holds the settings and backup cards, and closes only its own card.
// OverviewPage writes the grid's closing tag, so using this card elsewhere needs one too.
std::string FiguresCard(PageContext& context, const WorldFigures& world) {
  std::string body = "<div class=\"grid\"><div class=\"card\"><h2>玩家与宗门</h2>";
  if (world.overtaken) {
    body += "<p class=\"bad\">读取时另一个程序一再改写数据文件，这些数字不完整，稍后重新读取</p>";
  }
  body += "<p>当前ID数 " + Text(world.playerCounter) + "，登记的 id " +
          Grouped(world.registeredIds) + " 个</p><p>当前宗门数 " + Text(world.sectCounter) +
          "，宗门记录 " + Grouped(static_cast<long long>(world.sects.size())) + " 个</p><p>主人：";
  if (world.master.empty()) {
    body += "未设置";
  } else {
    body += Text(world.master) + (world.masterPlayerId.empty()
                                      ? "（<span class=\"bad\">没有已登记的玩家用这个 id</span>）"
                                      : "（玩家ID " + PlayerLink(world.masterPlayerId) + "）");
  }
  // The journal is measured while the page is drawn, whereas the other numbers come from the
  // background figures, so the two can belong to different moments.
  const uint64_t journal = admin::JournalBytes(context.folder);
  body += "</p><p>日志 store.journal：" +
          (journal == 0 ? std::string("空（所有命令都已写进文件）")
                        : Grouped(static_cast<long long>(journal)) + " 字节等待写进文件") +
          "</p></div>";
  return body;
}

std::string SettingsCard(PageContext& context) {
  const SettingsValues values = ReadSettings(context.store);
  std::string body = "<div class=\"card\"><h2>设置</h2><p>";
  for (size_t i = 0; i < values.bounds.size(); ++i) {
    body += Text(values.bounds[i].label) + " " + Text(values.bounds[i].value) + "<br>";
  }
  body += "自动备份：" + std::string(values.backupOn ? "开" : "关") + "</p></div>";
  return body;
}

std::string LastBackupCard(PageContext& context) {
  // Get is used instead of LatestFor so that a shelf not ready yet costs only this card, which
  // says it is still checking, and not the whole page.
  const auto latest = context.backups.Get();
  std::string body = "<div class=\"card\"><h2>最近的备份</h2>";
  if (!latest.value) return body + "<p>正在检查备份……</p></div>";
  if (latest.value->copies.empty()) return body + "<p>还没有备份。</p></div>";
  // The first copy is presented as the latest, so this card relies on the shelf listing the newest
  // first. The empty shelf has already returned above, which front() needs.
  const BackupCopy& copy = latest.value->copies.front();
  return body + "<p>" + Text(copy.day) + " " + Text(copy.hour) + "：" + CopyStateText(copy.state) +
         (copy.copiedAt.empty() ? "" : "<br>备份时间 " + Text(copy.copiedAt)) +
         "</p><p><a href=\"/backups\">所有备份</a></p></div>";
}

std::string CheckCard(PageContext& context) {
  const auto latest = context.check.Get();
  std::string body = "<div class=\"card\"><h2>检查（yunxiu-admin check）</h2>";
  // No result yet and a result without lines are different answers: the first is still being
  // checked, and only the second may report that no problem was found.
  if (!latest.value) return body + "<p>正在检查……</p></div>";
  body += MadeAt(latest.madeAt, latest.seconds);
  if (latest.value->lines.empty()) return body + "<p class=\"good\">没有发现问题</p></div>";
  // A folder with a problem repeated for many players would make the page as long as the list.
  const std::vector<std::string>& lines = latest.value->lines;
  body += "<ul>";
  for (size_t i = 0; i < lines.size() && i < kCheckLinesShown; ++i) {
    body += "<li>" + Text(lines[i]) + "</li>";
  }
  body += "</ul>";
  // The remainder is worked out only past the limit, as the sizes are unsigned and would wrap
  // below it. With 120 lines, 50 are listed and 70 are counted here.
  if (lines.size() > kCheckLinesShown) {
    body += "<p>还有 " + Grouped(static_cast<long long>(lines.size() - kCheckLinesShown)) +
            " 处；yunxiu-admin check 列出全部。</p>";
  }
  return body + "</div>";
}

}  // namespace

PageResult OverviewPage(PageContext& context, const PageRequest&) {
  PageResult page{200, "概览", "/", "<h1>概览</h1>", "", ""};
  const std::shared_ptr<const WorldFigures> figures = LatestFor(context.world, page);
  if (!figures) return page;
  const WorldFigures& world = *figures;
  // The order matters for the markup: FiguresCard opens the grid, the next two cards fill it, and
  // the closing tag here ends it before the check card, which stands outside.
  page.body += FiguresCard(context, world) + SettingsCard(context) + LastBackupCard(context) +
               "</div>" + CheckCard(context);
  page.body += "<h2>各境界人数</h2>" + BarChart(world.realms);
  std::vector<std::pair<std::string, int64_t>> activity;
  // Labels and counts are paired by position, so kActivityLabels and world.activity must keep the
  // same order and world.activity must have a count for each label.
  for (size_t i = 0; i < kActivityLabels.size(); ++i) {
    activity.emplace_back(kActivityLabels[i], world.activity[i]);
  }
  page.body += "<h2>最近一次修炼</h2>" + BarChart(activity);
  return page;
}

PageResult PlayersPage(PageContext& context, const PageRequest& request) {
  const std::string query = Field(request.query, "q");
  PageResult page{200, "玩家", "/players", "<h1>玩家</h1>", "", ""};
  // The form is added before the figures are asked for, so the search box and the typed text stay
  // on the page even when there is nothing to search yet.
  page.body +=
      "<form method=\"get\" action=\"/players\"><label for=\"q\">玩家ID，或 UserOpenId / QQ "
      "号的一部分</label><input id=\"q\" name=\"q\" type=\"search\" value=\"" +
      Escape(query) + "\" autocomplete=\"off\"> <button>搜索</button></form>";
  const std::shared_ptr<const WorldFigures> figures = LatestFor(context.world, page);
  if (!figures) return page;
  // The list below holds pointers into this vector rather than copies of rows; they stay valid
  // because figures owns it until the page is done.
  const std::vector<RegisteredRow>& players = figures->players;
  // The PlayerId first when the text names one, then every open id holding the text.
  std::vector<const RegisteredRow*> found;
  for (const RegisteredRow& row : players) {
    // A PlayerId must match in full, while an open id may match in part. Searching 12 puts player
    // 12 first, then the rows whose open id contains 12.
    if (!query.empty() && row.playerId == query) found.insert(found.begin(), &row);
  }
  for (const RegisteredRow& row : players) {
    // The exact match is already in the list; without this skip, a player whose open id also holds
    // the text would appear twice.
    if (row.playerId == query && !query.empty()) continue;
    // An empty search lists every registered player in stored order.
    if (query.empty() || HoldsFolded(row.openId, query)) {
      found.push_back(&row);
    }
  }
  // Rounds up, so a part-filled last page counts: 101 players give (101 + 49) / 50 = 3 pages, 100
  // give 2 and none give 0.
  const size_t pages = (found.size() + kRowsPerPage - 1) / kRowsPerPage;
  const size_t number = PageNumber(request, pages);
  page.body += "<div id=\"results\"><p>" + Grouped(static_cast<long long>(found.size())) +
               " 个玩家</p><table>" + Heading({"玩家ID", "UserOpenId"});
  // Both limits are needed: the page's end stops a full page, and the list's size stops the last
  // one. With 101 players, index 2 starts at row 100 and shows that row alone.
  for (size_t i = number * kRowsPerPage; i < found.size() && i < (number + 1) * kRowsPerPage; ++i) {
    page.body += Row({PlayerLink(found[i]->playerId), Text(found[i]->openId)});
  }
  // The search text travels in each page link, encoded so that an & or a space in it cannot end
  // the parameter early.
  page.body += "</table>" + PageLinks("/players?q=" + EncodeComponent(query) + "&", number, pages) +
               "</div>";
  return page;
}

PageResult RankingsPage(PageContext& context, const PageRequest&) {
  PageResult page{200, "排行", "/rankings", "<h1>排行</h1>", "", ""};
  const std::shared_ptr<const WorldFigures> figures = LatestFor(context.world, page);
  if (!figures) return page;
  // One builder draws both rankings. The heading states kRankedPlaces, but the rows follow the
  // list's real length, so a world with fewer players shows a shorter table. Places count from 1,
  // so index 0 is printed as 1.
  const auto table = [&](std::string_view title, std::string_view what,
                         const std::vector<RankedPlayer>& top) {
    std::string html = "<div><h2>" + std::string(title) + "（前 " + std::to_string(kRankedPlaces) +
                       " 名）</h2><table>" + Heading({"名次", "玩家ID", what});
    for (size_t rank = 0; rank < top.size(); ++rank) {
      html += Row({std::to_string(rank + 1), PlayerLink(std::to_string(top[rank].id)),
                   Grouped(top[rank].value)});
    }
    return html + "</table></div>";
  };
  page.body += "<div class=\"grid\">" + table("修为榜", "修为", figures->cultivationTop) +
               table("灵石榜", "灵石", figures->stonesTop) + "</div>";
  return page;
}

namespace {

// The kind is sent back in a hidden field and decides which approval runs. It must stay one of the
// two words ApproveReview knows, name or description, or the button would only bring a notice that
// nothing changed.
std::string ReviewTable(const PageRequest& request, std::string_view title, std::string_view kind,
                        const std::vector<ReviewRow>& rows) {
  std::string html = "<h2>" + std::string(title) + "</h2>";
  if (rows.empty()) return html + "<p>没有待审核的申请。</p>";
  html += "<table>" + Heading({"宗门ID", "申请的内容", ""});
  for (const ReviewRow& row : rows) {
    html += Row({Text(row.sect), Text(row.text),
                 "<form class=\"inline\" method=\"post\" action=\"/sects/approve\" "
                 "data-confirm=\"通过这项申请？\">" +
                     CsrfField(request.csrf) + "<input type=\"hidden\" name=\"kind\" value=\"" +
                     std::string(kind) + "\"><input type=\"hidden\" name=\"sect\" value=\"" +
                     Escape(row.sect) + "\"><button>审核通过</button></form>"});
  }
  return html + "</table>";
}

std::string Joined(const std::vector<std::string>& ids) {
  std::string html;
  // The separator is left out while the text is still empty, so it stands between links and never
  // before the first.
  for (const std::string& id : ids) html += (html.empty() ? "" : "、") + PlayerLink(id);
  return html.empty() ? "无" : html;
}

}  // namespace

PageResult SectsPage(PageContext& context, const PageRequest& request) {
  PageResult page{200, "宗门", "/sects", "<h1>宗门</h1>", "", ""};
  const std::shared_ptr<const WorldFigures> figures = LatestFor(context.world, page);
  if (!figures) return page;
  const WorldFigures& world = *figures;
  // Both review tables are shown in full on every page of the list; the page number applies only
  // to the sects below.
  page.body += ReviewTable(request, "宗门名称审核", "name", world.nameReviews) +
               ReviewTable(request, "宗门简介审核", "description", world.descriptionReviews);
  const size_t pages = (world.sects.size() + kRowsPerPage - 1) / kRowsPerPage;
  const size_t number = PageNumber(request, pages);
  page.body +=
      "<h2>所有宗门</h2><table>" + Heading({"宗门ID", "名称与简介", "宗主", "副宗主", "成员",
                                            "等级 / 经验 / 人数", "无需审核 / 有副宗"});
  for (size_t i = number * kRowsPerPage; i < world.sects.size() && i < (number + 1) * kRowsPerPage;
       ++i) {
    const SectRow& sect = world.sects[i];
    page.body += Row(
        {Text(sect.id), "<strong>" + Text(sect.name) + "</strong><br>" + Text(sect.description),
         sect.leader.empty() ? "无" : PlayerLink(sect.leader), Joined(sect.deputies),
         Joined(sect.members), Text(sect.level) + " / " + Text(sect.exp) + " / " + Text(sect.size),
         Text(sect.noReview) + " / " + Text(sect.hasVice)});
  }
  page.body += "</table>" + PageLinks("/sects?", number, pages);
  return page;
}

PageResult ApproveReview(PageContext& context, const PageRequest& request) {
  const std::string kind = Field(request.form, "kind");
  const std::string sect = Field(request.form, "sect");
  PageResult result{200, "", "", "", "/sects", ""};
  // The kind comes from a posted form, so it is checked before the store is opened. Past this
  // point it is one of two words, which lets the choice below treat anything but name as a
  // description.
  if (kind != "name" && kind != "description") {
    result.notice = "不认识的审核种类，没有做任何更改";
    return result;
  }
  Store store = context.store.Open();
  const std::string master(kConsoleAsMaster);
  std::string reply = kind == "name" ? ApproveSectName(store, master, sect, master)
                                     : ApproveSectDescription(store, master, sect, master);
  // The reply was made before the commit, so it is shown only when the commit went through.
  // Otherwise it could announce an approval that was never written.
  result.notice = store.Commit().ok ? "宗门 " + sect + "：" + reply : "数据保存失败，请稍后再试";
  // SectsPage draws the waiting requests from these figures, so without a refresh an approved one
  // would stay listed. It runs after a failed commit too.
  context.world.Refresh();
  return result;
}

}  // namespace yx::web
