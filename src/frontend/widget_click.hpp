#pragma once

#include <string_view>

#include "engine/widget.hpp"
#include "platform/input_events.hpp"

namespace lanehold {

// The first widget named `name` that is active in the hierarchy, searched depth first from
// `root` (children in drawing order); null when there is none.
Widget* FindActiveWidget(Widget& root, std::string_view name);

// A player's tap on the widget's centre: a press and a release queued as the mouse queues
// them, answered by the widget that is on top at that point during the next frame.
void QueueTap(InputQueue& input, const Widget& widget);

}  // namespace lanehold
