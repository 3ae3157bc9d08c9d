#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace Oozeway::Screens {

/// One parameter of an analytics event: its name and its value as text.
using AnalyticsParameter = std::pair<std::string_view, std::string>;

/// The tutorial's door to analytics. The game has no analytics module yet, so the event is written to the
/// log at info level as "Analytics: {event} {name}={value} …" (parameters in the order given); when the
/// module arrives this is the one function to point at it. Fire and forget. Main thread only.
void SendTutorialEvent(std::string_view eventName, std::initializer_list<AnalyticsParameter> parameters);

} // namespace Oozeway::Screens
