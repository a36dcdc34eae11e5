/*
 * Holds the console's one stylesheet and one script as text built into the program. Both functions
 * return views of string literals, which stay valid for the whole run, so callers may keep them
 * without copying.
 */
#include "web/console_assets.h"

namespace yx::web {

std::string_view Stylesheet() {
  // The css delimiter lets the text contain quotes and brackets freely; only the sequence that
  // closes the literal may not occur in it. The line colour is a translucent grey, so it shows on
  // light and dark backgrounds alike, and columns marked wide vanish on screens up to 40em.
  return R"css(
:root { color-scheme: light dark; --line: #8884; --accent: #2f6f5e; }
* { box-sizing: border-box; }
body { margin: 0; font: 16px/1.5 system-ui, "PingFang SC", "Microsoft YaHei", sans-serif; }
header { display: flex; flex-wrap: wrap; gap: .5em 1em; align-items: center; padding: .6em 1em;
         border-bottom: 1px solid var(--line); }
header strong { margin-right: auto; }
nav a { margin-right: .8em; text-decoration: none; color: var(--accent); }
nav a[aria-current] { font-weight: bold; text-decoration: underline; }
main { padding: 1em; max-width: 72em; margin: 0 auto; }
h1 { font-size: 1.4em; margin: .2em 0 .6em; }
h2 { font-size: 1.15em; margin: 1.2em 0 .4em; }
table { border-collapse: collapse; width: 100%; margin: .4em 0 1em; }
th, td { text-align: left; padding: .3em .5em; border-bottom: 1px solid var(--line);
         vertical-align: top; overflow-wrap: anywhere; }
pre { white-space: pre-wrap; background: #8881; padding: .6em; border-radius: .3em; }
.grid { display: grid; grid-template-columns: repeat(auto-fit, minmax(18em, 1fr)); gap: 1em; }
.card { border: 1px solid var(--line); border-radius: .4em; padding: .6em .9em; }
.notice { border-left: .3em solid var(--accent); padding: .4em .8em; background: #2f6f5e22; }
.warning { border-left: .3em solid #b8860b; padding: .4em .8em; background: #b8860b22; }
.bad { color: #c0392b; } .good { color: #2e8b57; }
form.inline { display: inline; }
input, select, button { font: inherit; padding: .3em .5em; max-width: 100%; }
button { cursor: pointer; }
label { display: block; margin: .4em 0 .1em; }
svg.bars { width: 100%; height: auto; }
svg.bars rect { fill: var(--accent); }
svg.bars text { font-size: 12px; fill: currentColor; }
.pages a { margin-right: .6em; }
@media (max-width: 40em) {
  body { font-size: 15px; }
  main { padding: .6em; }
  th, td { padding: .25em .3em; }
  .wide { display: none; }
}
)css";
}

std::string_view Script() {
  // A form with data-confirm is sent only after the operator agrees. The search waits until typing
  // has paused for 250 ms, then fetches the players page and swaps in its results element; the
  // variable must follow the swap, or the next one would act on a detached element. If the answer
  // has no such element, as when an ended session leads to the login page, the old list stays.
  return R"js(
"use strict";
document.addEventListener("submit", function (event) {
  var question = event.target.getAttribute("data-confirm");
  if (question && !window.confirm(question)) event.preventDefault();
});
(function () {
  var box = document.getElementById("q");
  var results = document.getElementById("results");
  if (!box || !results || !window.fetch) return;
  var timer = null;
  box.addEventListener("input", function () {
    clearTimeout(timer);
    timer = setTimeout(function () {
      fetch("/players?q=" + encodeURIComponent(box.value), { credentials: "same-origin" })
        .then(function (r) { return r.text(); })
        .then(function (html) {
          var page = new DOMParser().parseFromString(html, "text/html");
          var fresh = page.getElementById("results");
          if (fresh) results.replaceWith(fresh), results = fresh;
        });
    }, 250);
  });
})();
)js";
}

}  // namespace yx::web
