// A memo of converted texts (UTF-8 to GBK or back) for names and values that recur: the
// files' own words, PlayerIds, path words. It is bounded in bytes as well as in entries, since
// a player may type a name of any length: a text longer than kMaxText is converted every time
// and never kept, and the memo starts afresh once its texts hold kMaxBytes.
// Not thread-safe: each memo belongs to one folder's lock or to one scan.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace yx {

class TextMemo {
 public:
  static constexpr size_t kMaxText = 256;
  static constexpr size_t kMaxBytes = size_t{256} << 10;

  explicit TextMemo(size_t maxEntries) : maxEntries_(maxEntries) {}

  // The converted text, valid until the next call.
  template <typename Convert>
  const std::string& Get(std::string_view text, Convert&& convert) {
    if (last_ != memo_.end() && last_->first == text) return last_->second;
    if (text.size() > kMaxText) {
      last_ = memo_.end();
      uncached_ = convert(text);
      return uncached_;
    }
    auto found = memo_.find(std::string(text));
    if (found == memo_.end()) {
      std::string converted = convert(text);
      const size_t bytes = text.size() + converted.size();
      if (memo_.size() >= maxEntries_ || bytes_ + bytes > kMaxBytes) {
        memo_.clear();
        bytes_ = 0;
      }
      bytes_ += bytes;
      found = memo_.emplace(std::string(text), std::move(converted)).first;
    }
    last_ = found;
    return found->second;
  }

 private:
  size_t maxEntries_;
  size_t bytes_ = 0;
  std::unordered_map<std::string, std::string> memo_;
  std::unordered_map<std::string, std::string>::iterator last_ = memo_.end();
  std::string uncached_;
};

}  // namespace yx
