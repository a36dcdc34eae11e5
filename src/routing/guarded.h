// The routers' last line of defence: nothing thrown while a message or event is handled (only
// running out of memory can throw) may reach the host. The message is lost, its writes are
// dropped with its Store, and the host log says so.
#pragma once

#include "routing/host_sender.h"

namespace yx {

template <typename Work>
void Guarded(HostSender& host, Work&& work) noexcept {
  try {
    work();
  } catch (...) {
    try {
      host.Log("云岫问道录：处理消息时出错，消息未处理");
    } catch (...) {
    }
  }
}

}  // namespace yx
