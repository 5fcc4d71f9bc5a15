/*
 * Carries a click on the file row from the chooser to the stored path: buttonClicked launches the
 * chooser, its callback hands the first choice to chooserAnswered, and only a path accepted by the
 * virtual testChosenFilename is written. `value` refers to the caller's Value, so that write
 * reaches the caller directly.
 */
#include "widgets/FilenameButton.h"
#include "frame/MessageBoxes.h"
#include "widgets/ChooserFolder.h"

namespace
{
constexpr int kFilenameChars = 200;
constexpr double kFilenameButtonShare = 0.1;
}

FilenameButton::FilenameButton (const juce::Value& v, const juce::String& name, const juce::String& pattern)
    : ValButtonPropertyComponent (v, name, kFilenameChars, false, kFilenameButtonShare, true), filePattern (pattern)
{
    value.referTo (v);
    refresh();
}

FilenameButton::~FilenameButton() = default;

bool FilenameButton::namesExistingFile (const juce::String& path)
{
    // The absolute test comes before juce::File is built, since that class expects a full path; a
    // folder fails existsAsFile.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

bool FilenameButton::testChosenFilename (const juce::String& path)
{
    if (! namesExistingFile (path))
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("Napaka"), TRANS ("Izbrana datoteka ne ustreza."), this);
        return false;
    }
    return true;
}

juce::File FilenameButton::getStartLocation() const
{
    const auto text = getText();
    if (text.isEmpty() || ! juce::File::isAbsolutePath (text))
        return ChooserFolder::start();
    return juce::File (text);
}

void FilenameButton::buttonClicked()
{
    juce::Component::SafePointer<FilenameButton> safeThis (this);
    chooser = ChooserBrowser::launch (TRANS ("Choose a file to load..."), filePattern,
                                      juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, getStartLocation(),
                                      [safeThis] (const juce::Array<juce::File>& chosen)
                                      {
                                          // The row may be deleted while the chooser is open,
                                          // hence the null test; an empty choice gives a default
                                          // File, which chooserAnswered takes as a cancel.
                                          if (safeThis != nullptr)
                                              safeThis->chooserAnswered (chosen.getFirst());
                                      });
}

void FilenameButton::chooserAnswered (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    if (testChosenFilename (chosen.getFullPathName()))
        value = chosen.getFullPathName();

    refresh();
}
