#pragma once

#include "platform/json/Writer.h"
#include "server/commands/AbstractCommand.h"

namespace mirelon::server {

// The base a command derives from: its payload is what T declares in
//   template <class V> void Visit(V& v) { v("key", _member); ... }
// written by the same writer as records, in declaration order, after "command_name". Visit runs
// once, after ExecuteCommand, so values worked out by the effect can be sent.
template <class T> class Command : public AbstractCommand {
protected:
    void WritePayload(platform::json::Writer& writer) final { static_cast<T&>(*this).Visit(writer); }
};

} // namespace mirelon::server
