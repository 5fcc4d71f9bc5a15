#pragma once
// The browser of the VAT clause texts (table ddv_klavzule): a clause chooser for a document's
// notes, or, editable, the place where clauses are written and changed in a text window of their
// own. Edits stay in the browser's rows until its Save writes them all in one transaction.
// Owned by its window; at most one text window of its own is open at a time.
#include "widgets/RegisterBrowser.h"

#include <memory>

/** The clause view's column spec: the clause text, wide, under the "klavzule_" keys. */
const TableColumnSpec& klavzuleColumnSpec();

class PregledBazeKlavzule : public RegisterBrowser
{
public:
    explicit PregledBazeKlavzule (juce::int32 editable);
    ~PregledBazeKlavzule() override;

    /** Delete only marks the selected rows; the browser's Save switches them off with the rest. */
    bool deleteAction() override;

    // The window content in which one clause text is written; owned by its window. OK (1) and
    // Cancel (0) both answer the browser, which reads the text on OK.
    class EditWindow : public VindorWindowAction,
                       public juce::Component
    {
    public:
        EditWindow (const juce::String& text, bool isNew);
        ~EditWindow() override;

        bool okAction() override;
        bool cancelAction() override;
        void resized() override;

        juce::String getText() const { return editor.getText(); }
        juce::TextEditor& getEditor() { return editor; }
        bool isNew() const { return insertsRow; }

    private:
        juce::TextEditor editor;
        bool insertsRow = false;
    };

    /** The text window open now, or null. */
    EditWindow* getEditWindow() const;
    /** The row the open text window edits; null while a new clause is written. */
    juce::XmlElement* getEditedRow() const { return editedRow; }

protected:
    VindorWindowAction* makeEditor (bool insert) override;
    juce::String editorTitle (bool insert) const override;
    StandardButtons::Set editorButtons (bool insert) const override;
    void editorAnswered (KWindow& window) override;

private:
    juce::XmlElement* editedRow = nullptr;
};
