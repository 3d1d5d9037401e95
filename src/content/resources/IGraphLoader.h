#pragma once

#include "content/xml/IGraphSerializer.h"
#include "platform/loop/Routine.h"

#include <functional>
#include <memory>

namespace mirelon::content {

using GraphNode = std::shared_ptr<IGraphSerializer>;

// Reads one manifest element. The loader must call callbackAction once it is done with the
// element, also when the element was unusable: the manifest phase waits for every callback.
class IGraphLoader {
public:
    virtual ~IGraphLoader() = default;
    virtual platform::Routine Load(GraphNode element, std::function<void()> callbackAction,
                                   bool isLastManifest) = 0;
};

} // namespace mirelon::content
