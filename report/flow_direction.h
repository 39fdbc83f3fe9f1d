#pragma once

namespace varnostelk {

// The section of a page a line stands in: inflow or outflow.
enum class FlowDirection { in, out };

}  // namespace varnostelk
