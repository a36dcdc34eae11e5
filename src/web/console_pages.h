// The console's pages and changes behind Console::Handle, which has already checked the
// session (and, for a change, the CSRF token). Each page gives its body as markup, every
// player's text in it escaped; each change is one store transaction and gives the page to
// redirect to and the notice to show there.
#pragma once

#include <string>
#include <vector>

#include "store/store.h"
#include "web/background_result.h"
#include "web/backup_shelf.h"
#include "web/console.h"
#include "web/html_text.h"
#include "web/world_figures.h"

namespace yx::web {

// Who grants and approves: the console acts as the master, and the handlers only ask that the
// sender's id and the master's be the same text.
inline constexpr std::string_view kConsoleAsMaster = "控制台";

struct CheckReport {
  std::vector<std::string> lines;  // as yunxiu-admin check prints them
};

std::string MadeAt(const platform::LocalDateTime& at, double seconds);

struct PageContext {
  IniStore& store;
  std::string folder;  // the data folder, without a trailing "/"
  const ConsoleOptions& options;
  BackgroundResult<WorldFigures>& world;
  BackgroundResult<CheckReport>& check;
  BackgroundResult<BackupShelf>& backups;
};

struct PageRequest {
  std::string path;  // without the query, percent-decoded
  FormFields query;
  FormFields form;   // a posted form
  std::string csrf;  // the session's token, for the forms a page shows
};

struct PageResult {
  unsigned status = 200;
  std::string title;
  std::string current;   // the navigation entry
  std::string body;      // markup
  std::string redirect;  // a change: where to go next
  std::string notice;    // a change: what to show there
};

// The latest result of a background job for a page: its time ("数据截至 2024-10-07 17:02:05（用时
// 0.84 秒）") added to the page, or that the first run is still going on, and the result, null
// until then.
template <typename T>
std::shared_ptr<const T> LatestFor(BackgroundResult<T>& job, PageResult& page) {
  const typename BackgroundResult<T>::Latest latest = job.Get();
  page.body += latest.value ? MadeAt(latest.madeAt, latest.seconds)
                            : "<p class=\"warning\">正在读取，请稍后刷新。</p>";
  return latest.value;
}

PageResult OverviewPage(PageContext& context, const PageRequest& request);
PageResult PlayersPage(PageContext& context, const PageRequest& request);
PageResult PlayerPage(PageContext& context, const PageRequest& request, const std::string& id);
PageResult RankingsPage(PageContext& context, const PageRequest& request);
PageResult SectsPage(PageContext& context, const PageRequest& request);
PageResult SettingsPage(PageContext& context, const PageRequest& request);
PageResult BackupsPage(PageContext& context, const PageRequest& request);

PageResult Grant(PageContext& context, const PageRequest& request, const std::string& id);
PageResult ApproveReview(PageContext& context, const PageRequest& request);
PageResult SaveSetting(PageContext& context, const PageRequest& request);

// 完整, 已损坏 or 不完整, coloured.
std::string CopyStateText(CopyState state);

// The text a player typed, escaped, for an element's content.
inline std::string Text(std::string_view typed) { return Escape(typed); }

}  // namespace yx::web
