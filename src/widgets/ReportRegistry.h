#pragma once
// The reports the reports window can make, by report id. Each subsystem registers the makers of
// its own reports once at start-up (as it registers its cell types); the window asks the registry
// and knows no report. What a report filters by (period, batch, party, article, warehouse,
// cellar) it answers itself through its report conditions, once made.
#include <functional>
#include <memory>
#include <vector>

class PregledBaze;

namespace ReportRegistry
{
/** Makes a new report browser, owned by the caller. */
using Maker = std::function<std::unique_ptr<PregledBaze>()>;

/** Gives report `id` its maker, replacing an earlier one. */
void add (int id, Maker maker);

/** A new report of `id`, or null when no subsystem registered that id. */
std::unique_ptr<PregledBaze> make (int id);

/** Takes the maker of `id` away again (a report that is no longer offered). */
void remove (int id);

/** Whether a maker is registered for `id`. */
bool has (int id);

/** The registered ids, smallest first. */
std::vector<int> ids();
} // namespace ReportRegistry
