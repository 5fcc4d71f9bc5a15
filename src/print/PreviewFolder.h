#pragma once
// Where previews are written: the folder of the user setting "tempfolder", unless that is missing or
// the system's shared temporary folder, where another user's preview of the same name would
// overwrite this one (or this user could not replace theirs). Then the user's own folder is used.
#include <juce_core/juce_core.h>

namespace vindoro
{
/** The user's own preview folder: a subfolder of the per-user application-data folder. */
juce::File ownPreviewFolder();

/** The folder a preview of this user goes to, created when missing. */
juce::File previewFolder();
} // namespace vindoro
