#pragma once
// One vessel drawn on a cellar canvas: its picture by kind, label, variety, stock, a fill bar in
// the variety's colour, selection, and dragging in edit mode. Positions are kept at zoom 10.
#include "cellar/PosodaOps.h"
#include "cellar/gui/VesselPictureCache.h"
#include "db/SQLtoXml.h"
#include "frame/VindorWindowSetup.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Double-clicking a vessel opens the list of its wines, one window per vessel.
class Posoda : public juce::Component, public juce::ChangeBroadcaster, public VindorWindowSetup
{
public:
    /** Where the kind's pictures come from (index = kind - 2); set by the application. */
    using PictureSource = juce::Drawable* (*) (int index);
    static PictureSource pictures;
    /** The content of the window a double click opens (the vessel's wines, owned by the caller).
        The wine operations own that list and set this at start; the cellar knows no operation. */
    using ContentMaker = VindorWindowAction* (*) (const posoda& vessel);
    static ContentMaker contentMaker;

    Posoda (juce::Component* owner, const juce::XmlElement* row, const KletRecord& klet, bool movable);
    ~Posoda() override;

    posoda getPosoda() const { return record; }
    /** The canvas's shared backdrops; without one the vessel draws its picture itself. */
    void setPictureCache (VesselPictureCache* cache) { pictureCache = cache; }
    void setZoom (float zoom);
    /** The record with its stacking taken from its place among the canvas's children, as the
        canvas's one write of an arrangement stores it. */
    posoda positionToWrite();
    /** The arrangement's write reached the file: the vessel is no longer moved. */
    void positionWritten() { moved = false; }
    /** Removes the vessel as it is stored now; a vessel that changed since it was drawn takes
        its stored record and is refused. error receives the reason of a refusal or failure. */
    PosodaOps::Removal setActive (juce::String& error);
    /** Reads the vessel again (after its wine list booked on it) and repaints. */
    void reload();
    void toggleSelected();
    void setSelected (bool on);
    bool isSelected() const { return selected; }
    bool isMoved() const { return moved; }
    void markMoved() { moved = true; }
    /** Stores the pixel position as canvas units at zoom 10. */
    void storePosition (int x, int y);

    /** The vessel's text for a picture area `height` pixels high at font height `h`: the lines
        that fit below the top margin (h) and above the fill bar, from the label down to the fill
        percentage; the declared grade goes first when room is short. */
    juce::AttributedString describe (float height, float h) const;
    /** The text as painting draws it in the picture area: at the label font's height, or smaller
        until the volume and fill lines fit and no line is wider than the area (not below a
        readable least size, where lines that do not fit are left out). `h` receives the height. */
    juce::AttributedString fittedText (juce::Rectangle<float> area, float& h) const;
    /** The least font height the vessel's text is shrunk to. */
    static constexpr float kLeastTextHeight = 8.0f;
    /** The label font's height as painting uses it (whole pixels). */
    float labelFontHeight() const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    /** The wine list answering: 12 (a change saved) keeps it open and reads the vessel again,
        anything else closes it. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    void drawText (juce::Graphics& g, const juce::AttributedString& text, juce::Rectangle<float> area);

    juce::Component* owner;
    posoda record;
    bool movable;
    bool moved = false;
    bool selected = false;
    float zoom = 10.0f;
    VesselPictureCache* pictureCache = nullptr;
    mutable float labelHeight = 0.0f;
    mutable const juce::LookAndFeel* labelLook = nullptr;
    juce::TextLayout layout;
    mutable juce::String fittedFor;
    mutable float fittedHeight = 0.0f;
    juce::String laidOutText;
    juce::Rectangle<float> laidOutArea;
    int laidOutAttributes = -1;
    SQLtoXml db;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ComponentDragger dragger;
};
