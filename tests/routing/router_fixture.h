// The routers' surroundings in a test: the data folder with its stopped clock, a host that
// records every call, and the context the routers run in.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "routing/recording_sender.h"
#include "routing/router.h"
#include "support/store_fixture.h"

namespace yx::test {

class RouterFixture : public StoreFixture {
 protected:
  explicit RouterFixture(std::string master = "") : ctx_{data_, std::move(master), host_} {}

  // The texts the group received for one message, each without the group's framing "\r\n".
  std::vector<std::string> Say(const std::string& user, const std::string& text) {
    RouteGroupMessage(ctx_, "g1", user, "m1", text);
    std::vector<std::string> texts;
    for (const HostCall& call : host_.Take()) {
      EXPECT_EQ(call, GroupCall("g1", call.text, "m1"));
      EXPECT_TRUE(call.text.starts_with("\r\n")) << call.text;
      texts.push_back(call.text.substr(2));
    }
    return texts;
  }

  RecordingSender host_;
  RouteContext ctx_;
};

}  // namespace yx::test
