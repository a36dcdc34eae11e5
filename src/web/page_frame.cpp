/*
 * Builds the HTML around a page's body, and the pieces pages share: the CSRF field, a bar chart
 * and page links. Frame escapes the title and the notice itself but inserts the body untouched, so
 * the caller must have escaped it. The CSRF token also decides the layout, as without one there is
 * neither navigation nor a sign-out form.
 */
#include "web/page_frame.h"

#include <algorithm>
#include <array>

#include "web/console_assets.h"
#include "web/html_text.h"

namespace yx::web {
namespace {

struct NavEntry {
  std::string_view path;
  std::string_view name;
};

// Frame compares these paths with FrameParts::current as exact text, so a page must name its entry
// just as it is spelled here to be marked as the current one.
constexpr std::array<NavEntry, 6> kNavigation{{{"/", "概览"},
                                               {"/players", "玩家"},
                                               {"/rankings", "排行"},
                                               {"/sects", "宗门"},
                                               {"/settings", "设置"},
                                               {"/backups", "备份"}}};

}  // namespace

std::string CsrfField(std::string_view csrf) {
  return R"(<input type="hidden" name="csrf" value=")" + Escape(csrf) + R"(">)";
}

std::string Frame(const FrameParts& parts, std::string_view body) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>" +
      Escape(parts.title) + " · 云岫问道录控制台</title><link rel=\"stylesheet\" href=\"" +
      std::string(kStylePath) + "\"><script src=\"" + std::string(kScriptPath) +
      "\" defer></script></head><body><header><strong>云岫问道录控制台</strong>";
  if (!parts.csrf.empty()) {
    html += "<nav>";
    for (const NavEntry& entry : kNavigation) {
      html += "<a href=\"" + std::string(entry.path) + "\"" +
              (entry.path == parts.current ? " aria-current=\"page\"" : "") + ">" +
              std::string(entry.name) + "</a>";
    }
    html += "</nav><form class=\"inline\" method=\"post\" action=\"/logout\">" +
            CsrfField(parts.csrf) + "<button>退出</button></form>";
  }
  html += "</header><main>";
  if (!parts.notice.empty()) html += "<p class=\"notice\">" + Escape(parts.notice) + "</p>";
  html += body;
  html += "</main></body></html>\n";
  return html;
}

std::string BarChart(const std::vector<std::pair<std::string, int64_t>>& bars) {
  constexpr int kRow = 22, kLabel = 110, kWidth = 600, kValue = 90;
  // Starting at 1 avoids a division by zero when there are no bars or no value is above zero.
  int64_t most = 1;
  for (const auto& bar : bars) most = std::max(most, bar.second);
  // An empty chart still gets one row, as a viewBox of height 0 would not be drawn.
  const int height = std::max<int>(1, static_cast<int>(bars.size())) * kRow;
  std::string svg = "<svg class=\"bars\" viewBox=\"0 0 " + std::to_string(kWidth) + " " +
                    std::to_string(height) + "\" role=\"img\">";
  int y = 0;
  for (const auto& [label, value] : bars) {
    // Between label and number 600 - 110 - 90 = 400 units remain for the longest bar. With a
    // maximum of 200, a value of 50 gets 400 * 50 / 200 = 100; multiplying first keeps the integer
    // division from losing the fraction. Negative values get no bar, though their number is still
    // shown.
    const int64_t length = (kWidth - kLabel - kValue) * std::max<int64_t>(value, 0) / most;
    svg += "<text x=\"0\" y=\"" + std::to_string(y + 15) + "\">" + Escape(label) + "</text>";
    svg += "<rect x=\"" + std::to_string(kLabel) + "\" y=\"" + std::to_string(y + 3) +
           "\" width=\"" + std::to_string(length) + "\" height=\"" + std::to_string(kRow - 6) +
           "\"></rect>";
    // The number starts 6 units after its own bar; for the longest that is 516, within the space
    // kept by kValue.
    svg += "<text x=\"" + std::to_string(kLabel + length + 6) + "\" y=\"" + std::to_string(y + 15) +
           "\">" + Grouped(value) + "</text>";
    y += kRow;
  }
  return svg + "</svg>";
}

// `page` counts from 0, while the text and the links count from 1. On the first of three pages the
// links are page=2 (next) and page=3 (last).
std::string PageLinks(std::string_view base, size_t page, size_t pages) {
  if (pages <= 1) return {};
  std::string links =
      "<p class=\"pages\">第 " + std::to_string(page + 1) + " / " + std::to_string(pages) + " 页 ";
  const auto link = [&](size_t target, std::string_view text) {
    // The base may hold a query with "&", which has to be escaped inside the attribute.
    links += "<a href=\"" + Escape(std::string(base) + "page=" + std::to_string(target + 1)) +
             "\">" + std::string(text) + "</a>";
  };
  if (page > 0) link(0, "首页"), link(page - 1, "上一页");
  if (page + 1 < pages) link(page + 1, "下一页"), link(pages - 1, "末页");
  return links + "</p>";
}

}  // namespace yx::web
