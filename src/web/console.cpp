/*
 * Answers the console's HTTP requests. Console::Handle adds the common headers to whatever
 * Parts::Handle returns; that one serves the assets and the login form to anyone, then demands a
 * session, and for a POST also its CSRF token, before Page parses the request and Dispatch picks
 * the page or change by path and method. Background jobs share the store with the request threads:
 * three work out the figures, the folder check and the backups' state, which pages receive through
 * PageContext, and a fourth fills the store's cache at the start.
 */
#include "web/console.h"

#include <cstdio>
#include <thread>

#include "admin/folder_check.h"
#include "backup/backup_pass.h"
#include "backup/folder_copy.h"
#include "store/clock.h"
#include "web/console_assets.h"
#include "web/console_pages.h"
#include "web/console_sessions.h"
#include "web/page_frame.h"
#include "world/backpack.h"
#include "world/friend_files.h"
#include "world/player_files.h"
#include "world/sect_files.h"
#include "world/settings_files.h"

namespace yx::web {
namespace {

// These ages decide when a page's request starts another run, not how old a shown result can be:
// the page that finds a result too old still shows it, and a later one gets the new result.
constexpr auto kFiguresFreshFor = std::chrono::seconds(5);
constexpr auto kCheckFreshFor = std::chrono::seconds(600);
constexpr auto kBackupsFreshFor = std::chrono::seconds(60);
// Read once: the store notices every change of the files itself afterwards.
constexpr auto kCachedFor = std::chrono::hours(24 * 365 * 100);

// Everything is refused unless named here. The script's search needs connect-src for its fetch of
// /players, and since inline styles and scripts are not allowed, pages must rely on the two served
// assets.
constexpr std::string_view kPolicy =
    "default-src 'none'; style-src 'self'; script-src 'self'; img-src 'self'; "
    "connect-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'";

// A snapshot another process overtook (a file it rewrote whole while the figures were read)
// would show a missing file; the figures are read again from a new one.
constexpr int kSnapshotAttempts = 3;

// Tries up to kSnapshotAttempts times and returns the first world that was not overtaken. The
// third is returned either way, with its overtaken flag still set, so that a busy folder cannot
// keep the job looping.
WorldFigures TakeFigures(IniStore& store) {
  const std::vector<std::string> names = WorldFiles();
  for (int attempt = 1;; ++attempt) {
    std::shared_ptr<FolderSnapshot> snapshot = store.Snapshot([&] { return names; });
    admin::FolderReader reader(
        store.folder(), [snapshot](const std::string& file) { return snapshot->Take(file); });
    WorldFigures world = ReadWorld(reader, SecondsSinceEpoch(store.clock().Now()));
    // Asked only after ReadWorld, because the files are taken from the snapshot during that read
    // and may be overtaken until it ends.
    world.overtaken = snapshot->Overtaken();
    if (!world.overtaken || attempt == kSnapshotAttempts) return world;
  }
}

// The files a player's page and a grant read, each read into the console's store once at its
// start with a lookup in each, which builds its index (IniStore::Preload, outside the lock), so
// that the first visit waits for none of them and no command of the game waits behind them.
struct CachedLookup {
  std::string_view file, section, key;
};

// The "1" stands in for any player or sect, as the key in some files and as the section in others.
// It need not exist: the answer is dropped, and only the reading and indexing of the file matter.
constexpr CachedLookup kPlayerPageLookups[] = {
    {files::kCultivation, files::kCultivationSection, "1"},
    {files::kStones, files::kStonesSection, "1"},
    {files::kRealm, files::kRealmSection, "1"},
    {files::kPathChoice, "1", files::kPathKey},
    {files::kAscensionChoice, "1", files::kAscensionKey},
    {files::kSeclusion, files::kSeclusionSection, "1"},
    {files::kSeclusionTime, "1", files::kSeclusionTimeKey},
    {files::kPracticeCooldown, files::kPracticeCooldownSection, "1"},
    {files::kMiningCooldown, files::kMiningCooldownSection, "1"},
    {files::kGender, files::kGenderSection, "1"},
    {files::kPlayerSect, files::kPlayerSectSection, "1"},
    {files::kSectInfo, "1", files::kSectNameKey},
    {files::kSectOffice, "1", "1"},
    {files::kSectMembers, "1", files::kMemberListKey},
    {files::kFriends, "1", files::kFriendListKey},
    {backpack::kFile, "1", backpack::kBouquet},
    {files::kMaster, files::kMasterSection, files::kMasterKey},
};

// Between two of its transactions the console waits, so that a command of the game waiting for
// the lock gets it first rather than after every file.
constexpr auto kCachePause = std::chrono::milliseconds(20);

// Returns how many files Preload took up; one it declines is passed over without a pause.
int ReadIntoCache(IniStore& store) {
  int read = 0;
  for (const CachedLookup& lookup : kPlayerPageLookups) {
    // Read, parsed and indexed without the lock: a file with a section per player takes tens
    // of ms. A file the game wrote meanwhile is read under the lock instead, and its index
    // built in a transaction of its own (a moment once the file was taken up outside it).
    if (!store.Preload(lookup.file, lookup.section, lookup.key)) continue;
    ++read;
    std::this_thread::sleep_for(kCachePause);
    // The temporary Store ends with this statement, so the pause below comes after the transaction
    // and not inside it.
    store.Open().Has(lookup.file, lookup.section, lookup.key);
    std::this_thread::sleep_for(kCachePause);
  }
  return read;
}

CheckReport RunCheck(const std::string& folder) {
  CheckReport report;
  for (const admin::Finding& finding : admin::CheckDataFolder(folder)) {
    report.lines.push_back(admin::FindingLine(finding));
  }
  return report;
}

BackupShelf CheckBackups(IniStore& store, BackupChecker& checker) {
  std::string root;
  {
    // The inner block ends this transaction before the check begins; otherwise the hashing of
    // every backup would happen while the store is held.
    Store settings = store.Open();
    root = BackupRoot(settings);
  }
  return checker.Check(NormalPath(root), FolderName(store.folder()));
}

// Status 303 makes the browser fetch the location with GET, so reloading the page after a change
// does not post the form again.
HttpResponse Redirect(std::string location) {
  HttpResponse response;
  response.status = 303;
  response.headers.emplace_back("Location", std::move(location));
  return response;
}

HttpResponse Plain(unsigned status, std::string text) {
  HttpResponse response;
  response.status = status;
  response.contentType = "text/plain; charset=utf-8";
  response.body = std::move(text);
  return response;
}

// The form carries no CSRF field, since no session exists yet; Parts::Handle passes its POST to
// Login ahead of the session check.
std::string LoginBody(bool refused) {
  return std::string("<h1>登录</h1>") + (refused ? "<p class=\"warning\">访问令牌不对。</p>" : "") +
         "<form method=\"post\" action=\"/login\"><label for=\"token\">访问令牌"
         "（yunxiu-admin web 第一次启动时显示；忘了就用 --new-token 重新生成）</label>"
         "<input id=\"token\" name=\"token\" type=\"password\" autocomplete=\"current-password\" "
         "required autofocus> <button>登录</button></form>";
}

}  // namespace

// The order of the members matters. Each job starts its thread in its own constructor, so the
// store, options and backupChecker that the jobs use are declared before them; destruction runs in
// reverse and joins the threads while those members still exist.
struct Console::Parts {
  Parts(IniStore& iniStore, ConsoleOptions consoleOptions)
      : store(iniStore),
        options(std::move(consoleOptions)),
        world([this] { return TakeFigures(store); }, kFiguresFreshFor),
        check([this] { return RunCheck(Folder()); }, kCheckFreshFor),
        backups([this] { return CheckBackups(store, backupChecker); }, kBackupsFreshFor),
        cached([this] { return ReadIntoCache(store); }, kCachedFor) {
    // Asks for the run at once instead of waiting for a first Get.
    cached.Refresh();
  }

  std::string Folder() const {
    std::string folder = store.folder();
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder;
  }

  HttpResponse Handle(const HttpRequest& request);
  HttpResponse Login(const HttpRequest& request);
  HttpResponse Page(const HttpRequest& request, const std::string& session,
                    const std::string& csrf);
  PageResult Dispatch(PageContext& context, const PageRequest& request, bool post);

  IniStore& store;
  const ConsoleOptions options;
  ConsoleSessions sessions;
  BackupChecker backupChecker;  // used only by the backups' job
  BackgroundResult<WorldFigures> world;
  BackgroundResult<CheckReport> check;
  BackgroundResult<BackupShelf> backups;
  BackgroundResult<int> cached;  // the files read into the cache
};

Console::Console(IniStore& store, ConsoleOptions options)
    : parts_(std::make_unique<Parts>(store, std::move(options))) {}

Console::~Console() = default;

// Runs the jobs one after another, each anew even if its result is still fresh. A run already
// under way does not count: with one started and none ended, the wait lasts until the second has
// ended.
void Console::WaitForBackground() {
  parts_->cached.WaitForFresh();
  parts_->world.WaitForFresh();
  parts_->check.WaitForFresh();
  parts_->backups.WaitForFresh();
}

HttpResponse Console::Handle(const HttpRequest& request) {
  HttpResponse response = parts_->Handle(request);
  response.headers.emplace_back("Content-Security-Policy", std::string(kPolicy));
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  response.headers.emplace_back("Referrer-Policy", "no-referrer");
  response.headers.emplace_back("X-Frame-Options", "DENY");
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

HttpResponse Console::Parts::Handle(const HttpRequest& request) {
  // The query is cut off before decoding, so an encoded question mark ("%3F") stays part of the
  // path. Without a query, find gives npos and substr keeps the whole target.
  const std::string path = DecodeComponent(request.target.substr(0, request.target.find('?')));
  const bool post = request.method == "POST";
  if (request.method != "GET" && !post) return Plain(405, "只接受 GET 和 POST");
  // Served before the session check, because the login page needs its stylesheet too.
  if (path == kStylePath || path == kScriptPath) {
    HttpResponse asset;
    asset.contentType =
        path == kStylePath ? "text/css; charset=utf-8" : "text/javascript; charset=utf-8";
    asset.body = std::string(path == kStylePath ? Stylesheet() : Script());
    return asset;
  }
  if (path == "/login") {
    if (post) return Login(request);
    HttpResponse page;
    page.body = Frame({"登录", "", "", ""}, LoginBody(false));
    return page;
  }
  const std::string session = CookieValue(request.cookie, kSessionCookie);
  const std::optional<std::string> csrf = session.empty() ? std::nullopt : sessions.CsrfOf(session);
  // A GET is sent to the login form, while a POST gets a plain refusal, as a redirect would
  // silently drop what was posted.
  if (!csrf) {
    if (post) return Plain(403, "请先登录");
    return Redirect("/login");
  }
  if (post) {
    const FormFields form = ParseForm(request.body);
    // The session's token, compared as a whole; a page of another origin cannot read it.
    if (Field(form, "csrf") != *csrf) return Plain(403, "请求缺少有效的 CSRF 令牌，没有做任何更改");
    // Handled after the token check, so another site's form cannot sign the operator out. A GET of
    // this path reaches Dispatch and ends as a 404.
    if (path == "/logout") {
      sessions.Close(session);
      return Redirect("/login");
    }
  }
  return Page(request, session, *csrf);
}

HttpResponse Console::Parts::Login(const HttpRequest& request) {
  const FormFields form = ParseForm(request.body);
  if (!TokenMatches(options.token, Field(form, "token"))) {
    HttpResponse page;
    page.status = 403;
    page.body = Frame({"登录", "", "", ""}, LoginBody(true));
    return page;
  }
  // Gives no session when the system supplies no random numbers; the sign-in then fails with 500
  // and sets no cookie.
  const std::optional<std::string> session = sessions.Open();
  if (!session) return Plain(500, "系统没有给出随机数，无法登录");
  HttpResponse response = Redirect("/");
  // HttpOnly hides the cookie from scripts, and SameSite=Strict keeps it off requests that come
  // from other sites. With no expiry given, the browser drops it when its own session ends.
  response.headers.emplace_back("Set-Cookie", std::string(kSessionCookie) + "=" + *session +
                                                  "; Path=/; HttpOnly; SameSite=Strict" +
                                                  (options.secureCookies ? "; Secure" : ""));
  return response;
}

HttpResponse Console::Parts::Page(const HttpRequest& request, const std::string& session,
                                  const std::string& csrf) {
  const size_t question = request.target.find('?');
  PageRequest page{
      DecodeComponent(request.target.substr(0, question)),
      question == std::string::npos ? FormFields() : ParseForm(request.target.substr(question + 1)),
      request.method == "POST" ? ParseForm(request.body) : FormFields(), csrf};
  PageContext context{store, Folder(), options, world, check, backups};
  PageResult result = Dispatch(context, page, request.method == "POST");
  // A change answers with a redirect, so its notice is kept in the session until the next page
  // that is shown takes it with TakeNotice.
  if (!result.redirect.empty()) {
    sessions.SetNotice(session, result.notice);
    return Redirect(result.redirect);
  }
  HttpResponse response;
  response.status = result.status;
  response.body =
      Frame({result.title, result.current, csrf, sessions.TakeNotice(session)}, result.body);
  return response;
}

// Chooses by path and method together; a known path with the wrong method gets the same 404 as an
// unknown one. A POST to "/players/7/grant" leaves "7/grant" and grants to "7", and a GET of
// "/players/7" shows "7". A GET with a further slash, such as "/players/7/x", matches nothing
// below either.
PageResult Console::Parts::Dispatch(PageContext& context, const PageRequest& request, bool post) {
  const std::string& path = request.path;
  constexpr std::string_view kPlayerPrefix = "/players/";
  if (path.starts_with(kPlayerPrefix)) {
    std::string rest = path.substr(kPlayerPrefix.size());
    constexpr std::string_view kGrantSuffix = "/grant";
    if (post && rest.ends_with(kGrantSuffix)) {
      return Grant(context, request, rest.substr(0, rest.size() - kGrantSuffix.size()));
    }
    if (!post && rest.find('/') == std::string::npos) return PlayerPage(context, request, rest);
  }
  if (post) {
    if (path == "/sects/approve") return ApproveReview(context, request);
    if (path == "/settings") return SaveSetting(context, request);
  } else {
    if (path == "/") return OverviewPage(context, request);
    if (path == "/players") return PlayersPage(context, request);
    if (path == "/rankings") return RankingsPage(context, request);
    if (path == "/sects") return SectsPage(context, request);
    if (path == "/settings") return SettingsPage(context, request);
    if (path == "/backups") return BackupsPage(context, request);
  }
  PageResult missing;
  missing.status = 404;
  missing.title = "找不到";
  missing.body = "<h1>找不到这个页面</h1>";
  return missing;
}

std::string MadeAt(const platform::LocalDateTime& at, double seconds) {
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d（用时 %.2f 秒）", at.year,
                at.month, at.day, at.hour, at.minute, at.second, seconds);
  return "<p>数据截至 " + std::string(text) + "</p>";
}

}  // namespace yx::web
