#pragma once
// The quick cash-register receipt: a document window of kind 0 laid out for selling over the
// counter, with a board of quick buttons beside the header that add programmed lines with one
// click, and printing as 42-column text on the serial receipt printer. Saving, issuing, correcting
// and cancelling are the document window's. Handed to the window framework, which deletes it; the
// quick buttons and the last buyer are kept in the user settings when it closes.
#include "invoices/gui/Racun.h"

class myPOS;

class QRacun : public Racun
{
public:
    /** A quick button: it keeps the item rows dropped on it (the drag description of a browser,
        an XML document whose root holds copies of the rows) and shows their descriptions. */
    class QButton : public juce::TextButton,
                    public juce::DragAndDropTarget
    {
    public:
        QButton();
        ~QButton() override;

        /** Sets the label to the rows' descriptions joined by "+"; false (label unchanged) without rows. */
        bool updateLabel();
        /** Replaces the stored rows by the XML document of `text`; a text that is not one leaves none. */
        void setItems (const juce::String& text);
        bool hasItems() const { return itemsXml != nullptr && itemsXml->getNumChildElements() > 0; }

        bool isInterestedInDragSource (const SourceDetails&) override { return true; }
        void itemDragEnter (const SourceDetails&) override {}
        void itemDragMove (const SourceDetails&) override {}
        void itemDragExit (const SourceDetails&) override {}
        void itemDropped (const SourceDetails& details) override;

        std::unique_ptr<juce::XmlElement> itemsXml;

    private:
        JUCE_DECLARE_NON_COPYABLE (QButton)
    };

    /** The quick buttons laid out column by column in as many rows as the quick area's height
        holds; its size follows from that. Shown by the window's viewport, which owns it. */
    class qatoolbox : public juce::Component
    {
    public:
        qatoolbox (const juce::Array<QButton*>& buttons, QRacun& owner);
        void resized() override;

        juce::Array<QButton*> buttons;
        QRacun& racun;
        int columnWidth = 0;
    };

    QRacun();
    ~QRacun() override;

    void resized() override;
    /** In its window the receipt keeps the window from getting smaller than its least size. */
    void parentHierarchyChanged() override;
    void buttonClicked (juce::Button* button) override;

    /** Keeps the quick buttons and the last receipt's choices for the next window. */
    void prepareToClose() override;
    /** A sale the till refuses (no buyer yet, a closed period) stays on the till to be fixed: its
        box never closes the window, which Zapri still closes, asking before the lines go. */
    bool failureKeepsTheWindowOpen() const override { return true; }
    /** Opens the receipt's print dialog; always true. */
    bool printAction() override;
    /** Prints the dialog's copies of the receipt into one stream for the receipt printer or the
        preview file, in the dialog's language. False with the error text set when none went out. */
    bool printAction (VindorPrintSettings* settings) override;
    /** Writes one copy of the receipt into the stream and answers 1; with null writes nothing. */
    int printReportPOS (myPOS* pos);

    juce::Rectangle<int> getQuickArea() const { return layout.narocilo; }

    juce::OwnedArray<QButton> quickButtons;
    juce::Viewport quickViewport;

    /** The setting key of quick button n. */
    static juce::String buttonKey (int n) { return "QRacun:QButton:" + juce::String (n); }

protected:
    /** The header column whole at the top left, the quick buttons beside it. */
    RacunLayout layoutFor (const RacunLayoutInput& in) const override;

private:
    void buildFields();
    void addQuickButtonRows (QButton& button);
    /** Sets the window's least size to the receipt's least size with the window's border and
        button bar: the header, the buyer's row among it, shows whole at every size. */
    void keepLeastSize();

    JUCE_DECLARE_NON_COPYABLE (QRacun)
};

class KWindow;

/** The board's cash-register window: the one open quick receipt brought to front, or a new one. */
KWindow* launchQRacun (const juce::String& title, juce::Component* opener, juce::Component* openerSetup);
