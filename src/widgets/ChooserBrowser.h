#pragma once
// The framework's own file browser as every chooser of the program shows it, in the framework's
// chooser dialog: opened where the last choice was made (ChooserFolder), which it remembers; its
// name field shown only where it takes typing (in a chooser of several files it could only list
// the picks, so that chooser has none and its list takes the room) and labelled whole, "mapa:"
// where only a folder can be chosen. Owned by the dialog's runner.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vindoro::detail
{
/** Holds the browser's filter before the browser's scanning thread can ask it. */
struct ChooserFilter
{
    ChooserFilter (int flags, const juce::String& patterns);
    juce::WildcardFileFilter filter;
};
} // namespace vindoro::detail

class ChooserBrowser : private vindoro::detail::ChooserFilter, public juce::FileBrowserComponent
{
public:
    /** `flags` as the framework's browser takes them; `patterns` the files offered ("*.db;*.bak"). */
    ChooserBrowser (int flags, const juce::File& start, const juce::String& patterns);
    ~ChooserBrowser() override;

    void resized() override;

    /** What the person chose; its folder is where the next chooser opens. */
    juce::Array<juce::File> takeChosen();

    /** Asks in a modal dialog, starting at `start` (where the last choice was made when it is
        File()): the chosen files, empty when cancelled. */
    static juce::Array<juce::File> run (const juce::String& title, const juce::String& patterns, int flags,
                                        const juce::File& start = {});

    /** An open dialog; deleting it closes it without an answer. */
    class Open;
    /** Opens the dialog and returns at once; `answered` gets the chosen files (empty when cancelled)
        unless the dialog was deleted first. */
    static std::unique_ptr<Open> launch (const juce::String& title, const juce::String& patterns, int flags, const juce::File& start,
                                         std::function<void (const juce::Array<juce::File>&)> answered);

private:
    juce::TextEditor* nameField = nullptr;
};

class ChooserBrowser::Open
{
public:
    Open (const juce::String& title, const juce::String& patterns, int flags, const juce::File& start);
    ~Open();

    ChooserBrowser browser;
    juce::FileChooserDialogBox dialog;
    /** False once this object is going: an answer that arrives after it is dropped. */
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
