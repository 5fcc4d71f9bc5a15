/*
 * Declares a form that is at once a window action, a value listener and the receiver of vessel and
 * variety choices, so its state changes through callbacks as well as typing. The public
 * juce::Value members hold what the rows show. The panel is owned here, while the row pointers
 * start null and own nothing.
 */
#pragma once
// The opening-stock form of a vessel: a wine's variety, vintage, parcel and litres, with the
// vessel's declaration, booked by VnosZalogSave.
#include "cellar/PosodaListener.h"
#include "cellar/SortaListener.h"
#include "frame/VindorWindowAction.h"

#include <memory>

class VindorPropertyPanel;
class LitresSliderPropertyComponent;
class SortaButtonPropertyComponent;
class ParcelaButtonPropertyComponent;

class VnosZalog : public juce::Component,
                  public VindorWindowAction,
                  public juce::Value::Listener,
                  public PosodaListener,
                  public SortaListener
{
public:
    enum Section { transferSection = 0, declarationSection, extraSection };

    VnosZalog();
    // Defined out of line because VindorPropertyPanel is only forward-declared here, and
    // unique_ptr needs the full type to delete it.
    ~VnosZalog() override;

    void resized() override;
    bool okAction() override;
    bool cancelAction() override;
    void valueChanged (juce::Value& value) override;
    void setPosodaIDN (posoda record, int slot) override;
    virtual bool save();

    VindorPropertyPanel& getPanel() { return *panel; }
    juce::Value oznaka, stanje, letnik, kolicina, tipLetnik, kvaliteta, opombe;

private:
    int storedVintage = 0;
    std::unique_ptr<VindorPropertyPanel> panel;
    LitresSliderPropertyComponent* stanjeRow = nullptr;
    LitresSliderPropertyComponent* kolicinaRow = nullptr;
    SortaButtonPropertyComponent* varietyRow = nullptr;
    SortaButtonPropertyComponent* declaredRow = nullptr;
    ParcelaButtonPropertyComponent* parcelRow = nullptr;
};
